// The statements of the suite's venue database against its own reports: over the last 60
// business days (approved and paid rows, open ones, corrections), every manager's statement
// adds up to his row of the summary report and to his rows of the detail report, to the
// cent, and lists the ledger's corrections of his rows.
#include "platform/db/Connection.h"
#include "platform/db/Decimal.h"
#include "platform/db/StoredProc.h"
#include "reports/StatementStore.h"
#include "support/TestDatabase.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

using reports::CommissionStatement;

// Gives each test an open connection to the suite's database, the last day of its period, and two
// ways to the same figures: the report procedures called directly, and the statement store.
class StatementDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_TEST_DATABASE();
        // Registered before the first query, since amounts come back as decimals inside QVariant.
        db::Decimal::registerMetaType();
        connection.open(testsupport::suiteDatabase().connectionString());
        // The day is taken from the venue's business date as the database tells it, not from the
        // clock of the machine running the test. The period thus ends on the business day before
        // the current one.
        yesterday = connection.run(QStringLiteral("SELECT kq_fn_businessdateof(kq_fn_now()) - 1"))
                        .first()
                        .rows.first()
                        .at(0)
                        .toDate();
    }

    // A report procedure's data call as the report forms make it.
    std::unique_ptr<db::StoredProc> report(const QString& name, const QDate& begin,
                                           const QDate& end, bool detail)
    {
        // The procedure is returned opened and is itself the data set the caller reads. It works
        // on the fixture's connection, so it must not outlive the test.
        auto proc = std::make_unique<db::StoredProc>(&connection);
        proc->setProcedureName(name);
        // The parameters are those of the procedure just named, so the name comes first and the
        // values after.
        proc->refreshParameters();
        proc->setParameter(u"@ResultType", 1);
        // Both ends are passed as the start of their day, yet the end day belongs to the period:
        // the figures are compared with queries that use BETWEEN on the same two dates.
        proc->setParameter(u"@BeginDateTime", begin.startOfDay());
        proc->setParameter(u"@EndDateTime", end.startOfDay());
        proc->setParameter(u"@DeptID", 0);
        // The summary procedure is called without these two filters.
        if (detail) {
            proc->setParameter(u"@CheckStatus", -1);
            proc->setParameter(u"@StaffID", -1);
        }
        proc->setParameter(u"@MachineIp", QStringLiteral("10.0.0.9"));
        proc->setParameter(u"@AppTag", 1);
        // Prepared before the call, so that the outcome can be read from them afterwards.
        db::prepareErrorParameters(*proc);
        proc->open();
        // An ASSERT cannot be used in a function that returns a value; after a failure here the
        // test goes on with whatever rows the procedure gave.
        EXPECT_FALSE(db::readOutcome(*proc).failed()) << db::readOutcome(*proc).errorMessage.toStdString();
        return proc;
    }

    // The call object is new for every read, so whatever a later read saves in round trips must be
    // kept outside it. The outcome is filled for the caller to check, and the statements are
    // returned by value, independent of the call.
    QList<CommissionStatement> read(const reports::StatementRequest& request,
                                    db::ProcedureOutcome& outcome)
    {
        db::StoredProc call(&connection);
        reports::StatementStore store(&call);
        return store.Read(request, QStringLiteral("10.0.0.9"), 1, outcome);
    }

    db::Connection connection;
    QDate yesterday;
};

// A variant that holds no convertible value gives a default Decimal here and no error.
db::Decimal amount(const QVariant& value)
{
    return value.value<db::Decimal>();
}

// Two amounts equal to the last digit, whatever the places they are written with.
#define EXPECT_SAME_AMOUNT(actual, expected)                                                        \
    EXPECT_TRUE((actual) == (expected))                                                            \
        << (actual).toString().toStdString() << " against " << (expected).toString().toStdString()

// The sums of one manager's rows of the detail report.
struct DetailSums
{
    int count = 0;
    db::Decimal consume, received, deduction, performance, commission, real;
    // Kept in the order of the report's rows, so the statement's order can be checked and not only
    // its content.
    QList<qlonglong> checkouts;
};

