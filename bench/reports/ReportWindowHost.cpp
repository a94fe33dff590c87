/*
 * Sets up a window with a panel for the report, fills the host record from a session and takes the
 * detail report's entry from the module. Opening passes that record to the entry, sets both dates,
 * clicks the query button and repaints the grid before returning the report. The row count is then
 * read from the view of that same report.
 */
#include "ReportWindowHost.h"

#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiButton.h"

#include <QVBoxLayout>

namespace bench {

ReportWindowHost::ReportWindowHost(db::Connection& connection, CommissionModule& module,
                                   const QString& baseDir)
    : theme(widgets::SkinTheme::fromFile(widgets::SkinTheme::defaultThemePath())),
      embeddedTheme(widgets::SkinTheme::fromFile(widgets::SkinTheme::embeddedThemePath()))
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
    session.theme = &theme;
    session.embeddedTheme = &embeddedTheme;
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

std::unique_ptr<QWidget> openDetailOnDays(ReportWindowHost& host, const BusinessDays& days)
{
    // Owned from the start, so the report is deleted if a part looked up below is missing and
    // reportPart throws.
    std::unique_ptr<QWidget> report(host.openDetail(host.record.record(), 0));
    if (!report)
        throw std::runtime_error("the detail report did not open");
    reportPart<widgets::DatePicker>(report.get(), "dtp_BeginDate")->setDate(days.first.date());
    reportPart<widgets::DatePicker>(report.get(), "dtp_EndDate")->setDate(days.last.date());
    reportPart<TsuiButton>(report.get(), "btn_Query")->click();
    // repaint paints at once where update would only queue it, so a caller timing this function
    // includes the painting.
    reportPart<TcxGrid>(report.get(), "cxgrdPMCommisionReport")->repaint();
    return report;
}

int shownRows(QWidget* report)
{
    return reportPart<grid::BandedTableView>(report, "cxgrdTableView1")->rowCount();
}

} // namespace bench
