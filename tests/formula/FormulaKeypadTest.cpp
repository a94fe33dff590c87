// The keypad piece on real widgets: its keys where the formula forms show them, wired to
// the editor, and its key hints, checked against what the editor does when a key is
// pressed.
#include "FormulaEditorFixture.h"

#include "formula/FormulaKeypad.h"
#include "formula/FormulaTokenButtons.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiGroupBox.h"

#include <QFontInfo>
#include <QTest>

namespace {

// Clicks real keypad buttons wired to a real editor and checks their layout, their effect on the
// formula and their dimming. build() makes the area, editor, token buttons and keypad anew, and
// press() sends key captions as mouse clicks. The dimming test does not trust a fixed list alone:
// for each state it compares the dimmed keys with the expected ones, then presses each key on a
// fresh editor and sees whether the text changes. The order of keyNames matters, since dimmed keys
// are collected and compared in it.
const QStringList keyNames = {"btnForNum0",     "btnForNum1",     "btnForNum2", "btnForNum3",
                              "btnForNum4",     "btnForNum5",     "btnForNum6", "btnForNum7",
                              "btnForNum8",     "btnForNum9",     "btnForPoint", "btnForAdd",
                              "btnForSub",      "btnForMul",      "btnForDiv",  "btnLeftBracket",
                              "btnRightBraket", "btnForDel"};

// The members are public because the cases of the dimming test reach them through a KeypadTest
// reference inside lambdas, where protected access would not compile.
class KeypadTest : public ::testing::Test
{
public:
    // Declared first and so destroyed last, after the editor and the token buttons.
    QWidget form;
    TsuiGroupBox* area = nullptr;
    FormulaTokenList tokens;
    TInputStateStack states;
    QStringList messages;
    std::unique_ptr<TFormulaTokenEditor> editor;
    std::unique_ptr<FormulaTokenButtons> buttons;
    FormulaKeypadPanel* keypad = nullptr;

    void SetUp() override { build(); }

    // A fresh editor with its formula area and keypad.
    void build()
    {
        // Taken down in reverse of the building below, with the editor last, since keypad and
        // token buttons were made with a reference to it. On the first call the pointers are null
        // and the deletes do nothing. The row and stack are kept and handed to the next editor.
        delete keypad;
        delete area;
        buttons.reset();
        editor.reset();
        messages.clear();
        form.resize(900, 500);
        area = new TsuiGroupBox(QStringLiteral("项目公式："), &form);
        area->setGeometry(260, 10, 600, 300);
        FormulaEditorServices services;
        // Must come before the editor is made, which receives the services at construction.
        FormulaTokenButtons::provideMeasurements(services, &form, area);
        services.showMessage = [this](const QString& message) { messages << message; };
        editor = std::make_unique<TFormulaTokenEditor>(tokens, states, services);
        buttons = std::make_unique<FormulaTokenButtons>(*editor, area);
        keypad = new FormulaKeypadPanel(*editor, &form);
        form.show();
    }

