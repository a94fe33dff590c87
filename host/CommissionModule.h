#pragma once

#include "shell/ModuleExports.h"

#include <QLibrary>
#include <QString>

enum class ReportKind { Summary, Detail };

// The commission module as the host loads it: by its file name, from the host's own
// folder unless told otherwise, its exports looked up by name.
class CommissionModule
{
public:
    explicit CommissionModule(const QString& filePath = defaultFilePath());

    // D_QMX7_ZevivivAravezuza with the platform's suffix, beside the host's executable.
    static QString defaultFilePath();

    // Loads the module; false with errorText() when the file cannot be loaded or has
    // neither export.
    bool load();
    QString errorText() const { return m_error; }
    QString fileName() const { return m_library.fileName(); }

    // The export that opens a report; null until load() succeeded or when the module
    // does not export it.
    OpenReportExport entry(ReportKind kind) const;
    // The reference host's entry point that opens a settings dialog by name; null when
    // the module has none.
    OpenDialogExport dialogEntry() const { return m_dialogs; }
    // The reference host's entry point of a manager's commission statement; null when the
    // module has none.
    OpenStatementExport statementEntry() const { return m_statement; }

private:
    QLibrary m_library;
    OpenReportExport m_summary = nullptr;
    OpenReportExport m_detail = nullptr;
    OpenDialogExport m_dialogs = nullptr;
    OpenStatementExport m_statement = nullptr;
    QString m_error;
};
