/*
 * Reads the host's command line into HostOptions. parse() declares the options, copies and
 * converts their values, then checks which of them may stand together and fills in the report that
 * others imply. The first problem ends it with no options and a text in `error`. The order of the
 * last checks matters, since the default report depends on what the earlier ones have set.
 */
#include "HostOptions.h"

#include "HostDefaults.h"

#include <QCommandLineParser>

namespace {

// None for text that is not a whole decimal number or does not fit an int, so a caller can tell a
// given 0 from bad input.
std::optional<int> parseInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "WIDTHxHEIGHT" in pixels, each at least 200.
std::optional<QSize> parseSize(const QString& text)
{
    // Only a small x separates the numbers: "1280x800" gives two parts, "1280X800" one, which is
    // refused. "1280x" gives an empty second part, which parseInt turns down.
    const QStringList parts = text.split(u'x');
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<int> width = parseInt(parts[0]);
    const std::optional<int> height = parseInt(parts[1]);
    // The two presence tests come first, as the values may be read only when both are there.
    if (!width || !height || *width < 200 || *height < 200)
        return std::nullopt;
    return QSize(*width, *height);
}

// The match is exact, capitals included.
std::optional<ReportKind> parseReport(const QString& text)
{
    if (text == QLatin1String("summary"))
        return ReportKind::Summary;
    if (text == QLatin1String("detail"))
        return ReportKind::Detail;
    return std::nullopt;
}

} // namespace

