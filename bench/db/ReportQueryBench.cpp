// Every figure is a ratio of two timings of the same run, both through raw libpq, each
// the median of several rounds with the two sides alternating (the machine is shared).
// A report call is what the module sends: the computation of the report's days on its own,
// then the transaction BEGIN, the CALL with its result cursors, FETCH ALL of each, COMMIT;
// every row is fetched. Its baseline reads the same
// checkouts the plain way: the detail report against SELECT * of the range's checkouts,
// the summary against their sums per manager. "Warm" is a report with nothing to
// compute; the cold figures follow a settings change sent through its procedure, the way
// the settings dialogs send it, each against the same report sent again right after it
// (warm then), so that both sides of a cold ratio meet the same data and the same load.
// commission-computer runs beside the database throughout, as beside a venue's: after a
// formula or deduction change it computes the recent days in the background, side by side
// with the report that asks for them.
//
// The contended figures are workstations that ask overlapping ranges at the same moment
// right after a formula or a deduction entry change, each on its own session: the i-th
// the 30 business days that end i days before the last one. The slowest of them is
// divided by one workstation alone asking the first range right after the same kind of
// change; the two alternate, each after a change of its own.

#include "ReportQueryBench.h"

#include "support/RawSession.h"
#include "support/BackgroundComputation.h"
#include "support/Measure.h"
#include "support/TestDatabase.h"

#include <QVector>
#include <algorithm>
#include <cstdio>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::median;
using bench::nanosecondsOf;
using bench::RawSession;

constexpr int warmRounds = 15;
constexpr int coldRounds = 7;
constexpr int recomputations = 20;
constexpr int concurrentReports = 3;
constexpr int manyWorkstations = 10;
constexpr int rateManager = 1001;
// The deduction entry that the deduction changes take out of the set and put back.
constexpr int deductedProduct = 10119;
constexpr int deductionSet = 1;
constexpr int deductionSign = 99;

struct BusinessDays
{
    std::string first;
    std::string last;
};

// The 30 business days that end `daysBack` days before the last one.
BusinessDays thirtyDaysEndingBefore(RawSession& session, int daysBack)
{
    const std::string shift = std::to_string(daysBack);
    return {session.value("SELECT kq_fn_businessdateof(kq_fn_now()) - 30 - " + shift),
            session.value("SELECT kq_fn_businessdateof(kq_fn_now()) - 1 - " + shift)};
}

BusinessDays lastThirtyDays(RawSession& session) { return thirtyDaysEndingBefore(session, 0); }

std::string dayRange(const BusinessDays& days)
{
    return "'" + days.first + "' AND '" + days.last + "'";
}

std::string detailCall(const BusinessDays& days)
{
    return "CALL kq_hv_qmx7_querysellmanagercommisiondetail(resulttype => 1, begindatetime => '" +
           days.first + "', enddatetime => '" + days.last +
           "', checkstatus => -1, deptid => 0, staffid => -1, machineip => '10.0.0.9', apptag => 8,"
           " result1 => 'r1', result2 => 'r2')";
}

std::string summaryCall(const BusinessDays& days)
{
    return "CALL kq_hv_qmx7_querysellmanagercommisionsum(resulttype => 1, begindatetime => '" +
           days.first + "', enddatetime => '" + days.last +
           "', deptid => 0, machineip => '10.0.0.9', apptag => 8, result1 => 'r1', result2 => "
           "'r2')";
}

// A report as the module sends it: its days computed first, on their own (the call
// commits as it goes), then the report's transaction.
struct ReportCall
{
    std::string days;
    std::string transaction;

    void run(RawSession& session) const
    {
        session.run(days);
        session.run(transaction);
    }
};

std::string computeDaysCall(const BusinessDays& days)
{
    return "CALL kq_hv_qmx7_computedays('" + days.first + "', '" + days.last + "')";
}

ReportCall moduleReport(const BusinessDays& days, const std::string& call)
{
    return {computeDaysCall(days), "BEGIN; " + call + "; FETCH ALL FROM r1; FETCH ALL FROM r2; COMMIT"};
}

std::string plainSelect(const BusinessDays& days)
{
    return "SELECT * FROM kq_tbl_openbarcheckout WHERE businessdate BETWEEN " + dayRange(days);
}

std::string plainAggregate(const BusinessDays& days)
{
    return "SELECT sellmanagerid, count(*), sum(consumemoney), sum(receivedmoney)"
           " FROM kq_tbl_openbarcheckout WHERE businessdate BETWEEN " +
           dayRange(days) + " GROUP BY sellmanagerid";
}

int reportRows(RawSession& session, const std::string& call)
{
    session.run("BEGIN; " + call);
    const int rows = session.rowCount("FETCH ALL FROM r1");
    session.run("COMMIT");
    return rows;
}

