#pragma once

#include "CommissionModule.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// The command line of commission-host.
struct HostOptions
{
    QString connectionString;
    std::optional<int> staffId;
    std::optional<ReportKind> report;
    QString openDialog; // a settings dialog of the module, by its name (deduction, ...)
    QStringList clickButtons; // pressed in this order once the report or dialog is shown
    bool traceFirst = false; // the trace of the detail report's first row, after the clicks
    std::optional<int> statementStaffId; // the commission statement of this sales manager
    int statementDays = 1;               // of the business days up to the day before today's
    QString pdfFile;                     // the statement written into this file
    QString screenshotFile;
    QString themeFile;         // empty: the library's default theme
    QString embeddedThemeFile; // empty: the library's theme of embedded forms
    int appTag = 1;
    QSize windowSize{1280, 800};
    bool funcList = false;
    bool history = false;
    QString historyConnectionString;

    // Parses the arguments; on a mistake returns none and sets `error`.
    static std::optional<HostOptions> parse(const QStringList& arguments, QString& error);
};
