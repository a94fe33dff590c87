#pragma once

// The module as the host runs it, for the report tests: the plug-in loaded with QLibrary
// by its file name from the build's bin/ folder and its export looked up by name, a host
// window whose report panel is the parent control, the context record the host fills,
// and the report following the panel's size as the host makes it. Nothing of the module
// is linked into the test: the report is reached through the export and its components
// by name.

#include "HostContextRecord.h"
#include "shell/ModuleExports.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace db {
class Connection;
} // namespace db

class ReportHost : public QObject
{
public:
    static constexpr int staffId = 2003; // the venue manager, who may use every function

    ReportHost(db::Connection& connection, const QString& baseDir);
    ~ReportHost() override;

    // Opens a report through the export of this name, destroying the one open before;
    // null when the export returned none.
    QWidget* open(const char* exportName);
    QWidget* openSummary() { return open(summaryReportExportName); }
    QWidget* openDetail() { return open(detailReportExportName); }
    // Destroys the window with the report in it, as closing the host does.
    void close();

    QWidget* window() const { return m_window.get(); }
    QWidget* reportPanel() const { return m_panel; }
    QWidget* report() const { return m_report; }
    PHostContext context() { return m_record.record(); }

    template <typename T> T* component(const char* name) const
    {
        return m_report ? m_report->findChild<T*>(QString::fromUtf8(name)) : nullptr;
    }
    // A left click in the middle of the report's button of this name.
    void click(const char* buttonName) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static OpenReportExport exportNamed(const char* name);

    std::unique_ptr<QWidget> m_window;
    QWidget* m_panel = nullptr;
    HostContextRecord m_record;
    QPointer<QWidget> m_report;
};
