/*
 * Hosts one module report at a time in a central panel and keeps its size in step with that panel.
 * The constructor sets up panel, menu and context record; each open call then fetches an entry
 * from the module and hands it the record. Opening another report, closing the window and
 * destroying it all go through closeReport.
 */
#include "HostWindow.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

HostWindow::HostWindow(CommissionModule& module, const HostSession& session, QWidget* parent)
    : QMainWindow(parent), m_module(module), m_panel(new QWidget(this))
{
    setWindowTitle(QStringLiteral("收银主机"));
    m_panel->setObjectName(QStringLiteral("pnlReport"));
    setCentralWidget(m_panel);
    m_panel->installEventFilter(this);
    buildMenu();
    statusBar()->showMessage(QStringLiteral("当前用户：%1").arg(session.userName));

    // A copy, because the main window and the panel exist only from here on; the caller's session
    // stays as it was.
    HostSession embedded = session;
    embedded.mainWindow = this;
    embedded.parentControl = m_panel;
    m_record.fill(embedded);
}

// Deleted here because Qt removes child widgets only after this class's members, the context
// record among them, are gone.
HostWindow::~HostWindow()
{
    closeReport();
}

void HostWindow::buildMenu()
{
    QMenu* reports = menuBar()->addMenu(QStringLiteral("报表"));
    QAction* summary = reports->addAction(QStringLiteral("开台业绩报表"), this,
                                          [this] { openReport(ReportKind::Summary); });
    // Checked once, at construction, so the module must be loaded before the window is made.
    summary->setEnabled(m_module.entry(ReportKind::Summary) != nullptr);
    QAction* detail = reports->addAction(QStringLiteral("开台业绩明细报表"), this,
                                         [this] { openReport(ReportKind::Detail); });
    detail->setEnabled(m_module.entry(ReportKind::Detail) != nullptr);
    reports->addSeparator();
    reports->addAction(QStringLiteral("退出"), this, &QWidget::close);
}

bool HostWindow::openReport(ReportKind kind)
{
    // The old report goes before the new entry is looked up: a false result leaves the panel
    // empty.
    closeReport();
    const OpenReportExport open = m_module.entry(kind);
    if (open == nullptr)
        return false;
    m_report = open(m_record.record(), 0);
    // The window narrows only as far as the report's filter bar and buttons can be laid
    // out without cutting or overlapping each other.
    m_panel->setMinimumSize(m_report != nullptr ? m_report->minimumSizeHint().expandedTo({0, 0})
                                                : QSize());
    return m_report != nullptr;
}

int HostWindow::openDialog(const QString& name)
{
    const OpenDialogExport open = m_module.dialogEntry();
    if (open == nullptr)
        return 0;
    // The UTF-8 bytes are a temporary that lives until the call returns, so the pointer is valid
    // only while the export runs.
    return open(m_record.record(), name.toUtf8().constData());
}

int HostWindow::openStatement(int staffId, int days, const QString& pdfFile)
{
    const OpenStatementExport open = m_module.statementEntry();
    if (open == nullptr)
        return 0;
    return open(m_record.record(), staffId, days, pdfFile.toUtf8().constData());
}

void HostWindow::closeReport()
{
    // The QPointer turns null once the report is destroyed, so a repeated call deletes nothing.
    delete m_report.data();
}

void HostWindow::fitReportToPanel()
{
    if (m_report != nullptr)
        m_report->resize(m_panel->size());
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && event->type() == QEvent::Resize)
        fitReportToPanel();
    return QMainWindow::eventFilter(watched, event);
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    // Closing does not by itself destroy the window object, so the report is ended here and not
    // left to the destructor.
    closeReport();
    QMainWindow::closeEvent(event);
}
