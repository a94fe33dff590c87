#pragma once

// The detail report as the host opens it: a host window with its report panel, the
// record the host fills (with the host's skin themes, read from the library's theme
// files as the host reads them), and the plug-in's export that opens the report.

#include "CommissionModule.h"
#include "HostContextRecord.h"
#include "platform/widgets/SkinTheme.h"
#include "support/DetailReportCall.h"

#include <QWidget>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

struct ReportWindowHost
{
    widgets::SkinTheme theme;
    widgets::SkinTheme embeddedTheme;
    QWidget window;
    QWidget* panel = nullptr;
    HostContextRecord record;
    OpenReportExport openDetail = nullptr;

    ReportWindowHost(db::Connection& connection, CommissionModule& module, const QString& baseDir);
};

// A component of the report by its name; throws when it has none.
template <typename T> T* reportPart(QWidget* report, const char* name)
{
    T* found = report->findChild<T*>(QString::fromUtf8(name));
    if (found == nullptr)
        throw std::runtime_error(std::string("the detail report has no ") + name);
    return found;
}

// Opens the report, queries the days and paints the grid; the report is returned open.
std::unique_ptr<QWidget> openDetailOnDays(ReportWindowHost& host, const BusinessDays& days);
// The rows the report's grid shows.
int shownRows(QWidget* report);

} // namespace bench
