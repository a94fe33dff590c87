/*
 * Compares commission figures that were kept up through a series of changes with the same figures
 * computed from nothing. Reports are read through a database session and flattened into lines of
 * text, and each summary is added up again from the detail rows on the way. The fresh side runs on
 * the owner's connection inside a transaction: the computed state is discarded, the days are
 * computed and read, and everything is rolled back, so the state under test survives the
 * comparison. A change made on another session has to be committed before that, or the fresh side
 * does not see it.
 */
#include "Recomputation.h"

#include "platform/db/Decimal.h"

#include <QMap>
#include <QRegularExpression>
#include <QThread>
#include <map>

namespace venuedb {

// Without an open connection the range stays empty, as there is no database to ask for the
// business date.
void Recomputation::SetUp()
{
    VenueTest::SetUp();
    if (!connection.isOpen())
        return;
    // Thirty business days ending yesterday, both ends included, counted from the database's
    // business date and not from the clock of the machine running the test.
    first = scalar("SELECT (kq_fn_businessdateof(kq_fn_now()) - 30)::text").toString();
    last = scalar("SELECT (kq_fn_businessdateof(kq_fn_now()) - 1)::text").toString();
}

// Puts the unapproved rows of the range into one string, ordered by checkout and, within a
// checkout, by item. format() writes a null as nothing, where joining with || would turn the whole
// row into null and drop it from the string; a null item value is spelled out as 'null'. Without
// such rows the result is empty.
QString Recomputation::figures()
{
    return scalar("SELECT string_agg(format('%s:%s/%s/%s/%s/%s/%s/%s/%s/%s', d.openbarcheckoutid,"
                  "  d.performancemoney, d.itemvaluesum, d.winecommisionmoney, d.commissionrate, "
                  "d.commissionmoney,"
                  "  d.realcommissionmoney, d.performanceformula, d.deductformula,"
                  "  (SELECT string_agg(v.udfitemid || '=' || coalesce(v.itemvalue::text, "
                  "'null'), ','"
                  "                     ORDER BY v.udfitemid)"
                  "     FROM kq_tbl_sellmanagercommissionitemvalue v"
                  "    WHERE v.openbarcheckoutid = d.openbarcheckoutid)), ';' ORDER BY "
                  "d.openbarcheckoutid)"
                  "  FROM kq_tbl_sellmanagercommissiondetail d"
                  " WHERE d.businessdate BETWEEN $1::date AND $2::date AND d.checkstatus = 0",
                  {first, last})
        .toString();
}

// Leaves the fresh figures stored, unlike reportsAfresh, which rolls its computation back.
void Recomputation::computeAfresh()
{
    discardComputedState(first, last);
    queryDetail(first, last);
}

// xmin is the transaction that wrote the present version of a row. It shows whether a row was
// written again even when all its values came out the same, which figures() cannot tell. The
// condition goes into the statement as it stands and may refer to the detail row as d.
QString Recomputation::rowVersions(const QString& condition)
{
    return scalar("SELECT string_agg(d.openbarcheckoutid || '@' || d.xmin::text, ','"
                  "                  ORDER BY d.openbarcheckoutid)"
                  "  FROM kq_tbl_sellmanagercommissiondetail d"
                  " WHERE d.businessdate BETWEEN $1::date AND $2::date AND " +
                      condition,
                  {first, last})
        .toString();
}

// Changes the rate a manager already has, by its id with set sign 1, or adds a first one with set
// sign 0 and -1 for the id. The assertion at the end leaves only this function, so a caller goes
// on after a failure.
void Recomputation::changeRate(int staff, const QString& rate)
{
    const QVariant rateId = scalar(
        "SELECT staffcommissionrateid FROM kq_tbl_qmx7_staffcommissionrate WHERE staffid = $1",
        {staff});
    const ProcedureCall change = call(QStringLiteral("KQ_HV_QMX7_StaffCommissionRateSet"),
                                      {{"@SetSign", rateId.isValid() ? 1 : 0},
                                       {"@StaffID", staff},
                                       {"@StaffCommissionRateID", rateId.isValid() ? rateId : -1},
                                       {"@CommissionRate", rate}});
    ASSERT_EQ(change.outcome.errorCode, 0) << change.outcome.errorMessage.toStdString();
}

// Takes the ids as one string with a bar after each, as in "9001|". The outcome is returned
// unchecked, so that a test can also expect a refusal.
db::ProcedureOutcome Recomputation::approve(const QString& ids)
{
    return call(QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailCheckBatch"),
                {{"@OpenBarCheckoutIDStr", ids}, {"@OperateStaffID", 2002}})
        .outcome;
}

// Polls until the backend has a lock request that is not granted, which shows that it really waits
// and is not merely slow. The function may return 0 while the process id is not known yet. The
// pauses alone add up to 2000 × 5 ms, or 10 seconds, before it gives up with false.
bool Recomputation::waitsForALock(const std::function<int()>& backend)
{
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const int pid = backend();
        if (pid != 0 &&
            scalar("SELECT count(*) FROM pg_locks WHERE pid = $1 AND NOT granted", {pid}).toInt() >
                0)
            return true;
        QThread::msleep(5);
    }
    return false;
}

