/*
 * Finds the module's file beside the executable, loads it and keeps the addresses of its exports
 * for the host to call. The addresses stay null until load() has resolved them.
 */
#include "CommissionModule.h"

#include <QCoreApplication>
#include <QDir>

// The platform's file name of a loadable module: no "lib" prefix, the platform suffix.
QString CommissionModule::defaultFilePath()
{
#if defined(_WIN32)
    const QString suffix = QStringLiteral(".dll");
#else
    const QString suffix = QStringLiteral(".so");
#endif
    // applicationDirPath() needs the application object, so create that before a CommissionModule
    // with the default path.
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QLatin1String(moduleFileBaseName) + suffix);
}

CommissionModule::CommissionModule(const QString& filePath) : m_library(filePath) {}

bool CommissionModule::load()
{
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return false;
    }
    m_summary = reinterpret_cast<OpenReportExport>(m_library.resolve(summaryReportExportName));
    m_detail = reinterpret_cast<OpenReportExport>(m_library.resolve(detailReportExportName));
    m_dialogs =
        reinterpret_cast<OpenDialogExport>(m_library.resolve(referenceHostDialogExportName));
    m_statement =
        reinterpret_cast<OpenStatementExport>(m_library.resolve(referenceHostStatementExportName));
    // resolve() gives null for a name that is not exported. One report is enough to go on; the
    // dialog and statement exports may both be missing without failing the load.
    if (m_summary == nullptr && m_detail == nullptr) {
        m_error = QStringLiteral("%1 exports neither %2 nor %3")
                      .arg(m_library.fileName(), QLatin1String(summaryReportExportName),
                           QLatin1String(detailReportExportName));
        return false;
    }
    return true;
}

OpenReportExport CommissionModule::entry(ReportKind kind) const
{
    return kind == ReportKind::Summary ? m_summary : m_detail;
}