    // Keys by caption, "[X]" for the item pick of X, "←" for delete.
    void press(const QString& keys)
    {
        for (const QString& k : keys.split(u' ', Qt::SkipEmptyParts)) {
            if (k.startsWith(u'[')) {
                // The keypad has no key for items, so the pick goes straight to the editor.
                editor->dbgrdhSysDefineItemsDblClick(k.mid(1, k.size() - 2));
                continue;
            }
            TsuiButton* key = keyWithCaption(k);
            // Leaves press() only, not the calling test, which goes on with the keys typed so far.
            ASSERT_NE(key, nullptr) << u8(k);
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }

    // Searches the keypad alone, so a token in the formula area with the same caption is not
    // found. Gives null when no key has the text.
    TsuiButton* keyWithCaption(const QString& caption) const
    {
        for (TsuiButton* key : keypad->findChildren<TsuiButton*>()) {
            if (key->text() == caption)
                return key;
        }
        return nullptr;
    }

    QStringList dimmedKeys() const
    {
        QStringList dimmed;
        for (const QString& name : keyNames) {
            if (FormulaKeypadPanel::isDimmed(keypad->key(name)))
                dimmed << keypad->key(name)->text();
        }
        return dimmed;
    }
};

TEST_F(KeypadTest, KeysInFiveRowsOfFiftyPixelsInTheirFont)
{
    const QStringList rows[] = {{"1", "2", "3", "+"},
                                {"4", "5", "6", "-"},
                                {"7", "8", "9", "*"},
                                {"0", ".", "/"},
                                {"(", ")", "←"}};
    // Starts below zero so that a first row at the very top, y = 0, still counts as lower.
    int previousTop = -1;
    for (const QStringList& row : rows) {
        const int top = keyWithCaption(row.front())->y();
        EXPECT_GT(top, previousTop);
        int previousRight = -1;
        for (const QString& caption : row) {
            const TsuiButton* key = keyWithCaption(caption);
            ASSERT_NE(key, nullptr) << u8(caption);
            EXPECT_EQ(key->y(), top) << u8(caption);
            // right() in Qt is the last pixel column inside the key, so a larger x means that the
            // two do not overlap.
            EXPECT_GT(key->x(), previousRight) << u8(caption);
            EXPECT_EQ(key->height(), 50);
            EXPECT_EQ(key->width(), caption == u"←" ? 108 : 50) << u8(caption);
            EXPECT_TRUE(key->font().bold());
            EXPECT_EQ(key->font().pixelSize(), 21);
            EXPECT_LE(key->geometry().right(), keypad->width());
            previousRight = key->geometry().right();
        }
        previousTop = top;
    }
    // The fourth row leaves the place under 9 empty: "/" stands under "*".
    EXPECT_EQ(keyWithCaption("/")->x(), keyWithCaption("*")->x());
    // The delete key is wider than the others, so its right edge is compared where "/" above is
    // compared by its left.
    EXPECT_EQ(keyWithCaption("←")->geometry().right(), keyWithCaption("+")->geometry().right());
    EXPECT_EQ(keypad->width(), 249);
}

TEST_F(KeypadTest, KeysFeedTheEditor)
{
    press("[A] * ( 1 2 . 5 - 3 ) ←");
    // The ")" is typed and then removed by "←", so the text ends with " 3 " while the "(" stays
    // open.
    EXPECT_EQ(u8(editor->displayText()), "[A] *  (  12.5  -  3 ");
}

// In each state the keys drawn dimmed are exactly those that pressed change nothing.
TEST_F(KeypadTest, DimmedKeysAreExactlyTheKeysTheEditorRefuses)
{
    struct Case
    {
        const char* name;
        // Takes the fixture as an argument and looks up its editor when called, because build()
        // replaces the editor between two runs of the same case.
        std::function<void(KeypadTest&)> reach;
        QStringList dimmed;
    };
    // Written in the order of keyNames, as the comparison of the dimmed keys is sensitive to
    // order.
    const QStringList operators = {"+", "-", "*", "/"};
    const QStringList digits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const auto keys = [](const char* sequence) {
        return [sequence](KeypadTest& t) { t.press(QString::fromUtf8(sequence)); };
    };
    const auto load = [](const char* text) {
        return [text](KeypadTest& t) { t.editor->LoadFormulaTokens(QString::fromUtf8(text)); };
    };
    // The last token decides, however the row came about: "[A] + ←" dims the same keys as "[A]".
    // After a lone zero the digits are dimmed but the point is not, since "0.5" may still follow.
    // ")" stays undimmed after "( [A] )", although no bracket is open.
    const std::vector<Case> cases = {
        {"empty row", keys(""), QStringList{"."} + operators + QStringList{"←"}},
        {"an item", keys("[A]"), digits + QStringList{".", "("}},
        {"a number", keys("1 2"), QStringList{"("}},
        {"a number with its point", keys("1 ."), QStringList{".", "("}},
        {"a lone zero", keys("0"), digits + QStringList{"("}},
        {"an operator", keys("[A] +"), QStringList{"."} + operators + QStringList{")"}},
        {"a left bracket", keys("("), QStringList{"."} + operators + QStringList{")"}},
        {"a right bracket", keys("( [A] )"), digits + QStringList{".", "("}},
        {"a point token loaded", load("[A] + ."), QStringList{"."}},
        {"a formula loaded", load("( [A] - [B] ) / 2"), QStringList{"("}},
        {"after a delete", keys("[A] + ←"), digits + QStringList{".", "("}},
        {"after the last delete", keys("[A] ←"), QStringList{"."} + operators + QStringList{"←"}},
        {"after a drag", [](KeypadTest& t) {
             t.press("[A] + [B]");
             FormulaToken* first = t.tokens.at(0);
             FormulaToken* last = t.tokens.at(2);
             t.editor->TargetBtnMouseDown(last, 3, 3);
             // The token is gripped at 3,3 and moved by the distance to the first token plus 4 and
             // 5 pixels, so it is dropped almost on top of it. [B] then lands behind [A], and the
             // row ends with "+", which gives the hints of an operator.
             t.editor->TargetBtnMouseMove(last, 3 + first->left + 4 - last->left,
                                          3 + first->top + 5 - last->top);
             t.editor->TargetBtnMouseUp(last);
             ASSERT_EQ(u8(t.editor->displayText()), "[A][B] + ");
         }, QStringList{"."} + operators + QStringList{")"}},
    };
    const QStringList allCaptions = digits + QStringList{".", "+", "-", "*", "/", "(", ")", "←"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.reach(*this);
        EXPECT_EQ(u8(dimmedKeys()), u8(c.dimmed));
        for (const QString& caption : allCaptions) {
            // The press below changes the row, so the state is built again for each of the 18
            // keys.
            build(); // a fresh editor for each key
            c.reach(*this);
            // Read before the press, which may change the state and with it the hints.
            const bool dimmed = FormulaKeypadPanel::isDimmed(keyWithCaption(caption));
            // Dimming is only a look: a disabled button would swallow the click and its message.
            EXPECT_TRUE(keyWithCaption(caption)->isEnabled());
            const QString before = editor->displayText();
            press(caption);
            // Catches both errors: a dimmed key that still changes the text and a bright one that
            // changes nothing.
            EXPECT_EQ(dimmed, editor->displayText() == before) << "key " << u8(caption);
        }
        // Leaves an empty row for the next case, which starts with reach and no build of its own.
        build();
    }
}

TEST_F(KeypadTest, ADimmedKeyPressedStillGivesItsMessage)
{
    press("[A]");
    ASSERT_TRUE(FormulaKeypadPanel::isDimmed(keyWithCaption("7")));
    press("7 (");
    // Neither press changes the row, so both keys meet the state after [A], each with its own
    // wording.
    EXPECT_EQ(u8(messages), u8(QStringList{"请先输入运算符！", "请输入运算符！"}));
}

} // namespace