// Approved rows are left as they are, because they hold what was paid. A row counts by its own day
// or by the present day of its checkout: if a checkout moved from the 1st to the 2nd and its row
// is still kept under the 1st, discarding either day covers that row.
void Recomputation::discardComputedState(const QString& from, const QString& to)
{
    // The unapproved rows kept under the days or of their checkouts.
    const QString concerned = QStringLiteral(
        "d.checkstatus = 0 AND (d.businessdate BETWEEN $1::date AND $2::date OR EXISTS"
        " (SELECT 1 FROM kq_tbl_openbarcheckout c WHERE c.openbarcheckoutid = d.openbarcheckoutid"
        "     AND c.businessdate BETWEEN $1::date AND $2::date))");
    // The item values go first, since they are found through the detail rows that the next
    // statement deletes.
    ownerExec("DELETE FROM kq_tbl_sellmanagercommissionitemvalue v"
              " USING kq_tbl_sellmanagercommissiondetail d"
              " WHERE d.openbarcheckoutid = v.openbarcheckoutid AND " +
                  concerned,
              {from, to});
    // Rows with a corrected commission are kept, because no computation could bring the correction
    // back.
    ownerExec("DELETE FROM kq_tbl_sellmanagercommissiondetail d"
              " WHERE NOT d.realcommissioncorrected AND " +
                  concerned,
              {from, to});
    // Of the unapproved rows only the corrected ones are left by now. They move to the present day
    // and manager of their checkout and lose every computed figure, while realcommissionmoney is
    // not in the list and so keeps the correction.
    ownerExec("UPDATE kq_tbl_sellmanagercommissiondetail d"
              "   SET businessdate = c.businessdate, sellmanagerid = c.sellmanagerid,"
              "       winecommisionmoney = NULL, performancemoney = 0, itemvaluesum = 0,"
              "       commissionrate = NULL, commissionmoney = 0, settingsversion = 0,"
              "       performanceformula = '', deductformula = ''"
              "  FROM kq_tbl_openbarcheckout c"
              " WHERE c.openbarcheckoutid = d.openbarcheckoutid AND " +
                  concerned,
              {from, to});
    // Version 0 is behind the current settings, so the next report of these days computes them
    // again.
    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_commissionday SET settingsversion = 0"
                             " WHERE businessdate BETWEEN $1::date AND $2::date"),
              {from, to});
}

namespace {

// Keeps a null apart from an empty text in the compared lines.
QString textOf(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("null") : value.toString();
}

// Writes a head line with the code, the message and the field names, then one line for each row. A
// report without a result set still gives its head, so refusals are compared too. Each line starts
// with the report's name and a bar, which summaryLines relies on.
void appendReport(QStringList& lines, const QString& what, const ProcedureCall& report)
{
    QStringList head{what, QString::number(report.outcome.errorCode), report.outcome.errorMessage};
    if (report.results.empty()) {
        lines.append(head.join(u'|'));
        return;
    }
    const db::DataSet& data = report.result(0);
    for (int field = 0; field < data.fieldCount(); ++field)
        head.append(data.field(field).name);
    lines.append(head.join(u'|'));
    for (int row = 0; row < data.rowCount(); ++row) {
        QStringList values{what};
        for (int field = 0; field < data.fieldCount(); ++field)
            values.append(textOf(data.value(row, field)));
        lines.append(values.join(u'|'));
    }
}

// A null, such as a deduction not computed, counts as 0 in the sums, and so does any text that is
// not a number.
db::Decimal decimalOf(const QVariant& value)
{
    return db::Decimal::parse(textOf(value)).value_or(db::Decimal::fromInteger(0));
}

// Money with its two decimals, also when nothing was added to it.
db::Decimal noMoney()
{
    // The sums are compared as text, where "0" and "0.00" would differ for a manager without, say,
    // any checked money.
    return db::Decimal::parse(QStringView(u"0.00")).value();
}

// The figures of a summary row, as the sums of detail rows give them.
struct ManagerSums
{
    qint64 checkouts = 0;
    db::Decimal consume = noMoney(), received = noMoney(), deduction = noMoney(),
                performance = noMoney(), commission = noMoney(), real = noMoney(),
                checked = noMoney(), unchecked = noMoney();

