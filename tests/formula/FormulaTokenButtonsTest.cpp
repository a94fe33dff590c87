// The token buttons on a real formula area: created, named, measured and placed as the
// engine lays the row out, driven by a wired keypad, and dragged with the mouse.
#include "FormulaEditorFixture.h"

#include "formula/FormulaKeypad.h"
#include "formula/FormulaTokenButtons.h"
#include "platform/widgets/TsuiGroupBox.h"

#include <QFontMetrics>
#include <QTest>
#include <QWidget>

namespace {

// Members are destroyed in reverse order: the buttons go before the editor they were built on, the
// editor before the lists and messages it works with, and the form with its child widgets last.
class FormulaTokenButtonsTest : public ::testing::Test
{
protected:
    QWidget form;
    TsuiGroupBox* area = nullptr;
    FormulaKeypad keypad;
    FormulaTokenList tokens;
    TInputStateStack states;
    QStringList messages;
    std::unique_ptr<TFormulaTokenEditor> editor;
    std::unique_ptr<FormulaTokenButtons> buttons;

    void SetUp() override
    {
        QFont font(QStringList{"宋体", "WenQuanYi Zen Hei"});
        font.setPixelSize(14);
        form.setFont(font);
        form.resize(800, 600);
        area = new TsuiGroupBox(QStringLiteral("项目公式："), &form);
        area->setObjectName("sgrpbxFormularItemInfo");
        area->setGeometry(10, 10, 400, 300);

        FormulaEditorServices services;
        // The services must be complete before the editor is constructed from them. Widths are
        // measured with the form's font, set above, which is also what width() uses for the
        // expected values.
        FormulaTokenButtons::provideMeasurements(services, &form, area);
        services.showMessage = [this](const QString& message) { messages << message; };
        editor = std::make_unique<TFormulaTokenEditor>(tokens, states, services);
        buttons = std::make_unique<FormulaTokenButtons>(*editor, area);

        for (int digit = 0; digit < 10; ++digit)
            keypad.digits << key(QString::number(digit));
        keypad.point = key(".");
        keypad.add = key("+");
        keypad.sub = key("-");
        keypad.mul = key("*");
        keypad.div = key("/");
        keypad.leftBracket = key("(");
        keypad.rightBracket = key(")");
        keypad.del = key("←");
        wireFormulaKeypad(keypad, *editor);
        form.show();
    }

    QPushButton* key(const QString& caption)
    {
        auto* button = new QPushButton(caption, &form);
        // The column repeats after eight children, so keys may overlap; click() sends its events
        // straight to the button it has found, so that does no harm.
        button->setGeometry(450 + 40 * (form.children().size() % 8), 400, 38, 38);
        return button;
    }

    // Takes keys separated by spaces. A part such as "[A]" is no key but a double click on item A,
    // with the brackets cut off; any other part must match a key's caption exactly.
    void click(const QString& keys)
    {
        for (const QString& k : keys.split(u' ', Qt::SkipEmptyParts)) {
            if (k.startsWith(u'[')) {
                editor->dbgrdhSysDefineItemsDblClick(k.mid(1, k.size() - 2));
                continue;
            }
            // findChildren also descends into the formula area, so the parent is compared to
            // accept only the keys that lie directly on the form.
            const QList<QPushButton*> all = form.findChildren<QPushButton*>();
            auto match = std::find_if(all.begin(), all.end(), [&](QPushButton* b) {
                return b->parent() == &form && b->text() == k;
            });
            ASSERT_NE(match, all.end()) << u8(k);
            QTest::mouseClick(*match, Qt::LeftButton);
        }
    }

    // Looks buttons up by object name and gives null when there is none, which the deletion test
    // relies on.
    TsuiButton* tokenButton(const QString& name) const
    {
        return area->findChild<TsuiButton*>(name);
    }

