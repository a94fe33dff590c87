// The detail report as a user meets it on the large venue, through the plug-in's export:
//
//   reports.detail_open_ratio      opening the report, querying the last 30 business
//                                  days and painting its rows, over the detail
//                                  procedure's own call for the same days (medians);
//   reports.approve_round_trips    approving 1,000 selected rows: the approval call and
//                                  the query again;
//   reports.statement_ratio        the commission statements of every manager of the same
//                                  30 days, read and built, over the summary and the detail
//                                  procedures' own calls for those days (medians of
//                                  alternating rounds);
//   reports.statement_round_trips  the round trips of those statements.

#include "CommissionModule.h"
#include "HostContextRecord.h"
#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/TsuiButton.h"
#include "reports/StatementStore.h"
#include "support/DetailReportCall.h"
#include "support/Measure.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

namespace {

using bench::BusinessDays;
using bench::median;
using bench::nanosecondsOf;

constexpr int rounds = 5;
constexpr int approvedRows = 1000;

// A host window with its report panel and the record the host fills.
struct ReportWindowHost
{
    QWidget window;
    QWidget* panel = nullptr;
    HostContextRecord record;
    OpenReportExport openDetail = nullptr;

    ReportWindowHost(db::Connection& connection, CommissionModule& module, const QString& baseDir)
    {
        auto* layout = new QVBoxLayout(&window);
        panel = new QWidget(&window);
        layout->addWidget(panel);
        window.resize(1280, 800);
        window.show();
        // The host names its staff member to the venue database, as commission-host does.
        connection.setSessionSetting(QStringLiteral("commission.staff_id"), QStringLiteral("2003"));
        HostSession session;
        session.connection = &connection;
        session.mainWindow = &window;
        session.parentControl = panel;
        session.staffId = 2003;
        session.userName = QStringLiteral("郑浩");
        session.machineIp = QStringLiteral("10.0.0.9");
        session.appTag = 1;
        session.baseDir = baseDir;
        record.fill(session);
        openDetail = module.entry(ReportKind::Detail);
    }
};

template <typename T> T* part(QWidget* report, const char* name)
{
    T* found = report->findChild<T*>(QString::fromUtf8(name));
    if (found == nullptr)
        throw std::runtime_error(std::string("the detail report has no ") + name);
    return found;
}

// Opens the report, queries the days and paints the grid; the report is returned open.
std::unique_ptr<QWidget> openOnDays(ReportWindowHost& host, const BusinessDays& days)
{
    std::unique_ptr<QWidget> report(host.openDetail(host.record.record(), 0));
    if (!report)
        throw std::runtime_error("the detail report did not open");
    part<widgets::DatePicker>(report.get(), "dtp_BeginDate")->setDate(days.first.date());
    part<widgets::DatePicker>(report.get(), "dtp_EndDate")->setDate(days.last.date());
    part<TsuiButton>(report.get(), "btn_Query")->click();
    part<TcxGrid>(report.get(), "cxgrdPMCommisionReport")->repaint();
    return report;
}

// Selects the first unapproved rows with a rate, up to `count`; their number.
int selectUnapproved(QWidget* report, int count)
{
    auto* view = part<grid::BandedTableView>(report, "cxgrdTableView1");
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        CommissionModule module;
        if (!module.load())
            throw std::runtime_error(module.errorText().toStdString());
        testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Large);
        db::Connection connection;
        connection.open(database.connectionString());
        QTemporaryDir baseDir;
        ReportWindowHost host(connection, module, baseDir.path() + u'/');
        const BusinessDays days = bench::lastThirtyDays(connection);
        // What the load left to compute is computed once, before either side is timed.
        const int rows = bench::detailRows(connection, days);

        QVector<qint64> openTimes;
        QVector<qint64> procedureTimes;
        // Closing the report (its layouts saved, its page visit closed) is not part of
        // opening it: each round's report is closed after its time is taken.
        for (int round = 0; round < rounds; ++round) {
            std::unique_ptr<QWidget> opened;
            openTimes.append(nanosecondsOf([&] { opened = openOnDays(host, days); }));
            opened.reset();
            procedureTimes.append(nanosecondsOf([&] { bench::detailRows(connection, days); }));
        }
        std::unique_ptr<QWidget> report = openOnDays(host, days);
        const int shown = part<grid::BandedTableView>(report.get(), "cxgrdTableView1")->rowCount();
        if (shown != rows)
            throw std::runtime_error("the report shows " + std::to_string(shown) +
                                     " rows, the "
                                     "procedure returns " +
                                     std::to_string(rows));

        const int selected = selectUnapproved(report.get(), approvedRows);
        widgets::ScopedModalResponder yes([](QDialog& dialog) {
            if (auto* question = qobject_cast<TZorvanMessageDialog*>(&dialog))
                question->button(2)->click(); // "是(&Y)"
        });
        const qint64 approveTrips = bench::roundTripsOf(
            connection, [&] { part<TsuiButton>(report.get(), "btnCheck")->click(); });

        std::printf("reports.detail_open_rows: %d\n", rows);
        std::printf("reports.detail_open_ratio: %.3f\n",
                    double(median(openTimes)) / double(median(procedureTimes)));
        std::printf("reports.approve_selected_rows: %d\n", selected);
        std::printf("reports.approve_round_trips: %lld\n", approveTrips);
        // After the approval the approved rows' days are computed; the statements are
        // measured on what the report shows now.
        const StatementFigures statements =
            measureStatements(connection, days, bench::detailRows(connection, days));
        std::printf("reports.statement_ratio: %.3f\n", statements.ratio);
        std::printf("reports.statement_round_trips: %lld\n", statements.roundTrips);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench reports: %s\n", error.what());
        return 1;
    }
}
