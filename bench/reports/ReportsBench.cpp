// The detail report as a user meets it on the large venue, through the plug-in's export:
//
//   reports.detail_open_ratio          opening the report, querying the last 30 business
//                                      days and painting its rows, over the detail
//                                      procedure's own call for the same days through
//                                      the module's StoredProc (medians);
//   reports.detail_open_vs_libpq_ratio the same opening over a plain libpq program's
//                                      fetch of the same rows: the procedure's
//                                      transaction, every row of it held in one result
//                                      (medians, the two sides alternating);
//   reports.rows_memory_ratio          see RowsMemory.h;
//   reports.approve_round_trips        approving 1,000 selected rows: the approval call and
//                                      the query again;
//   reports.statement_ratio            the commission statements of every manager of the
//                                      same 30 days, read and built, over the summary and
//                                      the detail procedures' own calls for those days
//                                      (medians of alternating rounds);
//   reports.statement_round_trips      the round trips of those statements.

#include "ReportWindowHost.h"
#include "RowsMemory.h"
#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/grid/BandedTableView.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/TsuiButton.h"
#include "reports/StatementStore.h"
#include "support/Measure.h"
#include "support/RawSession.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using bench::BusinessDays;
using bench::median;
using bench::nanosecondsOf;

constexpr int rounds = 9;
constexpr int approvedRows = 1000;

// Selects the first unapproved rows with a rate, up to `count`; their number.
int selectUnapproved(QWidget* report, int count)
{
    auto* view = bench::reportPart<grid::BandedTableView>(report, "cxgrdTableView1");
    const db::DataSet* data = view->dataSet();
    const int status = data->requireField(u"CheckStatus");
    const int rate = data->requireField(u"CommissionRate");
    view->clearSelection();
    int selected = 0;
    for (int row = 0; row < view->rowCount() && selected < count; ++row) {
        const int record = view->recordOfRow(row);
        if (data->value(record, status).toInt() != 0 || data->value(record, rate).isNull())
            continue;
        view->selectRow(row, true);
        ++selected;
    }
    return selected;
}

// The rows of the first FETCH of the transaction, fetched by raw libpq.
int libpqRows(bench::RawSession& session, const BusinessDays& days)
{
    const std::string statements = bench::detailReportTransaction(days);
    const std::size_t fetch = statements.find("FETCH ALL FROM r1");
    session.run(statements.substr(0, fetch));
    const int rows = session.rowCount("FETCH ALL FROM r1");
    session.run("COMMIT");
    return rows;
}

struct OpenTimes
{
    QVector<qint64> report;
    QVector<qint64> procedure;
    QVector<qint64> libpq;
};

// Closing the report (its layouts saved, its page visit closed) is not part of opening
// it: each round's report is closed after its time is taken.
OpenTimes timeOpenings(bench::ReportWindowHost& host, db::Connection& connection,
                       bench::RawSession& raw, const BusinessDays& days)
{
    const std::string transaction = bench::detailReportTransaction(days);
    OpenTimes times;
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<QWidget> opened;
        times.report.append(nanosecondsOf([&] { opened = bench::openDetailOnDays(host, days); }));
        opened.reset();
        times.procedure.append(nanosecondsOf([&] { bench::detailRows(connection, days); }));
        times.libpq.append(nanosecondsOf([&] { raw.run(transaction); }));
    }
    return times;
}

// The statements of the managers over the days, read and built; their number of lines.
int statementLines(db::Connection& connection, const BusinessDays& days, const QList<int>& managers)
{
    db::StoredProc call(&connection);
    reports::StatementStore store(&call);
    db::ProcedureOutcome outcome;
    const QList<reports::CommissionStatement> statements =
        store.Read({days.first.date(), days.last.date(), managers}, QStringLiteral("10.0.0.9"), 8, outcome);
    if (outcome.failed())
        throw db::Error(outcome.errorMessage);
    int lines = 0;
    for (const reports::CommissionStatement& statement : statements)
        lines += statement.checkouts;
    return lines;
}