// The first argument is taken as the program's name and skipped, as QCommandLineParser expects.
// Help also comes back as no options with its text in `error`, so an empty result does not always
// mean a mistake.
std::optional<HostOptions> HostOptions::parse(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reference point-of-sale host that loads the commission module."));
    parser.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("libpq connection string of the venue database."),
                                QStringLiteral("CONNINFO"), QLatin1String(demoDatabaseUrl));
    const QCommandLineOption staff(QStringLiteral("staff"),
                                   QStringLiteral("Log in as this staff member (no choice)."),
                                   QStringLiteral("ID"));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Open this report at start: summary or detail."),
                                    QStringLiteral("KIND"));
    const QCommandLineOption open(
        QStringLiteral("open"),
        QStringLiteral(
            "Open this dialog of the module at start: deduction, items, rates or uploads."),
        QStringLiteral("NAME"));
    // The defaults of --size, --days and --app-tag are texts that go through the same conversion
    // as given values, so they must stay valid for it.
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Size of the host window in pixels."),
                                  QStringLiteral("WIDTHxHEIGHT"), QStringLiteral("1280x800"));
    const QCommandLineOption click(
        QStringLiteral("click"),
        QStringLiteral("Press the report's (or the dialog's) button of this component name once "
                       "it is shown (several in the order given)."),
        QStringLiteral("NAME"));
    const QCommandLineOption traceFirst(
        QStringLiteral("trace-first"),
        QStringLiteral("Open the commission trace (提成追溯) of the detail report's first row, "
                       "after the press of --click."));
    const QCommandLineOption statement(
        QStringLiteral("statement"),
        QStringLiteral("Open the commission statement (提成对账单) of this sales manager."),
        QStringLiteral("STAFFID"));
    const QCommandLineOption days(
        QStringLiteral("days"),
        QStringLiteral("The statement's business days: the last N up to the day before the "
                       "business day (1, the reports' preset, unless given)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption pdf(
        QStringLiteral("pdf"),
        QStringLiteral("Write the statement of --statement into this PDF file (before the "
                       "picture of --screenshot, if one is asked for)."),
        QStringLiteral("FILE"));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Render the window to this PNG file once the report is shown, then exit."),
        QStringLiteral("FILE"));
    const QCommandLineOption appTag(QStringLiteral("app-tag"),
                                    QStringLiteral("Tag of the calling application (AppTag)."),
                                    QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption funcList(
        QStringLiteral("func-list"),
        QStringLiteral("Ask the module to append its function keys to func.txt."));
    const QCommandLineOption history(
        QStringLiteral("history"),
        QStringLiteral("Work on the history database (with app tag 8 or 33)."));
    const QCommandLineOption historyDb(
        QStringLiteral("history-db"),
        QStringLiteral("libpq connection string of the history database."),
        QStringLiteral("CONNINFO"));
    const QCommandLineOption theme(QStringLiteral("theme"),
                                   QStringLiteral("Skin theme file of controls and dialogs."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption embeddedTheme(
        QStringLiteral("embedded-theme"),
        QStringLiteral("Skin theme file of the frame of embedded reports."),
        QStringLiteral("FILE"));
    // An option left out of this list would be reported as unknown by parse().
    parser.addOptions({db, staff, report, open, size, click, traceFirst, statement, days, pdf,
                       screenshot, appTag, funcList, history, historyDb, theme, embeddedTheme});
    // parse() rather than process(), which would print the message and end the program by itself.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    // parse() only records --help, so the answer to it is made here, before any value is checked.
    if (parser.isSet(QStringLiteral("help"))) {
        error = parser.helpText();
        return std::nullopt;
    }

    // An option not given yields its default or else an empty text, and an empty list from
    // values(). That is how the checks below see that no dialog, button or picture was asked for.
    HostOptions options;
    options.connectionString = parser.value(db);
    options.openDialog = parser.value(open);
    // values() keeps every --click in the order given, where value() would return only the last.
    options.clickButtons = parser.values(click);
    options.traceFirst = parser.isSet(traceFirst);
    options.screenshotFile = parser.value(screenshot);
    options.themeFile = parser.value(theme);
    options.embeddedThemeFile = parser.value(embeddedTheme);
    options.funcList = parser.isSet(funcList);
    options.history = parser.isSet(history);
    options.historyConnectionString = parser.value(historyDb);
    // Without --staff the id stays unset, which differs from an id of 0: the test below asks
    // whether there is a number, not whether it is zero.
    if (parser.isSet(staff)) {
        options.staffId = parseInt(parser.value(staff));
        if (!options.staffId) {
            error = QStringLiteral("--staff takes a staff id, not \"%1\"").arg(parser.value(staff));
            return std::nullopt;
        }
    }
    if (parser.isSet(report)) {
        options.report = parseReport(parser.value(report));
        if (!options.report) {
            error = QStringLiteral("--report takes summary or detail, not \"%1\"")
                        .arg(parser.value(report));
            return std::nullopt;
        }
    }
    const std::optional<int> tag = parseInt(parser.value(appTag));
    if (!tag) {
        error = QStringLiteral("--app-tag takes a number, not \"%1\"").arg(parser.value(appTag));
        return std::nullopt;
    }
    options.appTag = *tag;
    const std::optional<QSize> windowSize = parseSize(parser.value(size));
    if (!windowSize) {
        error = QStringLiteral("--size takes WIDTHxHEIGHT, not \"%1\"").arg(parser.value(size));
        return std::nullopt;
    }
    options.windowSize = *windowSize;
    if (parser.isSet(statement)) {
        options.statementStaffId = parseInt(parser.value(statement));
        if (!options.statementStaffId) {
            error = QStringLiteral("--statement takes a staff id, not \"%1\"")
                        .arg(parser.value(statement));
            return std::nullopt;
        }
        // A statement stands alone, but --click and --screenshot may still go with it.
        if (options.report || !options.openDialog.isEmpty() || options.traceFirst) {
            error = QStringLiteral("--statement opens the statement alone, without --report, "
                                   "--open or --trace-first");
            return std::nullopt;
        }
    }
    const std::optional<int> statementDays = parseInt(parser.value(days));
    // Checked even without --statement, where the default of 1 passes. For example, 366 is
    // accepted, while 0 and 367 are refused.
    if (!statementDays || *statementDays < 1 || *statementDays > 366) {
        error = QStringLiteral("--days takes a number of days from 1 to 366, not \"%1\"")
                    .arg(parser.value(days));
        return std::nullopt;
    }
    options.statementDays = *statementDays;
    options.pdfFile = parser.value(pdf);
    // isSet() looks at what was typed, not at the default, so the preset of --days does not set
    // this off. Testing the value instead would refuse every start without --statement.
    if ((parser.isSet(days) || parser.isSet(pdf)) && !options.statementStaffId) {
        error = QStringLiteral("--days and --pdf belong to --statement");
        return std::nullopt;
    }
    // The trace is opened from the detail report.
    if (options.traceFirst) {
        // No report named counts as the detail report, so --trace-first alone is accepted and
        // picks it below; only an explicit summary or a dialog is refused.
        if (options.report.value_or(ReportKind::Detail) != ReportKind::Detail ||
            !options.openDialog.isEmpty()) {
            error = QStringLiteral("--trace-first opens the trace from the detail report only");
            return std::nullopt;
        }
        options.report = ReportKind::Detail;
    }
    // A button to press or a picture to take needs a report or a dialog: the summary
    // unless named.
    if ((!options.clickButtons.isEmpty() || !options.screenshotFile.isEmpty()) && !options.report &&
        options.openDialog.isEmpty() && !options.statementStaffId)
        options.report = ReportKind::Summary;
    return options;
}
