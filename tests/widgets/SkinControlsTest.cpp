/*
 * Checks the theme reader and the controls that take their look from it, then the number edit, the
 * framed form, the date picker, the modal runner and the data source. A theme is parsed from text
 * into named colours, fonts, metrics and a style sheet, and a control takes that sheet as its own.
 * The modal tests answer dialogs through scoped responders that stack, so the innermost one alive
 * takes the call. Most tests build their controls from scratch, but the responders and the
 * installed Chinese interface act beyond a single object.
 */
#include "platform/db/DataSet.h"
#include "platform/widgets/ChineseInterface.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SkinTheme.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiNumberEdit.h"
#include "platform/widgets/TsuiPageControl.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(SkinTheme, ShippedThemesLoadFromTheLibrary)
{
    for (const QString& path :
         {widgets::SkinTheme::defaultThemePath(), widgets::SkinTheme::embeddedThemePath()}) {
        const widgets::SkinTheme theme = widgets::SkinTheme::fromFile(path);
        EXPECT_TRUE(theme.hasColor(QStringLiteral("titleBar"))) << path.toStdString();
        EXPECT_EQ(theme.metric(QStringLiteral("titleHeight")), 26);
        // References are written @name or @{name}, so an "@" left in the finished sheet would be
        // one that was never replaced.
        EXPECT_FALSE(theme.styleSheet().contains(QLatin1Char('@')))
            << "every reference is expanded in " << path.toStdString();
    }
    EXPECT_NE(
        widgets::SkinTheme::builtIn(widgets::UIStyle::DeepBlue).color(QStringLiteral("titleBar")),
        widgets::SkinTheme::defaultTheme().color(QStringLiteral("titleBar")));
}

