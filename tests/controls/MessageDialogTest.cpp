/*
 * Checks the message dialog by running it modally and answering it from inside. ShowModal does not
 * return before the dialog closes, so each modal test first sets up a ScopedModalResponder, whose
 * function receives the shown dialog and clicks or types; the test then compares the returned
 * number. The last test shows the dialog without a modal loop and inspects its parts.
 */
#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"

#include <QKeySequence>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A yes/no question as the library asks it.
void makeQuestion(TZorvanMessageDialog& dialog)
{
    // Buttons are numbered from 1 and found as btn1 and btn2. No comes first with result 7, yes
    // second with 6.
    dialog.setTitle(QStringLiteral("信息提示"));
    dialog.setMessageText(QStringLiteral("确定要审核吗？"));
    dialog.setButtonCount(2);
    dialog.setButtonCaption(1, QStringLiteral("否(&N)"));
    dialog.setButtonResult(1, 7);
    dialog.setButtonCaption(2, QStringLiteral("是(&Y)"));
    dialog.setButtonResult(2, 6);
}

TEST(MessageDialog, ReturnsTheResultOfThePressedButton)
{
    for (const auto& [name, expected] : {std::pair{"btn1", 7}, std::pair{"btn2", 6}}) {
        TZorvanMessageDialog dialog;
        makeQuestion(dialog);
        // Filled by the responder; exactly one entry at the end shows that it ran once and saw the
        // text.
        QStringList seen;
        widgets::ScopedModalResponder responder([&](QDialog& shown) {
            seen << shown.findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
            QTest::mouseClick(shown.findChild<TsuiButton*>(QLatin1String(name)), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.ShowModal(), expected) << name;
        EXPECT_EQ(seen, QStringList{QStringLiteral("确定要审核吗？")});
        EXPECT_FALSE(dialog.isVisible());
    }
}

// At the counter the question is answered from the keyboard: the underlined letter alone
// presses its button; a letter no button carries, or a chord, leaves the question open.
TEST(MessageDialog, AButtonsUnderlinedLetterAnswersTheQuestion)
{
    // An expected -1 means that the key must leave the question open.
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    const Case cases[] = {
        {Qt::Key_N, Qt::NoModifier, 7},       {Qt::Key_Y, Qt::NoModifier, 6},
        {Qt::Key_Y, Qt::ShiftModifier, 6},    {Qt::Key_Q, Qt::NoModifier, -1},
        {Qt::Key_Y, Qt::ControlModifier, -1},
    };
    for (const Case& c : cases) {
        TZorvanMessageDialog dialog;
        makeQuestion(dialog);
        widgets::ScopedModalResponder responder([&](QDialog& shown) {
            QTest::keyClick(&shown, c.key, c.modifiers);
            // A question still open would keep ShowModal waiting for ever. It is closed with -1, a
            // result neither button carries.
            if (shown.isVisible())
                shown.done(-1);
        });
        EXPECT_EQ(dialog.ShowModal(), c.expected)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

TEST(MessageDialog, ClosingTheWindowReturnsZero)
{
    TZorvanMessageDialog dialog;
    makeQuestion(dialog);
    widgets::ScopedModalResponder responder([](QDialog& shown) {
        QTest::mouseClick(shown.findChild<QToolButton*>(QStringLiteral("closeButton")),
                          Qt::LeftButton);
    });
    // Zero differs from both 6 and 7, so a closed window cannot be taken for an answer.
    EXPECT_EQ(dialog.ShowModal(), 0);
}

TEST(MessageDialog, ShowsOnlyTheCountedButtonsAndTheTitleOnItsTitleBar)
{
    TZorvanMessageDialog dialog;
    makeQuestion(dialog);
    // The count is pulled into the range 1 to 3: 7 becomes 3 and 0 becomes 1. A button number
    // outside it, such as 4, throws instead.
    dialog.setButtonCount(7);
    EXPECT_EQ(dialog.buttonCount(), 3);
    dialog.setButtonCount(0);
    EXPECT_EQ(dialog.buttonCount(), 1);
    EXPECT_THROW(dialog.setButtonCaption(4, QStringLiteral("x")), std::out_of_range);

    dialog.setButtonCount(2);
    dialog.setDetailText(QStringLiteral("服务器返回的详细信息"));
    dialog.show();
    EXPECT_TRUE(dialog.button(1)->isVisible());
    EXPECT_TRUE(dialog.button(2)->isVisible());
    EXPECT_FALSE(dialog.button(3)->isVisible());
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("mmoDetail"))->isVisible());
    EXPECT_EQ(dialog.findChild<TsuiForm*>()->caption(), QStringLiteral("信息提示"));

    // With the flag set the detail text is hidden until btnDetail is pressed.
    dialog.setOptionFlag(true);
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("mmoDetail"))->isVisible());
    QTest::mouseClick(dialog.findChild<TsuiButton*>(QStringLiteral("btnDetail")), Qt::LeftButton);
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("mmoDetail"))->isVisible());
}

} // namespace