// One pass over the rows sorts them by manager; the first row of a manager creates his entry
// through the map's operator[].
QMap<int, DetailSums> detailSums(const db::DataSet& rows)
{
    QMap<int, DetailSums> sums;
    const auto money = [&rows](int row, QStringView field) {
        return rows.value(row, rows.requireField(field)).value<db::Decimal>();
    };
    for (int row = 0; row < rows.rowCount(); ++row) {
        DetailSums& s = sums[rows.value(row, rows.requireField(u"StaffID")).toInt()];
        ++s.count;
        s.consume += money(row, u"ConsumeMoney");
        s.received += money(row, u"ReceivedMoney");
        s.deduction += money(row, u"WineCommisionMoney");
        s.performance += money(row, u"PerformanceMoney");
        s.commission += money(row, u"CommissionMoney");
        s.real += money(row, u"RealCommissionMoney");
        s.checkouts.append(rows.value(row, rows.requireField(u"OpenBarCheckoutID")).toLongLong());
    }
    return sums;
}

// The ledger's corrections of a manager's rows of the days, in ledger order, as
// "checkout old→new who".
QStringList ledgerOf(db::Connection& connection, int staff, const QDate& begin, const QDate& end)
{
    // An entry belongs to the manager of its checkout, found through the detail table; the
    // ledger's own staff id is the person who made the change. That name is left-joined, so an
    // entry without a matching staff row stays in the list with an empty name instead of dropping
    // out.
    const db::ResultSet rows =
        connection
            .run(QStringLiteral(
                     "SELECT l.openbarcheckoutid, l.oldmoney, l.newmoney, coalesce(k.staffname, '') "
                     "FROM kq_tbl_qmx7_realcommissionledger l "
                     "JOIN kq_tbl_sellmanagercommissiondetail d USING (openbarcheckoutid) "
                     "LEFT JOIN kq_tbl_staff k ON k.staffid = l.staffid "
                     "WHERE d.sellmanagerid = $1 AND d.businessdate BETWEEN $2 AND $3 "
                     "ORDER BY l.openbarcheckoutid, l.ledgerid"),
                 {staff, begin, end})
            .first();
    // An entry reads like "11 40.00→38.00 吴霞". The three texts go into one arg() call, so a
    // percent sign in a name is not taken for a place marker.
    QStringList entries;
    for (const QVector<QVariant>& row : rows.rows)
        entries.append(QStringLiteral("%1 %2→%3 %4")
                           .arg(row.at(0).toLongLong())
                           .arg(row.at(1).toString(), row.at(2).toString(), row.at(3).toString()));
    return entries;
}

// Gives the same text form as ledgerOf, but in the order of days, lines and corrections. As
// ledgerOf sorts by checkout id, the two lists can only be equal where the ids rise along the
// statement's lines.
QStringList correctionsOf(const CommissionStatement& statement)
{
    QStringList entries;
    for (const reports::StatementDay& day : statement.days)
        for (const reports::StatementLine& line : day.lines)
            for (const reports::StatementCorrection& c : line.corrections)
                entries.append(QStringLiteral("%1 %2→%3 %4")
                                   .arg(line.checkoutId)
                                   .arg(c.oldMoney.toString(), c.newMoney.toString(), c.staffName));
    return entries;
}

// Flattens the days back into one list, to be held against the row order of the detail report.
QList<qlonglong> checkoutsOf(const CommissionStatement& statement)
{
    QList<qlonglong> checkouts;
    for (const reports::StatementDay& day : statement.days)
        for (const reports::StatementLine& line : day.lines)
            checkouts.append(line.checkoutId);
    return checkouts;
}

} // namespace

