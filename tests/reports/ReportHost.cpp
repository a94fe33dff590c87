/*
 * Puts up a host window with a report panel, fills the context record from it and the connection,
 * and passes that record to the export a test names. One report is held at a time, in a QPointer,
 * so one that is already gone reads as null. Events are processed after showing, opening and
 * closing, so a test finds the widgets settled.
 */
#include "ReportHost.h"

#include "CommissionModule.h"
#include "platform/db/Connection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLibrary>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

ReportHost::ReportHost(db::Connection& connection, const QString& baseDir)
    : m_window(std::make_unique<QWidget>())
{
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 24, 0, 20); // room for the host's menu and status bars
    m_panel = new QWidget(m_window.get());
    m_panel->setObjectName(QStringLiteral("pnlReport"));
    layout->addWidget(m_panel);
    m_panel->installEventFilter(this);

    // The host names its staff member to the venue database, as commission-host does.
    connection.setSessionSetting(QStringLiteral("commission.staff_id"), QString::number(staffId));
    HostSession session;
    session.connection = &connection;
    session.mainWindow = m_window.get();
    session.parentControl = m_panel;
    session.staffId = staffId;
    session.userName = QStringLiteral("郑浩");
    session.machineIp = QStringLiteral("10.1.2.3");
    session.appTag = 1;
    session.baseDir = baseDir;
    m_record.fill(session);

    m_window->resize(1280, 800);
    m_window->show();
    QApplication::processEvents();
}

ReportHost::~ReportHost()
{
    close();
}

OpenReportExport ReportHost::exportNamed(const char* name)
{
    // Static, so later hosts reuse the loaded library; a failed load is tried again at the next
    // call.
    static QLibrary module(CommissionModule::defaultFilePath());
    if (!module.isLoaded() && !module.load())
        throw std::runtime_error(module.errorString().toStdString());
    auto entry = reinterpret_cast<OpenReportExport>(module.resolve(name));
    if (entry == nullptr)
        throw std::runtime_error(std::string("the module does not export ") + name);
    return entry;
}

QWidget* ReportHost::open(const char* exportName)
{
    // The old report goes before the export creates the new one; deleting a null pointer does
    // nothing.
    delete m_report.data();
    m_report = exportNamed(exportName)(m_record.record(), 0);
    QApplication::processEvents();
    return m_report;
}

void ReportHost::close()
{
    // The report goes while its window still stands. A second call, as from the destructor after
    // an explicit close, finds both pointers null.
    delete m_report.data();
    m_window.reset();
    QApplication::processEvents();
}

bool ReportHost::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed: the event still goes on to the panel.
    if (watched == m_panel && event->type() == QEvent::Resize && m_report)
        m_report->resize(m_panel->size());
    return QObject::eventFilter(watched, event);
}

void ReportHost::click(const char* buttonName) const
{
    auto* button = component<QAbstractButton>(buttonName);
    if (button == nullptr)
        throw std::runtime_error(std::string("the report has no button ") + buttonName);
    QTest::mouseClick(button, Qt::LeftButton);
}