// Both sides must give the same rows, or the ratio compares different work.
int requireSameRows(RawSession& session, const std::string& call, const std::string& baseline)
{
    const int ours = reportRows(session, call);
    const int theirs = session.rowCount(baseline);
    if (ours != theirs)
        throw std::runtime_error("the report has " + std::to_string(ours) + " rows, its baseline " +
                                 std::to_string(theirs));
    return ours;
}

double ratioOfMedians(const QVector<qint64>& ours, const QVector<qint64>& baseline)
{
    return double(median(ours)) / double(median(baseline));
}

struct Alternated
{
    QVector<qint64> report;
    QVector<qint64> baseline;
};

Alternated alternate(RawSession& session, const ReportCall& report, const std::string& baseline)
{
    Alternated times;
    for (int round = 0; round < warmRounds; ++round) {
        times.report.append(nanosecondsOf([&] { report.run(session); }));
        times.baseline.append(nanosecondsOf([&] { session.run(baseline); }));
    }
    return times;
}

// The settings dialogs' changes: one manager's rate, one performance item's formula, one
// entry of the commodity deduction set (taken out, and put back the next time).
class SettingsChanges
{
public:
    explicit SettingsChanges(RawSession& session) : m_session(session)
    {
        // The venue's manager makes them, named by the session as the host names him.
        session.run("SELECT set_config('commission.staff_id', '2003', false)");
        m_rateId = session.value("SELECT staffcommissionrateid FROM kq_tbl_qmx7_staffcommissionrate"
                                 " WHERE staffid = " +
                                 std::to_string(rateManager));
        m_itemId =
            session.value("SELECT udfitemid FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"
                          " WHERE udfitemname = '房费业绩'");
    }

    void changeRate()
    {
        m_flip = !m_flip;
        m_session.run("CALL kq_hv_qmx7_staffcommissionrateset(setsign => 1, staffid => " +
                      std::to_string(rateManager) + ", staffcommissionrateid => " + m_rateId +
                      ", commissionrate => " + (m_flip ? "5.50" : "5.00") + ")");
    }

    void changeDeduction()
    {
        m_deductionOut = !m_deductionOut;
        m_session.run("CALL kq_hv_setwinecommision(setsign => " +
                      std::string(m_deductionOut ? "1" : "0") + ", materialid => " +
                      std::to_string(deductedProduct) + ", commisionsetid => " +
                      std::to_string(deductionSet) + ", winetype => 0, commisiontype => 0,"
                      " commisionvalue => 0, operatestaffid => 2003, machineip => '10.0.0.9',"
                      " applicationtag => 8, commisionsign => " +
                      std::to_string(deductionSign) + ")");
    }

    void changeFormula()
    {
        m_flip = !m_flip;
        const std::string factor = m_flip ? "0.6" : "0.5";
        m_session.run("CALL kq_hv_qmx7_setopenbarcommisiongroup(udfitemid => " + m_itemId +
                      ", udfitemname => '房费业绩', formula => '[RoomFee]*" + factor +
                      "', cformula => '[房费] *  " + factor +
                      " ', operatorid => 2003, machineip => '10.0.0.9', apptag => 8)");
    }

private:
    RawSession& m_session;
    std::string m_rateId;
    std::string m_itemId;
    bool m_flip = false;
    bool m_deductionOut = false;
};

// The first report after each change, and the same report sent again at once (warm).
struct AfterChange
{
    QVector<qint64> first;
    QVector<qint64> again;
    QVector<qint64> change;
};

template <typename Change>
AfterChange firstReportsAfter(RawSession& session, const ReportCall& report, Change change,
                              int rounds)
{
    AfterChange times;
    for (int round = 0; round < rounds; ++round) {
        times.change.append(nanosecondsOf(change));
        times.first.append(nanosecondsOf([&] { report.run(session); }));
        times.again.append(nanosecondsOf([&] { report.run(session); }));
    }
    return times;
}

// The slowest of the first `count` workstations sending their reports at the same moment.
qint64 slowestOfConcurrent(std::vector<RawSession>& sessions, const std::vector<ReportCall>& reports,
                           std::size_t count)
{
    std::latch start{std::ptrdiff_t(count)};
    std::vector<qint64> times(count);
    std::vector<std::string> failures(count);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            try {
                times[i] = nanosecondsOf([&] { reports[i].run(sessions[i]); });
            } catch (const std::exception& error) {
                failures[i] = error.what();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& failure : failures) {
        if (!failure.empty())
            throw std::runtime_error(failure);
    }
    return *std::max_element(times.begin(), times.end());
}

// The detail reports of the workstations: the i-th over its own overlapping range.
std::vector<ReportCall> overlappingReports(RawSession& session, int count)
{
    std::vector<ReportCall> reports;
    for (int i = 0; i < count; ++i) {
        const BusinessDays days = thirtyDaysEndingBefore(session, i);
        reports.push_back(moduleReport(days, detailCall(days)));
    }
    return reports;
}