// Statements of every manager against the summary and the detail report of the same days.
struct StatementFigures
{
    double ratio = 0;
    qint64 roundTrips = 0;
};

StatementFigures measureStatements(db::Connection& connection, const BusinessDays& days, int rows)
{
    const QList<int> managers = bench::summaryManagers(connection, days);
    if (statementLines(connection, days, managers) != rows)
        throw std::runtime_error("the statements do not hold every row of the detail report");
    QVector<qint64> statementTimes;
    QVector<qint64> reportTimes;
    for (int round = 0; round < rounds; ++round) {
        statementTimes.append(nanosecondsOf([&] { statementLines(connection, days, managers); }));
        reportTimes.append(nanosecondsOf([&] {
            bench::summaryManagers(connection, days);
            bench::detailRows(connection, days);
        }));
    }
    StatementFigures figures;
    figures.ratio = double(median(statementTimes)) / double(median(reportTimes));
    figures.roundTrips =
        bench::roundTripsOf(connection, [&] { statementLines(connection, days, managers); });
    return figures;
}

double ratioOfMedians(const QVector<qint64>& ours, const QVector<qint64>& baseline)
{
    return double(median(ours)) / double(median(baseline));
}

int runOpeningAndApproval()
{
    try {
        CommissionModule module;
        if (!module.load())
            throw std::runtime_error(module.errorText().toStdString());
        testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Large);
        db::Connection connection;
        connection.open(database.connectionString());
        bench::RawSession raw(database.connectionString().toStdString());
        QTemporaryDir baseDir;
        bench::ReportWindowHost host(connection, module, baseDir.path() + u'/');
        const BusinessDays days = bench::lastThirtyDays(connection);
        // What the load left to compute is computed once, before either side is timed.
        const int rows = bench::detailRows(connection, days);
        if (libpqRows(raw, days) != rows)
            throw std::runtime_error("libpq fetches other rows than the procedure returns");

        const OpenTimes times = timeOpenings(host, connection, raw, days);
        std::unique_ptr<QWidget> report = bench::openDetailOnDays(host, days);
        const int shown = bench::shownRows(report.get());
        if (shown != rows)
            throw std::runtime_error("the report shows " + std::to_string(shown) +
                                     " rows, the procedure returns " + std::to_string(rows));

        const int selected = selectUnapproved(report.get(), approvedRows);
        widgets::ScopedModalResponder yes([](QDialog& dialog) {
            if (auto* question = qobject_cast<TZorvanMessageDialog*>(&dialog))
                question->button(2)->click(); // "是(&Y)"
        });
        const qint64 approveTrips = bench::roundTripsOf(connection, [&] {
            bench::reportPart<TsuiButton>(report.get(), "btnCheck")->click();
        });

        std::printf("reports.detail_open_rows: %d\n", rows);
        std::printf("reports.detail_open_ms: %.1f\n", double(median(times.report)) / 1e6);
        std::printf("reports.detail_libpq_ms: %.1f\n", double(median(times.libpq)) / 1e6);
        std::printf("reports.detail_open_ratio: %.3f\n",
                    ratioOfMedians(times.report, times.procedure));
        std::printf("reports.detail_open_vs_libpq_ratio: %.3f\n",
                    ratioOfMedians(times.report, times.libpq));
        std::printf("reports.approve_selected_rows: %d\n", selected);
        std::printf("reports.approve_round_trips: %lld\n", approveTrips);
        // After the approval the approved rows' days are computed; the statements are
        // measured on what the report shows now.
        const StatementFigures statements =
            measureStatements(connection, days, bench::detailRows(connection, days));
        std::printf("reports.statement_ratio: %.3f\n", statements.ratio);
        std::printf("reports.statement_round_trips: %lld\n", statements.roundTrips);
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench reports: %s\n", error.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], rowsMemoryHostArgument()) == 0)
        return showRowsAndReportPeak(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]),
                                     QString::fromLatin1(argv[4]));
    const int opening = runOpeningAndApproval();
    const int memory = runRowsMemoryBench();
    return opening != 0 ? opening : memory;
}
