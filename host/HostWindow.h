#pragma once

#include "CommissionModule.h"
#include "HostContextRecord.h"

#include <QMainWindow>
#include <QPointer>

// The host's main window: a menu of the module's reports and a central panel, the
// ParentControl, in which one report at a time lives. The window owns the report it
// embedded: it follows the panel's size and is destroyed when another report is
// opened or the window closes.
class HostWindow : public QMainWindow
{
    Q_OBJECT

public:
    // `session` without main window and parent control: the window gives both.
    HostWindow(CommissionModule& module, const HostSession& session, QWidget* parent = nullptr);
    ~HostWindow() override;

    QWidget* reportPanel() const { return m_panel; }
    QWidget* currentReport() const { return m_report; }
    PHostContext context() { return m_record.record(); }

    // Destroys the open report and opens this one; false when the module returned none.
    bool openReport(ReportKind kind);
    // Shows the module's settings dialog of that name modally; the export's answer
    // (1 shown, 0 no such dialog, -1 failed), or 0 when the module has no such entry.
    int openDialog(const QString& name);
    // The commission statement of a sales manager for the last `days` business days:
    // shown modally, or written into `pdfFile` when one is named. The export's answer
    // (1 done, -1 refused or failed), or 0 when the module has no such entry.
    int openStatement(int staffId, int days, const QString& pdfFile);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void closeReport();
    void fitReportToPanel();

    CommissionModule& m_module;
    QWidget* m_panel = nullptr;
    HostContextRecord m_record;
    QPointer<QWidget> m_report;
};