    QString text() const
    {
        return QStringList{QString::number(checkouts),
                           consume.toString(),
                           received.toString(),
                           deduction.toString(),
                           performance.toString(),
                           commission.toString(),
                           real.toString(),
                           checked.toString(),
                           unchecked.toString()}
            .join(u'/');
    }
};

// The sums of the detail rows of the day, or of every row for an empty day.
QMap<int, ManagerSums> sumsOfDetail(const db::DataSet& detail, const QString& day)
{
    // The map keeps the managers in the order of their ids, so the order of the report's rows does
    // not matter when the keys are compared.
    QMap<int, ManagerSums> sums;
    for (int row = 0; row < detail.rowCount(); ++row) {
        if (!day.isEmpty() && detail.value(row, detail.requireField(u"BusinessDate"))
                                      .toDate()
                                      .toString(Qt::ISODate) != day)
            continue;
        const auto value = [&](QStringView name) {
            return decimalOf(detail.value(row, detail.requireField(name)));
        };
        ManagerSums& manager = sums[detail.value(row, detail.requireField(u"StaffID")).toInt()];
        ++manager.checkouts;
        manager.consume += value(u"ConsumeMoney");
        manager.received += value(u"ReceivedMoney");
        manager.deduction += value(u"WineCommisionMoney");
        manager.performance += value(u"PerformanceMoney");
        manager.commission += value(u"CommissionMoney");
        manager.real += value(u"RealCommissionMoney");
        // Splits the real commission by approval: rows of 50 approved and 30 not approved give
        // real 80, checked 50 and unchecked 30.
        if (detail.value(row, detail.requireField(u"CheckStatus")).toInt() == 1)
            manager.checked += value(u"RealCommissionMoney");
        else
            manager.unchecked += value(u"RealCommissionMoney");
    }
    return sums;
}

// Assigns where sumsOfDetail adds, as the summary should have one row for each manager. If a
// manager were listed twice, only the last row would count and not the total of both.
QMap<int, ManagerSums> sumsOfSummary(const db::DataSet& summary)
{
    QMap<int, ManagerSums> sums;
    for (int row = 0; row < summary.rowCount(); ++row) {
        const auto value = [&](QStringView name) {
            return decimalOf(summary.value(row, summary.requireField(name)));
        };
        ManagerSums& manager = sums[summary.value(row, summary.requireField(u"StaffID")).toInt()];
        manager.checkouts = summary.value(row, summary.requireField(u"CheckoutCount")).toLongLong();
        manager.consume = value(u"ConsumeMoney");
        manager.received = value(u"ReceivedMoney");
        manager.deduction = value(u"WineCommisionMoney");
        manager.performance = value(u"PerformanceMoney");
        manager.commission = value(u"CommissionMoney");
        manager.real = value(u"RealCommissionMoney");
        manager.checked = value(u"CheckedMoney");
        manager.unchecked = value(u"UncheckedMoney");
    }
    return sums;
}

// Each row of the summary holds the sums of the detail rows of its manager (of the day,
// or of all of them for an empty day), deductions too, and each manager of those rows has
// a row.
void expectSummaryAddsUp(const db::DataSet& summary, const db::DataSet& detail, const QString& day)
{
    const QMap<int, ManagerSums> shown = sumsOfSummary(summary);
    const QMap<int, ManagerSums> added = sumsOfDetail(detail, day);
    // Finds a manager missing on either side; the loop below visits only those of the detail.
    // There value() gives zero sums for a manager the summary lacks, so the failure still prints
    // both sides.
    EXPECT_EQ(shown.keys(), added.keys());
    for (auto manager = added.cbegin(); manager != added.cend(); ++manager) {
        SCOPED_TRACE(manager.key());
        EXPECT_EQ(shown.value(manager.key()).text().toStdString(), manager->text().toStdString());
    }
}

} // namespace