TEST(SkinTheme, ExpandsNamedValuesIntoTheSheet)
{
    // Here @face becomes #102030 and @{radius}px becomes 4px. The braces show where the name ends;
    // without them the px would run on into it.
    const widgets::SkinTheme theme = widgets::SkinTheme::fromText(
        QStringLiteral("@name 测试;\n@color face #102030;\n@metric radius 4;\n"
                       "@font title \"宋体\" 14 bold;\n"
                       "TsuiButton { background: @face; border-radius: @{radius}px; }\n"),
        QStringLiteral("test"));
    EXPECT_EQ(theme.name(), QStringLiteral("测试"));
    EXPECT_EQ(theme.color(QStringLiteral("face")), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(theme.font(QStringLiteral("title")).pixelSize(), 14);
    EXPECT_TRUE(theme.font(QStringLiteral("title")).bold());
    EXPECT_TRUE(
        theme.styleSheet().contains(QStringLiteral("background: #102030; border-radius: 4px;")));
    // A colour that was not declared yields the fallback passed in.
    EXPECT_EQ(theme.color(QStringLiteral("missing"), Qt::red), QColor(Qt::red));
}

TEST(SkinTheme, MalformedFilesNameTheirLine)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"@color face nocolour;", "test:1"},
        {"\n@metric size big;", "test:2"},
        {"@font f Arial 12;", "test:1"},
        {"@shade x 1;", "unknown declaration"},
        {"TsuiButton {\n color: red;\nTsuiEdit { color: red; }", "test:1: \"{\" is never"},
        {"/* { */\nTsuiButton { }\n}", "test:3: \"}\" without"},
        {"@color a #ffffff;\nTsuiButton { color: @b; }", "test:2: \"@b\" is not declared"}};
    for (const auto& c : cases) {
        // A plain try block instead of EXPECT_THROW, because the message has to be looked at as
        // well. A text that parses without an exception reaches ADD_FAILURE.
        try {
            widgets::SkinTheme::fromText(QString::fromUtf8(c.text), QStringLiteral("test"));
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(widgets::SkinTheme::fromFile(QStringLiteral("/no/such.theme")),
                 std::runtime_error);
}

// Two themes give the same look only when everything a control reads of them is the
// same: the sheet, and the colours, fonts and metrics it paints with itself.
TEST(SkinTheme, SameLookComparesEverythingAControlReads)
{
    const auto theme = [](const char* text) {
        return widgets::SkinTheme::fromText(QString::fromUtf8(text), QStringLiteral("test"));
    };
    // Each variant below differs from this text in one thing only: a colour's last digit, bold
    // type, a metric or a sheet rule. If sameLook skipped one of them, exactly that case would
    // fail. The first case is the same text parsed again, so equal contents must be enough.
    const char* base = "@name 测试;\n@color titleBar #102030;\n@font caption \"宋体\" 12;\n"
                       "@metric titleHeight 26;\nTsuiButton { color: red; }\n";
    const widgets::SkinTheme reference = theme(base);
    const struct
    {
        const char* text;
        bool same;
    } cases[] = {
        {base, true},
        {"@name 测试;\n@color titleBar #102031;\n@font caption \"宋体\" 12;\n"
         "@metric titleHeight 26;\nTsuiButton { color: red; }\n",
         false},
        {"@name 测试;\n@color titleBar #102030;\n@font caption \"宋体\" 12 bold;\n"
         "@metric titleHeight 26;\nTsuiButton { color: red; }\n",
         false},
        {"@name 测试;\n@color titleBar #102030;\n@font caption \"宋体\" 12;\n"
         "@metric titleHeight 28;\nTsuiButton { color: red; }\n",
         false},
        {"@name 测试;\n@color titleBar #102030;\n@font caption \"宋体\" 12;\n"
         "@metric titleHeight 26;\nTsuiButton { color: blue; }\n",
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(theme(c.text).sameLook(reference), c.same) << c.text;
}

// A control given a theme of another look takes it; given the same look again (another
// object read from the same text) it keeps what it shows.
TEST(Skinnable, TakesEachNewLook)
{
    const auto theme = [](const char* sheet) {
        return widgets::SkinTheme::fromText(QString::fromUtf8(sheet), QStringLiteral("test"));
    };
    // The themes are handed over by address and declared before the button, so they outlive it.
    const widgets::SkinTheme red = theme("TsuiButton { color: red; }");
    const widgets::SkinTheme blue = theme("TsuiButton { color: blue; }");
    const widgets::SkinTheme redAgain = theme("TsuiButton { color: red; }");
    TsuiButton button;
    EXPECT_EQ(button.styleSheet(), widgets::SkinTheme::defaultTheme().styleSheet());
    button.setFileTheme(&red);
    EXPECT_EQ(button.styleSheet(), red.styleSheet());
    button.setFileTheme(&blue);
    EXPECT_EQ(button.styleSheet(), blue.styleSheet());
    button.setFileTheme(&redAgain);
    EXPECT_EQ(button.styleSheet(), red.styleSheet());
    button.setUIStyle(widgets::UIStyle::WinXP);
    EXPECT_EQ(button.styleSheet(), widgets::SkinTheme::builtIn(widgets::UIStyle::WinXP).styleSheet());
    // The theme is taken in while the built-in style hides it: going back to FromThemeFile below
    // shows blue, not the red set before.
    button.setFileTheme(&blue);
    EXPECT_EQ(button.styleSheet(), widgets::SkinTheme::builtIn(widgets::UIStyle::WinXP).styleSheet())
        << "a style other than the theme file's keeps its built-in look";
    button.setUIStyle(widgets::UIStyle::FromThemeFile);
    EXPECT_EQ(button.styleSheet(), blue.styleSheet());
}

TEST(TsuiButton, AWithdrawnRightOutlastsEveryEnabling)
{
    QWidget parent;
    auto* button = new TsuiButton(QStringLiteral("查询"), &parent);
    QSignalSpy clicks(button, &QPushButton::clicked);
    // Withdraws the right. From here on, enabling the button is only remembered.
    button->SetCheckEnabled(false);

    // Three ways to enable a widget: on the button itself, through a QWidget pointer, which
    // bypasses any setEnabled the button class declares because QWidget's is not virtual, and
    // through the parent, since Qt enables children again along with it.
    const std::function<void()> enablings[] = {
        [button] { button->setEnabled(true); },
        [button] { static_cast<QWidget*>(button)->setEnabled(true); },
        [&parent] {
            parent.setEnabled(false);
            parent.setEnabled(true);
        },
    };
    for (const auto& enable : enablings) {
        enable();
        EXPECT_FALSE(button->isEnabled());
    }
    // Tries both the call and a real mouse click, as neither may emit clicked.
    button->click();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);

    button->SetCheckEnabled(true);
    EXPECT_TRUE(button->isEnabled()) << "the last enabling asked for comes back";
    // The reverse case: the last request was to disable, so giving the right back must not enable
    // the button.
    button->setEnabled(false);
    button->SetCheckEnabled(false);
    button->SetCheckEnabled(true);
    EXPECT_FALSE(button->isEnabled());
}

TEST(TsuiNumberEdit, TypingFollowsTheMask)
{
    // Decimals beyond the mask are dropped, not rounded: 12.345 stays at 12.34. The minus sign is
    // ignored. With the mask "0" the point is refused but the digits go on, so 7.5 becomes 75.
    const struct
    {
        const char* mask;
        const char* typed;
        const char* shown;
    } cases[] = {{"0.00", "12.345", "12.34"},
                 {"0.00", "-5", "5"},
                 {"0", "7.5", "75"},
                 {"0.0000", "0.12345", "0.1234"}};
    for (const auto& c : cases) {
        TsuiNumberEdit edit;
        edit.setMask(QString::fromLatin1(c.mask));
        // Empties the edit so that the typed keys make up the whole text.
        edit.clear();
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.mask << " " << c.typed;
    }
    TsuiNumberEdit edit;
    edit.setText(QStringLiteral("0"));
    EXPECT_EQ(edit.text(), QStringLiteral("0")) << "set text is not reformatted";
    // A refused mask must leave the old one in force, here the "0.00" the edit started with.
    EXPECT_THROW(edit.setMask(QStringLiteral("0.0x")), std::invalid_argument);
    EXPECT_EQ(edit.mask(), QStringLiteral("0.00"));
    // A lone point is no number, and the value reads as 0 instead of failing.
    edit.setText(QStringLiteral("."));
    EXPECT_EQ(edit.value(), 0.0);
}

TEST(TsuiForm, FollowsItsFormAndHidesItsTitleBar)
{
    QWidget form;
    form.resize(632, 443);
    auto* frame = new TsuiForm(&form);
    // The title is set after the frame was made, so the caption has to follow the form and not
    // just copy it once.
    form.setWindowTitle(QStringLiteral("销售经理业绩设置"));
    form.show();
    EXPECT_EQ(frame->geometry(), form.rect());
    EXPECT_EQ(frame->caption(), QStringLiteral("销售经理业绩设置"));
    // The 1 is the frame's border: the client area starts below the border and the title bar. With
    // both taken away it fills the whole form.
    EXPECT_EQ(frame->clientArea()->geometry().top(), 1 + frame->titleBarHeight());

    form.resize(800, 500);
    EXPECT_EQ(frame->geometry(), form.rect());

    frame->setTitleBarVisible(false);
    frame->setBorderWidth(0);
    EXPECT_EQ(frame->clientArea()->geometry(), form.rect());
    EXPECT_FALSE(frame->closeButton()->isVisible());
}

TEST(TsuiForm, CloseButtonClosesTheWindow)
{
    QWidget form;
    form.resize(300, 200);
    auto* frame = new TsuiForm(&form);
    form.show();
    // Stops here if the button is hidden, because a click on it would then prove nothing.
    ASSERT_TRUE(frame->closeButton()->isVisible());
    QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

TEST(TsuiPageControl, HidesItsTabs)
{
    TsuiPageControl pages;
    pages.addTab(new QWidget, QStringLiteral("工作区"));
    // Shown first, because the tab bar of a hidden control is never visible and the check would
    // pass for the wrong reason.
    pages.show();
    pages.setTabsVisible(false);
    EXPECT_FALSE(pages.tabBar()->isVisible());
}

TEST(DatePicker, ShowsTheChineseDateFormat)
{
    widgets::DatePicker picker;
    picker.setDate(QDate(2026, 3, 5));
    EXPECT_EQ(picker.text(), QStringLiteral("2026年03月05日"));
}

TEST(ModalRunner, TheResponderAnswersWithoutAnEventLoop)
{
    QDialog dialog;
    int outerCalls = 0;
    int calls = 0;
    // Two responders are alive inside the block below, and the inner one answers with 6. After the
    // block only this one is left, and it answers with 3.
    widgets::ScopedModalResponder outer([&](QDialog& shown) {
        ++outerCalls;
        shown.done(3);
    });
    {
        widgets::ScopedModalResponder responder([&](QDialog& shown) {
            ++calls;
            // The dialog is already on screen when the responder gets it, so a responder can read
            // what the user would see.
            EXPECT_TRUE(shown.isVisible());
            shown.done(6);
        });
        EXPECT_EQ(widgets::ModalRunner::exec(dialog), 6);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(widgets::ModalRunner::exec(dialog), 3) << "the scope restored the previous responder";
    EXPECT_EQ(outerCalls, 1);

    // This responder does nothing, so exec itself has to close the dialog, with 0, the value of
    // QDialog::Rejected.
    widgets::ScopedModalResponder idle([](QDialog&) {});
    EXPECT_EQ(widgets::ModalRunner::exec(dialog), 0) << "a dialog left open is rejected";
    EXPECT_FALSE(dialog.isVisible());
}

// Outside a responder of its own, a test that meets a dialog fails at once with the
// dialog's texts instead of waiting for a click (the test main installs that).
TEST(ModalRunner, ADialogNoTestAnswersFailsTheTestWithWhatItSays)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("信息提示"));
    new QLabel(QStringLiteral("请先设置该人员的提成比例！"), &dialog);
    // Passes only if exec reports exactly one non-fatal failure whose message contains the window
    // title and the label text, joined by a bar.
    EXPECT_NONFATAL_FAILURE(widgets::ModalRunner::exec(dialog),
                            "信息提示 | 请先设置该人员的提成比例！");
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DataSource, ReportsEveryChangeABoundControlShows)
{
    db::DataSet data;
    widgets::DataSource source(&data);
    QSignalSpy changes(&source, &widgets::DataSource::dataChange);
    // Opening both fills the data set and puts it on its first row; the source must merge that
    // into one signal. Later counts are relative to this one.
    data.open({{QStringLiteral("ID"), db::FieldType::Integer}}, {{1}, {2}});
    const int afterOpen = int(changes.count());
    EXPECT_EQ(afterOpen, 1) << "opening on the first row is one change";
    data.next();
    EXPECT_EQ(changes.count(), afterOpen + 1);
    // After next the current row is 1, so a bound control shows nothing of row 0 and needs no
    // signal.
    data.setValue(0, 0, 5); // not the current row
    EXPECT_EQ(changes.count(), afterOpen + 1);
    data.setValue(1, 0, 6);
    EXPECT_EQ(changes.count(), afterOpen + 2);
    // A disabled source stays silent even when the current row moves.
    source.setEnabled(false);
    data.first();
    EXPECT_EQ(changes.count(), afterOpen + 2);
}

} // namespace

// The calendar as it drops down, in the host's Chinese: every row of days, the last one
// too, has room for its text.
TEST(DatePicker, TheDroppedDownCalendarFitsItsLastRow)
{
    widgets::installChineseInterface();
    widgets::DatePicker picker;
    picker.setDate(QDate(2026, 3, 5));
    picker.resize(140, 24);
    picker.show();
    // The click opens a popup, which needs the picker's window on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // Eight pixels from the right edge, where the drop-down arrow is.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(picker.width() - 8, picker.height() / 2));
    QCalendarWidget* calendar = picker.calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    // QCalendarWidget draws its days in an inner table view, which is found here by type.
    const auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    const int rows = days->model()->rowCount();
    // The last row in viewport coordinates. It must lie wholly inside the viewport, be tall enough
    // for the text plus 6 pixels, and end above the popup window's lower edge. The last check is
    // needed because a viewport can itself reach beyond a window that is too short.
    const QRect lastRow(0, days->rowViewportPosition(rows - 1), days->viewport()->width(),
                        days->rowHeight(rows - 1));
    EXPECT_TRUE(days->viewport()->rect().contains(lastRow));
    EXPECT_GE(lastRow.height(), days->fontMetrics().height() + 6);
    const QPoint bottom = days->viewport()->mapTo(calendar->window(), lastRow.bottomLeft());
    EXPECT_LT(bottom.y(), calendar->window()->height());
}
