// What an operator meets first when starting the host: its help without a display, a
// login list of the staff who still work at the venue, in Chinese as the rest of the host,
// and no lines of Qt's own on the console of a picture run.
#include "HostRun.h"
#include "StaffChooser.h"
#include "platform/db/Connection.h"
#include "platform/widgets/ChineseInterface.h"
#include "platform/widgets/DatePicker.h"
#include "support/TestDatabase.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The child gets a copy of the environment without the display variables, because the suite itself
// may run with a display or a platform set. The help must then come out before any window system
// is needed.
TEST(HostStart, helpNeedsNoDisplay)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    host.setProcessEnvironment(environment);
    host.start(hostProgram(), {QStringLiteral("--help")});
    // An assertion, not an expectation: the exit code and output mean nothing while the process
    // still runs.
    ASSERT_TRUE(host.waitForFinished(30000));
    const QString output =
        QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
    EXPECT_EQ(host.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("--report <KIND>"))) << output.toStdString();
    // Every dialog that --open reaches is named in the help.
    const QString open = output.mid(output.indexOf(QStringLiteral("--open <NAME>")));
    // The search is cut off at --size, so a word such as items elsewhere in the help does not
    // count as naming the dialog.
    for (const char* dialog : {"deduction", "items", "rates", "uploads"})
        EXPECT_TRUE(
            open.left(open.indexOf(QStringLiteral("--size"))).contains(QLatin1String(dialog)))
            << dialog;
}

// The statement's options are answered before the window system starts: a mistake is
// named on the console and the host stops with status 2.
TEST(HostStart, mistakenStatementOptionsAreNamed)
{
    // Each case holds one mistake: an id that is no number, a zero day count, --pdf without the
    // statement it depends on, and a statement combined with a report. The named text is a part of
    // the message, so the rest of the wording may change.
    const struct
    {
        QStringList arguments;
        const char* named;
    } cases[] = {
        {{QStringLiteral("--statement"), QStringLiteral("zhang")}, "--statement takes a staff id"},
        {{QStringLiteral("--statement"), QStringLiteral("1001"), QStringLiteral("--days"),
          QStringLiteral("0")},
         "--days takes a number of days"},
        {{QStringLiteral("--pdf"), QStringLiteral("a.pdf")}, "belong to --statement"},
        {{QStringLiteral("--statement"), QStringLiteral("1001"), QStringLiteral("--report"),
          QStringLiteral("summary")},
         "opens the statement alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        QProcess host;
        host.start(hostProgram(), c.arguments);
        ASSERT_TRUE(host.waitForFinished(30000));
        const QString output =
            QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
        // Mistaken options end with 2, while the broken theme file further down ends with 1; a
        // script can tell the two apart.
        EXPECT_EQ(host.exitCode(), 2) << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromLatin1(c.named))) << output.toStdString();
    }
}

// The list and the lookup by id are checked with the same two people, since both must apply the
// same rule about who still works there.
TEST(HostStart, theLoginListOffersActiveStaffOnly)
{
    REQUIRE_TEST_DATABASE();
    db::Connection connection;
    connection.open(testsupport::suiteDatabase().connectionString());
    // 2005 has left the venue (status 1); 2004 still works there.
    QVector<int> ids;
    for (const StaffMember& member : StaffChooser::staffList(connection))
        ids.append(member.id);
    EXPECT_TRUE(ids.contains(2004));
    EXPECT_FALSE(ids.contains(2005));
    EXPECT_TRUE(StaffChooser::find(connection, 2004).has_value());
    EXPECT_FALSE(StaffChooser::find(connection, 2005).has_value());
}

TEST(HostStart, qtsOwnButtonsAndTheCalendarSpeakChinese)
{
    // The translations go in before any widget is built, so the buttons and the calendar are
    // created with Chinese texts. Without them the comparisons below could not hold, hence the
    // assertion.
    ASSERT_TRUE(widgets::installChineseInterface()) << "qt6-translations-l10n is missing";
    // The staff list is passed in directly, so this test needs no database.
    StaffChooser chooser({{1001, QStringLiteral("张伟")}});
    const auto* buttons = chooser.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // A button text may carry an & as its shortcut mark, which is not part of the word shown.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text().remove(u'&'), "确定");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), "取消");

    widgets::DatePicker picker;
    picker.setDate(QDate(2026, 3, 1));
    QCalendarWidget* calendar = picker.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().language(), QLocale::Chinese);
    // This is the object name Qt itself gives the month button inside QCalendarWidget; the widget
    // offers no public accessor for it.
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), "三月");
}

TEST(HostStart, aPictureRunPrintsNoLinesOfQtsOwn)
{
    REQUIRE_TEST_DATABASE();
    // The folder serves both as the host's data home and as the place of the picture, and is
    // deleted with everything in it when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("summary.png"));
    const HostRun run = runHostOffscreen({QStringLiteral("--report"), QStringLiteral("summary"),
                                          QStringLiteral("--screenshot"), file},
                                         dir.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.console.toStdString();
    // The output ends in a newline, and the empty part after it would fail the prefix check, so
    // empty parts are skipped. Standard output and standard error are both covered, as the run
    // joins them.
    for (const QString& line : run.console.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith(QStringLiteral("commission-host: "))) << line.toStdString();
    // Loading the file proves that it holds a readable picture, which its mere existence would
    // not.
    EXPECT_FALSE(QImage(file).isNull());
}

TEST(HostStart, aMalformedThemeFileStopsTheHostNamingTheFile)
{
    REQUIRE_TEST_DATABASE();
    QTemporaryDir dir;
    const QString theme = dir.filePath(QStringLiteral("broken.theme"));
    QFile file(theme);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("@color text #333333;\nTsuiButton { color: @text;\n");
    // Closing writes the buffered text to disk before the host process reads the file.
    file.close();
    const HostRun run = runHostOffscreen(
        {QStringLiteral("--staff"), QStringLiteral("1001"), QStringLiteral("--theme"), theme,
         QStringLiteral("--screenshot"), dir.filePath(QStringLiteral("never.png"))},
        dir.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.console.toStdString();
    EXPECT_TRUE(run.console.contains(theme + QStringLiteral(":2:"))) << run.console.toStdString();
    // No picture may exist afterwards: the host has to stop on the theme instead of drawing with a
    // part of it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("never.png"))));
}

} // namespace