TEST_F(StatementDatabase, EveryManagerOfThePeriodEqualsHisSummaryRowAndHisDetailRowsToTheCent)
{
    // Both ends count, so 59 days back makes a period of 60.
    const QDate begin = yesterday.addDays(-59);
    const auto summary =
        report(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionSum"), begin, yesterday, false);
    const auto detail =
        report(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetail"), begin, yesterday, true);
    // The summary's row order becomes the order of the request, and the loop below pairs rows,
    // managers and statements by the same index.
    QList<int> managers;
    for (int row = 0; row < summary->rowCount(); ++row)
        managers.append(summary->value(row, summary->requireField(u"StaffID")).toInt());
    // A fixed number from the suite's data; it also keeps the loop from passing over an empty
    // summary without checking anything.
    ASSERT_EQ(managers.size(), 8);
    // Counted straight from the table, independent of the reports; without approved rows the
    // settlement checks below would compare nothing but zeros.
    const int approved = connection
                             .run(QStringLiteral("SELECT count(*) FILTER (WHERE checkstatus = 1), "
                                                 "count(*) FILTER (WHERE checkstatus = 0) "
                                                 "FROM kq_tbl_sellmanagercommissiondetail "
                                                 "WHERE businessdate BETWEEN $1 AND $2"),
                                  {begin, yesterday})
                             .first()
                             .rows.first()
                             .at(0)
                             .toInt();
    ASSERT_GT(approved, 0) << "the period holds approved rows";

    db::ProcedureOutcome outcome;
    read({begin, yesterday, managers}, outcome); // the procedure's parameters are kept from now on
    // Reset after the first read, so that only the second is counted: a single round trip for all
    // eight managers, not one for each.
    connection.resetRoundTrips();
    const QList<CommissionStatement> statements = read({begin, yesterday, managers}, outcome);
    EXPECT_EQ(connection.roundTrips(), 1) << "one call for the whole selection";
    ASSERT_FALSE(outcome.failed()) << outcome.errorMessage.toStdString();
    // Has to stop the test on a mismatch, because the statements are indexed by summary row from
    // here on.
    ASSERT_EQ(statements.size(), managers.size());

    // The map is const, so looking up a manager without detail rows yields an empty DetailSums and
    // adds nothing to the map.
    const QMap<int, DetailSums> sums = detailSums(*detail);
    int corrections = 0;
    for (int row = 0; row < summary->rowCount(); ++row) {
        const CommissionStatement& statement = statements.at(row);
        const int staff = managers.at(row);
        SCOPED_TRACE(staff);
        // Proves the pairing by index before any figure is compared; otherwise every check after
        // it would report differences between two different managers.
        ASSERT_EQ(statement.staffId, staff);
        const auto field = [&](QStringView name) { return summary->value(row, summary->requireField(name)); };
        EXPECT_EQ(statement.staffName, field(u"StaffName").toString());
        EXPECT_EQ(statement.deptName, field(u"DeptName").toString());
        EXPECT_FALSE(statement.venueName.isEmpty());
        // The summary row.
        EXPECT_EQ(statement.checkouts, field(u"CheckoutCount").toInt());
        // Compared by value, since the procedures may write the same amount with different decimal
        // places.
        EXPECT_SAME_AMOUNT(statement.total.consume, amount(field(u"ConsumeMoney")));
        EXPECT_SAME_AMOUNT(statement.total.received, amount(field(u"ReceivedMoney")));
        EXPECT_SAME_AMOUNT(statement.total.deduction, amount(field(u"WineCommisionMoney")));
        EXPECT_SAME_AMOUNT(statement.total.performance, amount(field(u"PerformanceMoney")));
        EXPECT_SAME_AMOUNT(statement.total.commission, amount(field(u"CommissionMoney")));
        EXPECT_SAME_AMOUNT(statement.total.real, amount(field(u"RealCommissionMoney")));
        EXPECT_SAME_AMOUNT(statement.settlement.approved, amount(field(u"CheckedMoney")));
        EXPECT_SAME_AMOUNT(statement.settlement.open, amount(field(u"UncheckedMoney")));
        // The rate is compared as text, because for several rates the summary gives a figure with
        // a marker and not a plain number.
        EXPECT_EQ(statement.summaryRate, field(u"CommissionRate").toString());
        // The statement's own comparison with the summary has to reach the same verdict as the
        // checks above.
        EXPECT_TRUE(statement.summaryDifferences.isEmpty());
        // The detail rows, in their order.
        const DetailSums& own = sums[staff];
        // Equal lists mean that no row is missing, doubled or moved when the lines are grouped by
        // day.
        EXPECT_EQ(checkoutsOf(statement), own.checkouts);
        EXPECT_SAME_AMOUNT(statement.total.consume, own.consume);
        EXPECT_SAME_AMOUNT(statement.total.received, own.received);
        EXPECT_SAME_AMOUNT(statement.total.deduction, own.deduction);
        EXPECT_SAME_AMOUNT(statement.total.performance, own.performance);
        EXPECT_SAME_AMOUNT(statement.total.commission, own.commission);
        EXPECT_SAME_AMOUNT(statement.total.real, own.real);
        // The ledger, and the payouts of the approved rows.
        const QStringList ledger = ledgerOf(connection, staff, begin, yesterday);
        EXPECT_EQ(correctionsOf(statement), ledger);
        corrections += int(ledger.size());
        // Each approved amount is either paid or queued, so the two parts have to make up the
        // whole.
        EXPECT_SAME_AMOUNT(statement.settlement.paid + statement.settlement.queued,
                           statement.settlement.approved);
    }
    // Without this, a period with no ledger entries would pass by comparing empty lists.
    EXPECT_GT(corrections, 0) << "the period holds corrections";

    // One manager asked for alone gets the same statement.
    const QList<CommissionStatement> alone = read({begin, yesterday, {managers.at(2)}}, outcome);
    // The third manager is read by himself, to show that his lines, total and corrections do not
    // depend on who else is in the selection.
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(checkoutsOf(alone.first()), checkoutsOf(statements.at(2)));
    EXPECT_SAME_AMOUNT(alone.first().total.real, statements.at(2).total.real);
    EXPECT_EQ(correctionsOf(alone.first()), correctionsOf(statements.at(2)));
}

TEST_F(StatementDatabase, ARequestTheDatabaseRefusesSaysWhatToFixAndGivesNoStatement)
{
    // Each case expects its own code and a piece of the message that tells the user what is wrong.
    // In the second, 1001 is a known manager, but the unknown 99 beside him refuses the whole
    // request, and the message names that id.
    const struct
    {
        const char* what;
        reports::StatementRequest request;
        int code;
        const char* named;
    } cases[] = {
        {"no manager", {yesterday, yesterday, {}}, 1, "请选择"},
        {"an unknown manager", {yesterday, yesterday, {1001, 99}}, 3, "99"},
        {"the days reversed", {yesterday, yesterday.addDays(-1), {1001}}, 2, "开始日期"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::ProcedureOutcome outcome;
        // This call also fills the outcome, so it has to come before the two checks of it.
        EXPECT_TRUE(read(c.request, outcome).isEmpty());
        EXPECT_EQ(outcome.errorCode, c.code);
        EXPECT_TRUE(outcome.errorMessage.contains(QString::fromUtf8(c.named)))
            << outcome.errorMessage.toStdString();
    }
    // The id text is parsed strictly, as the batch procedures parse theirs.
    db::StoredProc call(&connection);
    // The store takes the ids as integers, so a wrongly written id text can only be tried by
    // calling the procedure directly.
    call.setProcedureName(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommissionStatement"));
    call.refreshParameters();
    call.setParameter(u"@BeginDateTime", yesterday.startOfDay());
    call.setParameter(u"@EndDateTime", yesterday.startOfDay());
    // The comma is what gets this text refused, although both parts look like ids.
    call.setParameter(u"@StaffIDStr", QStringLiteral("1001,1002"));
    db::prepareErrorParameters(call);
    call.open();
    // The refusal comes back through the error parameters of a call that still opens, with no rows
    // in it.
    EXPECT_EQ(db::readOutcome(call).errorCode, 2);
    EXPECT_TRUE(call.isEmpty());
}