// The slowest of `count` workstations right after a change, over the first workstation
// alone right after the same kind of change.
template <typename Change>
double contendedRatio(std::vector<RawSession>& workstations, const std::vector<ReportCall>& reports,
                      std::size_t count, Change change)
{
    QVector<qint64> alone;
    QVector<qint64> together;
    for (int round = 0; round < coldRounds; ++round) {
        change();
        alone.append(nanosecondsOf([&] { reports.front().run(workstations.front()); }));
        change();
        together.append(slowestOfConcurrent(workstations, reports, count));
    }
    return ratioOfMedians(together, alone);
}

std::string commissionTablesSize()
{
    return "SELECT pg_total_relation_size('kq_tbl_sellmanagercommissiondetail')"
           " + pg_total_relation_size('kq_tbl_sellmanagercommissionitemvalue')";
}

} // namespace

int runReportQueryBench()
{
    try {
        testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Large);
        // commission-computer runs beside the database, as beside a venue's.
        const testsupport::BackgroundComputation computation(database.connectionString());
        RawSession session(database.connectionString().toStdString());
        // Its first pass over the recent days ends before anything is timed.
        session.run("CALL kq_hv_qmx7_computedays(kq_fn_businessdateof(kq_fn_now()) - 30,"
                    " kq_fn_businessdateof(kq_fn_now()))");
        const BusinessDays days = lastThirtyDays(session);
        const ReportCall detail = moduleReport(days, detailCall(days));
        const ReportCall summary = moduleReport(days, summaryCall(days));

        const int rows = requireSameRows(session, detailCall(days), plainSelect(days));
        requireSameRows(session, summaryCall(days), plainAggregate(days));
        const Alternated warmDetail = alternate(session, detail, plainSelect(days));
        const Alternated warmSummary = alternate(session, summary, plainAggregate(days));

        SettingsChanges changes(session);
        firstReportsAfter(
            session, detail, [&] { changes.changeFormula(); }, 1);
        const qint64 sizeAfterOne = std::stoll(session.value(commissionTablesSize()));
        const AfterChange afterFormula = firstReportsAfter(
            session, detail, [&] { changes.changeFormula(); }, coldRounds);
        firstReportsAfter(
            session, detail, [&] { changes.changeFormula(); }, recomputations - 1 - coldRounds);
        const qint64 sizeAfterTwenty = std::stoll(session.value(commissionTablesSize()));

        const AfterChange afterRate = firstReportsAfter(
            session, detail, [&] { changes.changeRate(); }, coldRounds);
        const AfterChange afterDeduction = firstReportsAfter(
            session, detail, [&] { changes.changeDeduction(); }, coldRounds);

        std::vector<RawSession> workstations;
        for (int i = 0; i < manyWorkstations; ++i)
            workstations.emplace_back(database.connectionString().toStdString());
        const std::vector<ReportCall> sameReport(concurrentReports, detail);
        const double afterRateTogether = contendedRatio(workstations, sameReport, concurrentReports,
                                                        [&] { changes.changeRate(); });
        const std::vector<ReportCall> overlapping = overlappingReports(session, manyWorkstations);
        const double threeAfterFormula = contendedRatio(
            workstations, overlapping, concurrentReports, [&] { changes.changeFormula(); });
        const double tenAfterFormula = contendedRatio(workstations, overlapping, manyWorkstations,
                                                      [&] { changes.changeFormula(); });
        const double tenAfterDeduction = contendedRatio(
            workstations, overlapping, manyWorkstations, [&] { changes.changeDeduction(); });

        std::printf("db.detail_30_days_rows: %d\n", rows);
        std::printf("db.detail_warm_ratio: %.3f\n",
                    ratioOfMedians(warmDetail.report, warmDetail.baseline));
        std::printf("db.summary_warm_ratio: %.3f\n",
                    ratioOfMedians(warmSummary.report, warmSummary.baseline));
        std::printf("db.detail_after_rate_change_ratio: %.3f\n",
                    ratioOfMedians(afterRate.first, afterRate.again));
        std::printf("db.rate_change_ratio: %.3f\n",
                    ratioOfMedians(afterRate.change, afterRate.again));
        std::printf("db.detail_after_formula_change_ratio: %.3f\n",
                    ratioOfMedians(afterFormula.first, afterFormula.again));
        std::printf("db.detail_after_deduction_change_ratio: %.3f\n",
                    ratioOfMedians(afterDeduction.first, afterDeduction.again));
        std::printf("db.concurrent_reports_ratio: %.3f\n", afterRateTogether);
        std::printf("db.concurrent3_after_formula_ratio: %.3f\n", threeAfterFormula);
        std::printf("db.concurrent10_after_formula_ratio: %.3f\n", tenAfterFormula);
        std::printf("db.concurrent10_after_deduction_ratio: %.3f\n", tenAfterDeduction);
        std::printf("db.table_growth_ratio: %.3f\n",
                    double(sizeAfterTwenty) / double(sizeAfterOne));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench db (report queries): %s\n", error.what());
        return 1;
    }
}