// Needs at least one day, written as an ISO date, so that sorting the texts sorts the dates. The
// lines come out in the same order whatever the order of the days.
QStringList Recomputation::reports(db::Connection& session, const QStringList& days)
{
    QStringList ordered = days;
    ordered.sort();
    const QString range = ordered.first() + ".." + ordered.last();
    std::map<QString, ProcedureCall> summaries;
    // The summaries are asked for before the detail, so each has to bring its days up to date by
    // itself and cannot lean on what the detail query computed.
    for (const QString& day : days)
        summaries.emplace(day, callSummaryQuery(session, day, day));
    if (days.size() > 1)
        summaries.emplace(range, callSummaryQuery(session, ordered.first(), ordered.last()));
    const ProcedureCall detail = callDetailQuery(session, ordered.first(), ordered.last());

    QStringList lines;
    for (const auto& [what, summary] : summaries)
        appendReport(lines, "summary " + what, summary);
    appendReport(lines, "detail " + range, detail);
    // Nothing can be added up without detail rows, but the lines gathered so far still carry the
    // codes and messages to compare.
    if (detail.outcome.errorCode != 0)
        return lines;
    // A one-day summary is held against the detail rows of that day, and the summary of the whole
    // range against all of them, which the empty day stands for.
    for (const auto& [what, summary] : summaries) {
        SCOPED_TRACE(("summary " + what + " against the detail").toStdString());
        if (summary.outcome.errorCode == 0)
            expectSummaryAddsUp(summary.result(0), detail.result(0),
                                what == range ? QString() : what);
    }
    return lines;
}

// Everything between BEGIN and ROLLBACK happens on the owner's connection, so other sessions never
// see the discarded state and find their stored rows unchanged afterwards.
QStringList Recomputation::reportsAfresh(const QStringList& days)
{
    QStringList ordered = days;
    ordered.sort();
    owner.run(QStringLiteral("BEGIN"));
    discardComputedState(ordered.first(), ordered.last());
    // All the days computed at once, then read.
    callDetailQuery(owner, ordered.first(), ordered.last());
    const QStringList lines = reports(owner, ordered);
    owner.run(QStringLiteral("ROLLBACK"));
    return lines;
}

// The rollback undoes what the summary query stored in the transaction, so a later report meets
// the day just as this one did.
QStringList Recomputation::firstSummaryOf(const QString& day)
{
    QStringList lines;
    connection.run(QStringLiteral("BEGIN"));
    appendReport(lines, "summary " + day, callSummaryQuery(connection, day, day));
    connection.run(QStringLiteral("ROLLBACK"));
    return lines;
}

// Asks for the summary first, so that it does not profit from the detail's computation. Both
// outcomes are asserted before any result is read, as a refused report may have none.
void Recomputation::expectSummaryAddsUpItsDetail(db::Connection& session, const QString& firstDay,
                                                 const QString& lastDay)
{
    SCOPED_TRACE(("summary against detail " + firstDay + ".." + lastDay).toStdString());
    const ProcedureCall summary = callSummaryQuery(session, firstDay, lastDay);
    const ProcedureCall detail = callDetailQuery(session, firstDay, lastDay);
    ASSERT_EQ(summary.outcome.errorCode, 0) << summary.outcome.errorMessage.toStdString();
    ASSERT_EQ(detail.outcome.errorCode, 0) << detail.outcome.errorMessage.toStdString();
    expectSummaryAddsUp(summary.result(0), detail.result(0), QString());
}

// The order of the lines counts too: the same lines in another order are a failure.
void expectSameReports(const QStringList& actual, const QStringList& expected)
{
    if (actual == expected)
        return;
    // The lines one side has and the other lacks, as many of each as there are.
    QMap<QString, int> balance;
    // A line found twice here and once in the expected lines ends at +1, one found only there at
    // -1, and equal counts cancel out to 0.
    for (const QString& line : actual)
        ++balance[line];
    for (const QString& line : expected)
        --balance[line];
    std::string differences;
    int shown = 0;
    // Stops after eight differing lines to keep the message readable; lines that balance out do
    // not use up that number.
    for (auto line = balance.cbegin(); line != balance.cend() && shown < 8; ++line) {
        if (line.value() == 0)
            continue;
        differences += (line.value() > 0 ? "\n  only step by step: " : "\n  only afresh:       ") +
                       line.key().toStdString();
        ++shown;
    }
    // No differences at this point means that both sides hold the same lines in a different order,
    // and the message says so.
    ADD_FAILURE() << "the reports differ from the same computed afresh"
                  << (differences.empty() ? std::string("\n  (in the order of their lines)")
                                          : differences);
}

// The bar after the day keeps the range out: "2031-07-01" does not match the lines of
// "2031-07-01..2031-07-02". Escaping lets a range be passed as well, its dots taken literally.
QStringList summaryLines(const QStringList& reportLines, const QString& day)
{
    return reportLines.filter(
        QRegularExpression("^summary " + QRegularExpression::escape(day) + QStringLiteral("\\|")));
}

} // namespace venuedb