    // Buttons on the area from left to right and top to bottom.
    QStringList buttonTexts() const
    {
        QList<TsuiButton*> all = area->findChildren<TsuiButton*>();
        // Sorts by what is seen on the area, y before x, and not by creation, so a button that was
        // dragged appears at its new place.
        std::sort(all.begin(), all.end(), [](QWidget* a, QWidget* b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList texts;
        for (TsuiButton* b : all)
            texts << b->text();
        return texts;
    }

    // Grabs the button at (3, 3), moves the mouse by `by` and lets go.
    static void drag(QWidget* button, QPoint by)
    {
        // Positions are in the button's own coordinates. Once the button has followed the move,
        // the pointer is over `grab` again, so the release uses that point and not grab + by.
        const QPoint grab(3, 3);
        QTest::mousePress(button, Qt::LeftButton, {}, grab);
        QTest::mouseMove(button, grab + by);
        QTest::mouseRelease(button, Qt::LeftButton, {}, grab);
    }

    // The caption's width in the form's font, and no narrower than a finger.
    int width(const QString& caption) const
    {
        return std::max(QFontMetrics(form.font()).horizontalAdvance(caption), 30);
    }
};

TEST_F(FormulaTokenButtonsTest, KeysMakeNamedButtonsMeasuredWithTheFormsFontAndAFingerWide)
{
    // The keys "0 . 0 5" grow one token, so the number is the third button and not the third of
    // six.
    click("[A] * 0 . 0 5");
    TsuiButton* item = tokenButton("SuiBtton0");
    TsuiButton* times = tokenButton("SuiBtton1");
    TsuiButton* number = tokenButton("SuiBtton2");
    ASSERT_TRUE(item && times && number);
    EXPECT_EQ(item->parent(), area);
    EXPECT_EQ(u8(number->text()), " 0.05 ");
    EXPECT_EQ(item->geometry(), QRect(5, 20, width("[A]"), 50));
    // Each button starts one pixel after the end of the one before it.
    EXPECT_EQ(times->geometry(), QRect(5 + width("[A]") + 1, 20, width(" * "), 50));
    EXPECT_EQ(number->width(), width(" 0.05 "));
    EXPECT_EQ(u8(editor->displayText()), "[A] *  0.05 ");
}

TEST_F(FormulaTokenButtonsTest, TokenButtonsTakeTheHostsTheme)
{
    const widgets::SkinTheme& theme = widgets::SkinTheme::builtIn(widgets::UIStyle::DeepBlue);
    // Set before the key press, because the test is about a button created afterwards.
    buttons->setTheme(&theme);
    click("1");
    TsuiButton* button = tokenButton("SuiBtton0");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->fileTheme(), &theme);
    EXPECT_EQ(button->uiStyle(), widgets::UIStyle::FromThemeFile);
}

TEST_F(FormulaTokenButtonsTest, RefusedKeysShowTheirMessage)
{
    // The operator is refused on an empty row and the bracket directly after an item, one message
    // each; [A] in between is accepted and is the only button left.
    click("+ [A] (");
    EXPECT_EQ(u8(messages), u8(QStringList{"请先选择参与计算的项目或数值！", "请输入运算符！"}));
    EXPECT_EQ(u8(buttonTexts()), u8(QStringList{"[A]"}));
}

TEST_F(FormulaTokenButtonsTest, TheDeleteKeyTakesTheLastButtonAway)
{
    click("[A] + 1 2");
    // One press removes the whole number " 12 ", not just its last digit.
    click("←");
    EXPECT_EQ(tokenButton("SuiBtton2"), nullptr);
    EXPECT_EQ(u8(buttonTexts()), u8(QStringList{"[A]", " + "}));
    click("← ←");
    EXPECT_TRUE(area->findChildren<TsuiButton*>().isEmpty());
    // Once the row is empty the numbering of names starts again at 0.
    click("7");
    EXPECT_NE(tokenButton("SuiBtton0"), nullptr);
}

TEST_F(FormulaTokenButtonsTest, ARowThatNoLongerFitsWrapsOnTheArea)
{
    while (tokens.count() < 40)
        click("[A] +");
    int rows = 0;
    // No button has a top of -1, so the first token also counts as the start of a row. Tops then
    // run 20, 90, 160 and so on, each row beginning at 5.
    int lastTop = -1;
    for (int i = 0; i < tokens.count(); ++i) {
        const QRect g = buttons->buttonOf(tokens.at(i))->geometry();
        EXPECT_LE(g.x() + g.width(), area->x() + area->width());
        if (g.y() != lastTop) {
            ++rows;
            EXPECT_EQ(g.x(), 5);
            EXPECT_EQ(g.y(), 20 + 70 * (rows - 1));
            lastTop = g.y();
        }
    }
    EXPECT_GT(rows, 1);
}

TEST_F(FormulaTokenButtonsTest, TheLastButtonDroppedOnTheFirstBecomesTheSecond)
{
    click("[A] + [B]");
    TsuiButton* first = tokenButton("SuiBtton0");
    TsuiButton* last = tokenButton("SuiBtton2");
    // The difference of the two positions takes the corner of [B] to (9, 25), strictly inside the
    // first button.
    drag(last, first->pos() + QPoint(4, 5) - last->pos());

    EXPECT_EQ(u8(buttonTexts()), u8(QStringList{"[A]", "[B]", " + "}));
    // The same widget is moved and keeps its name SuiBtton2, although its token is now the second
    // in the row.
    EXPECT_EQ(last->geometry(), QRect(5 + width("[A]") + 1, 20, width("[B]"), 50));
    EXPECT_EQ(u8(editor->displayText()), "[A][B] + ");
    EXPECT_EQ(editor->inputState(), stSymbol);
    EXPECT_FALSE(editor->isDragging());

    click("1");
    EXPECT_FALSE(editor->CheckFormula());
    EXPECT_EQ(u8(messages), u8(QStringList{"[A] and [B] 之间插入运算符号！"}));
}

TEST_F(FormulaTokenButtonsTest, ADropWithoutTargetReturnsTheButton)
{
    click("( [A] + [B]");
    TsuiButton* first = tokenButton("SuiBtton0");
    TsuiButton* last = tokenButton("SuiBtton3");
    const QRect home = last->geometry();
    // Drops on an edge are no hits, and a purely sideways move stays on the row's top edge. The
    // distances are computed once, so each drop must bring the button home before the next one
    // starts.
    const std::vector<std::pair<const char*, QPoint>> drops = {
        {"empty space", QPoint(120, 150)},
        {"the left edge of the first button", first->pos() + QPoint(0, 5) - last->pos()},
        {"the top edge of the first button", first->pos() + QPoint(4, 0) - last->pos()},
        {"purely sideways", QPoint(-40, 0)}};
    for (const auto& [what, by] : drops) {
        drag(last, by);
        EXPECT_EQ(last->geometry(), home) << what;
        EXPECT_EQ(u8(editor->displayText()), " ( [A] + [B]") << what;
        EXPECT_EQ(editor->inputState(), stFeild) << what;
        EXPECT_EQ(editor->braketSign(), 1) << what;
    }
}

TEST_F(FormulaTokenButtonsTest, ClearingTheRowRemovesEveryButton)
{
    click("[A] + [B]");
    // Loading replaces the row that is there, and the names start from 0 again: SuiBtton0 is now
    // [C].
    editor->LoadFormulaTokens("[C] / 2");
    EXPECT_EQ(u8(buttonTexts()), u8(QStringList{"[C]", " / ", " 2 "}));
    EXPECT_EQ(u8(tokenButton("SuiBtton0")->text()), "[C]");
    editor->ClearTargetButtons();
    // The area is searched without returning to the event loop, so the buttons must have left it
    // by the time the call ends.
    EXPECT_TRUE(area->findChildren<TsuiButton*>().isEmpty());
}

} // namespace
