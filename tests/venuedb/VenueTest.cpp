/*
 * Calls stored procedures and runs SQL against a clone of the demo database for the test classes
 * built on it. The clone is created before a class's first test and dropped after its last, while
 * each test opens its own connections, one as the module and one as the owner. Fixture rows are
 * written as the owner; procedures and checks go over the module's connection, so they meet the
 * module's rights. A procedure's result sets are drained before its outcome is read. Without a
 * test cluster no clone exists and each test is skipped.
 */
#include "VenueTest.h"

#include "platform/db/Decimal.h"

namespace venuedb {

// One pointer serves all derived classes. That works because googletest runs the suites of a
// process one after another, each replacing the clone of the one before.
std::unique_ptr<testsupport::TestDatabase> VenueTest::database;

ProcedureCall callProcedure(db::Connection& connection, const QString& name, const Inputs& inputs)
{
    ProcedureCall result;
    result.proc = std::make_unique<db::StoredProc>(&connection);
    db::StoredProc& proc = *result.proc;
    proc.close();
    proc.setProcedureName(name);
    // Fetches the declared parameters from the server, so it has to come before inputs are set by
    // name and before the check for @ErrorCode.
    proc.refreshParameters();
    for (const auto& [parameter, value] : inputs)
        proc.setParameter(parameter, value);
    // A procedure without @ErrorCode can be called too; its outcome then stays as
    // default-constructed.
    const bool reportsErrors = proc.hasParameter(u"@ErrorCode");
    if (reportsErrors)
        db::prepareErrorParameters(proc);
    // The signature decides how to call: without result cursors there is nothing to open, and
    // results stays empty.
    if (connection.procedureSignature(name).resultCursors.isEmpty()) {
        proc.execute();
    } else {
        proc.open();
        auto first = std::make_unique<db::DataSet>();
        // The first set sits in the procedure object itself, the later ones arrive through
        // nextResultSet. Copying the first into a DataSet of its own lets result(0) be read like
        // the others.
        QVector<QVector<QVariant>> firstRows;
        for (int row = 0; row < proc.rowCount(); ++row)
            firstRows.append(proc.row(row));
        first->open(proc.fields(), firstRows);
        result.results.push_back(std::move(first));
        while (proc.pendingResultSets() > 0) {
            auto next = std::make_unique<db::DataSet>();
            proc.nextResultSet(*next);
            result.results.push_back(std::move(next));
        }
    }
    if (reportsErrors)
        result.outcome = db::readOutcome(proc);
    return result;
}

void VenueTest::SetUpTestSuite()
{
    // When no cluster is available the pointer stays null, which SetUp turns into a skip.
    if (testsupport::TestDatabase::available())
        database = std::make_unique<testsupport::TestDatabase>();
}

void VenueTest::TearDownTestSuite()
{
    database.reset();
}

QString VenueTest::moduleConnectionString()
{
    // Needs the clone, so it may be called only after SetUp has not skipped.
    return database->connectionString();
}

QString VenueTest::uploaderConnectionString()
{
    return database->uploaderConnectionString();
}

void VenueTest::SetUp()
{
    if (!database)
        GTEST_SKIP() << "no test cluster: run the suite through ./run test";
    // The staff setting below belongs to this session alone; the owner's connection and any
    // further one do not carry it.
    connection.open(database->connectionString());
    // As the host names its staff member: the venue's manager, who holds every right.
    connection.setSessionSetting(QStringLiteral("commission.staff_id"), QString::number(staffId));
    owner.open(database->ownerConnectionString());
}

db::ResultSet VenueTest::rows(const QString& sql, const QVector<QVariant>& params)
{
    return connection.run(sql, params).first();
}

// Converting the invalid result of a missing row gives 0 or an empty text, so a test that expects
// one of these cannot tell it from no row at all.
QVariant VenueTest::scalar(const QString& sql, const QVector<QVariant>& params)
{
    const db::ResultSet set = rows(sql, params);
    if (set.rows.isEmpty() || set.rows.first().isEmpty())
        return {};
    return set.rows.first().first();
}

void VenueTest::exec(const QString& sql, const QVector<QVariant>& params)
{
    connection.run(sql, params);
}

void VenueTest::ownerExec(const QString& sql, const QVector<QVariant>& params)
{
    // Outside a transaction each statement commits at once, so the module's connection sees the
    // rows straight away.
    owner.run(sql, params);
}

// Takes the department from the manager's staff row, so an unknown manager adds no checkout and
// raises no error. The id is added to the checkout time as seconds, 22:00:21 for id 21, which
// keeps the times of a day apart. Consumed and received money are both drinks plus room fee.
void VenueTest::addCheckout(qint64 id, const QString& day, int manager, const QString& drinks,
                            const QString& roomFee, int guests)
{
    ownerExec(
        QStringLiteral(
            "INSERT INTO kq_tbl_openbarcheckout (openbarcheckoutid, openbarcheckoutvoucher, deptid,"
            " roomname, sellmanagerid, businessdate, opentime, checkouttime, guestcount, roomfee,"
            " drinkmoney, consumemoney, receivedmoney)"
            " SELECT $1, 'T' || $1::text, s.deptid, 'A01', s.staffid, $2::date, $2::date + time "
            "'20:00',"
            " $2::date + time '22:00' + make_interval(secs => $1::int), $5, $4::numeric, "
            "$3::numeric,"
            " $3::numeric + $4::numeric, $3::numeric + $4::numeric"
            " FROM kq_tbl_staff s WHERE s.staffid = $6"),
        {id, day, drinks, roomFee, guests, manager});
}

// Money and cost are the product's figures times the quantity: price 50 and quantity 3 give 150.
// An unknown product adds no line and raises no error.
void VenueTest::addLine(qint64 checkoutId, int materialId, int quantity)
{
    ownerExec(
        QStringLiteral(
            "INSERT INTO kq_tbl_openbarcheckoutdetail (openbarcheckoutid, materialid, quantity,"
            " price, money, costmoney)"
            " SELECT $1, m.materialid, $3, m.price, m.price * $3, m.costprice * $3"
            " FROM kq_tbl_material m WHERE m.materialid = $2"),
        {checkoutId, materialId, quantity});
}

void VenueTest::queryDetail(const QString& day)
{
    queryDetail(day, day);
}

void VenueTest::queryDetail(const QString& first, const QString& last)
{
    // Called for the commission it stores; the returned rows are dropped.
    const ProcedureCall detail = callDetailQuery(connection, first, last);
    ASSERT_EQ(detail.outcome.errorCode, 0) << detail.outcome.errorMessage.toStdString();
}

namespace {

// Expects the day as yyyy-MM-dd. The end of a range is sent as midnight too, since it names a
// business day and not a moment.
QDateTime startOf(const QString& day)
{
    return QDateTime(QDate::fromString(day, Qt::ISODate), QTime(0, 0));
}

} // namespace

// The filters are opened by -1 for check status and staff and by 0 for the department.
ProcedureCall callDetailQuery(db::Connection& connection, const QString& first, const QString& last)
{
    return callProcedure(connection, QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetail"),
                         {{"@ResultType", 1},
                          {"@BeginDateTime", startOf(first)},
                          {"@EndDateTime", startOf(last)},
                          {"@CheckStatus", -1},
                          {"@DeptID", 0},
                          {"@StaffID", -1},
                          {"@MachineIp", "10.0.0.9"},
                          {"@AppTag", 8}});
}

// Unlike the detail call it passes no check status and no staff filter.
ProcedureCall callSummaryQuery(db::Connection& connection, const QString& first,
                               const QString& last)
{
    return callProcedure(connection, QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionSum"),
                         {{"@ResultType", 1},
                          {"@BeginDateTime", startOf(first)},
                          {"@EndDateTime", startOf(last)},
                          {"@DeptID", 0},
                          {"@MachineIp", "10.0.0.9"},
                          {"@AppTag", 8}});
}

// Each table's rows are turned to text whole and joined in key order, so a change in any column
// shows while the physical order of rows does not matter. An empty table gives null, which
// concat_ws leaves out.
QString VenueTest::commissionChecksum()
{
    return scalar(QStringLiteral(
                      "SELECT md5(concat_ws('|',"
                      " (SELECT string_agg(d::text, ',' ORDER BY d.openbarcheckoutid)"
                      "    FROM kq_tbl_sellmanagercommissiondetail d),"
                      " (SELECT string_agg(v::text, ',' ORDER BY v.openbarcheckoutid, v.udfitemid)"
                      "    FROM kq_tbl_sellmanagercommissionitemvalue v),"
                      " (SELECT string_agg(l::text, ',' ORDER BY l.ledgerid)"
                      "    FROM kq_tbl_qmx7_realcommissionledger l),"
                      " (SELECT string_agg(p::text, ',' ORDER BY p.payoutid)"
                      "    FROM kq_tbl_qmx7_commissionpayout p),"
                      " (SELECT string_agg(u::text, ',' ORDER BY u.openbarcheckoutid)"
                      "    FROM kq_tbl_qmx7_commissionupload u),"
                      " (SELECT string_agg(i::text, ',' ORDER BY i.udfitemid)"
                      "    FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i),"
                      " (SELECT string_agg(s::text, ',' ORDER BY s.commisionsetid)"
                      "    FROM kq_tbl_winecommisionset s),"
                      " (SELECT string_agg(y::text, ',' ORDER BY y.businessdate)"
                      "    FROM kq_tbl_qmx7_commissionday y),"
                      " (SELECT string_agg(c::text, ',' ORDER BY c.settingsversion)"
                      "    FROM kq_tbl_qmx7_commissionstate c)))"))
        .toString();
}

QVariant fieldOf(const db::ResultSet& set, int row, const QString& name)
{
    for (int column = 0; column < set.fields.size(); ++column) {
        // PostgreSQL folds unquoted names to lower case, so the case a test writes must not
        // matter.
        if (set.fields.at(column).name.compare(name, Qt::CaseInsensitive) == 0)
            return set.rows.at(row).at(column);
    }
    // Marks the test failed but does not stop it; the caller goes on with an invalid value.
    ADD_FAILURE() << "no column " << name.toStdString();
    return {};
}

bool sameNumber(const QVariant& value, const QString& expected)
{
    if (!value.isValid() || value.isNull())
        return expected == u"null";
    const std::optional<db::Decimal> wanted = db::Decimal::parse(expected);
    // Without this, an expected text and a value that both fail to parse would be two empty
    // optionals, and the last line would call them equal.
    if (!wanted)
        return false;
    // A value that already is a Decimal is compared directly; anything else goes through its text,
    // so 2.50 and 2.5 are compared as numbers.
    if (value.canConvert<db::Decimal>() && value.metaType() == QMetaType::fromType<db::Decimal>())
        return value.value<db::Decimal>() == *wanted;
    return db::Decimal::parse(value.toString()) == wanted;
}

} // namespace venuedb
