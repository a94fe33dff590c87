// The keypad and the item pick on a formula row: which keys each input state takes,
// the messages of the refused ones, numbers growing, the delete key, and the row on
// the host module's own list and stack.
#include "FormulaEditorFixture.h"

namespace {

// Drives the editor by single keys and compares everything a key can move: captions, state stack,
// bracket and point counters, and messages. KeySequence cases type from an empty row, while
// KeyInState cases load a stored text to reach a state and then press one key, with
// keysInEveryState crossing seven such texts with ten keys. That table relies on the texts really
// leaving the intended states, which a separate test confirms. The last test uses a row and stack
// outside the fixture to follow two editors working on them one after the other.
struct KeySequence
{
    const char* keys;
    QStringList captions;
    // From bottom to top, starting with stNone. It grows per token, not per key: "1 2 . 5" adds a
    // single stDigit.
    std::vector<TInputState> stack;
    // Opened minus closed brackets; it goes below zero when ")" comes first, as the lone ")" with
    // -1 shows.
    int braketSign;
    // Counts points that stand as tokens of their own. A point inside a number does not count, so
    // "1 2 . 5" leaves it at 0.
    int pointSign;
    QStringList messages;
};

class KeySequenceTest : public FormulaEditorTest, public ::testing::WithParamInterface<KeySequence>
{
};

TEST_P(KeySequenceTest, GivesCaptionsStackCountersAndMessages)
{
    const KeySequence& c = GetParam();
    press(QString::fromUtf8(c.keys));
    EXPECT_EQ(u8(captions()), u8(c.captions));
    EXPECT_EQ(stack(), c.stack);
    // The input state is the top of the stack; the expected stack must therefore hold at least
    // stNone, or back() is undefined.
    EXPECT_EQ(editor->inputState(), c.stack.back());
    EXPECT_EQ(editor->braketSign(), c.braketSign);
    EXPECT_EQ(editor->pointSign(), c.pointSign);
    EXPECT_EQ(u8(messages), u8(c.messages));
    EXPECT_EQ(u8(editor->displayText()), u8(captions().join(QString())));
}

// The delete key removes a whole token: after "[A] + 1 2 . 5 del" the number is gone, not just its
// last digit, and on an empty row it does nothing. In "( ( )" the refused ")" leaves the bracket
// count at 2. "[]" stands for an item pick with an empty name, which adds nothing, and "1 [] +"
// shows that the row goes on normally after such a refusal.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeySequenceTest,
    ::testing::Values(
        KeySequence{"+", {}, {stNone}, 0, 0, {"请先选择参与计算的项目或数值！"}},
        KeySequence{")", {" ) "}, {stNone, stRBraket}, -1, 0, {}},
        KeySequence{"1 2 . 5", {" 12.5 "}, {stNone, stDigit}, 0, 0, {}},
        KeySequence{"0 5", {" 0 "}, {stNone, stDigit}, 0, 0, {}},
        KeySequence{"0 . 5", {" 0.5 "}, {stNone, stDigit}, 0, 0, {}},
        KeySequence{"1 . .", {" 1. "}, {stNone, stDigit}, 0, 0, {"数字计算项已经包含小数点！"}},
        KeySequence{"[A] * 0 . 0 5",
                    {"[A]", " * ", " 0.05 "},
                    {stNone, stFeild, stSymbol, stDigit},
                    0,
                    0,
                    {}},
        KeySequence{"[A] (", {"[A]"}, {stNone, stFeild}, 0, 0, {"请输入运算符！"}},
        KeySequence{"[A] 1", {"[A]"}, {stNone, stFeild}, 0, 0, {"请先输入运算符！"}},
        KeySequence{"( [A] ) [B]",
                    {" ( ", "[A]", " ) "},
                    {stNone, stLBraket, stFeild, stRBraket},
                    0,
                    0,
                    {}},
        KeySequence{"( ( )",
                    {" ( ", " ( "},
                    {stNone, stLBraket, stLBraket},
                    2,
                    0,
                    {"请输入运算字段或数值！"}},
        KeySequence{"[A] + 1 2 . 5 del", {"[A]", " + "}, {stNone, stFeild, stSymbol}, 0, 0, {}},
        KeySequence{"1 del", {}, {stNone}, 0, 0, {}}, KeySequence{"del", {}, {stNone}, 0, 0, {}},
        KeySequence{"[]", {}, {stNone}, 0, 0, {"请输入数字或参与计算的项目或数值！"}},
        KeySequence{
            "1 [] +", {" 1 ", " + "}, {stNone, stDigit, stSymbol}, 0, 0, {"请输入运算符号！"}}));

// One row per input state and key: empty expectation = the key is taken, "-" = it is
// ignored without a message, otherwise the message of the refusal.
struct KeyInState
{
    const char* stateText; // a stored text that leaves the editor in the state
    const char* key;
    const char* expectation;
};

class KeyInStateTest : public FormulaEditorTest, public ::testing::WithParamInterface<KeyInState>
{
};

TEST_P(KeyInStateTest, IsTakenOrRefusedAsTheStateSays)
{
    const KeyInState& c = GetParam();
    // Messages are not cleared after this load, so a state text must load without one, or the
    // comparison below fails.
    editor->LoadFormulaTokens(QString::fromUtf8(c.stateText));
    const QStringList before = captions();
    const std::vector<TInputState> stackBefore = stack();
    const int braketBefore = editor->braketSign();
    const int pointBefore = editor->pointSign();

    pressKey(QString::fromUtf8(c.key));

    const QString expectation = QString::fromUtf8(c.expectation);
    if (expectation.isEmpty()) {
        // Captions are compared instead of the token count, because a digit after a number changes
        // the caption and adds no token.
        EXPECT_NE(u8(captions()), u8(before));
        EXPECT_TRUE(messages.isEmpty()) << u8(messages.join(u'|'));
        return;
    }
    // A refused key must leave no trace: a state pushed or a counter moved before the refusal
    // would mislead the keys after it.
    EXPECT_EQ(u8(captions()), u8(before));
    EXPECT_EQ(stack(), stackBefore);
    EXPECT_EQ(editor->braketSign(), braketBefore);
    EXPECT_EQ(editor->pointSign(), pointBefore);
    EXPECT_EQ(u8(messages), u8(expectation == u"-" ? QStringList() : QStringList{expectation}));
}

constexpr const char* Taken = "";
constexpr const char* Ignored = "-";
// Three similar texts ask for an operator, and the key decides which one appears: a digit gives
// this one, "(" gives EnterOperator and the item pick gives EnterOperatorSign.
constexpr const char* EnterOperatorFirst = "请先输入运算符！";
// Belongs to the point key, which is taken only while a number stands at the end of the row.
constexpr const char* EnterNumberFirst = "请先输入参与计算数值！";
constexpr const char* ChooseItemOrValueFirst = "请先选择参与计算的项目或数值！";
constexpr const char* EnterItemOrValue = "请输入计算的项目或数值！";
constexpr const char* EnterOperator = "请输入运算符！";
constexpr const char* EnterFieldOrValue = "请输入运算字段或数值！";
constexpr const char* EnterOperatorSign = "请输入运算符号！";

// Gives 7 texts times 10 keys, 70 cases. The cases keep bare pointers, which stay valid after the
// return because they point to string literals; a pointer into a temporary string would dangle.
std::vector<KeyInState> keysInEveryState()
{
    struct StateRow
    {
        const char* text;
        // Needs one entry per key in the order of keys below, as the loop reads it by index
        // without a bounds check.
        std::vector<const char*> byKey; // 5 . + - * / ( ) [B] []
    };
    const std::vector<const char*> keys = {"5", ".", "+", "-", "*", "/", "(", ")", "[B]", "[]"};
    // ")" is taken after an item, a number or another ")" without regard to how many brackets are
    // open, and even on the empty row; the balance is left to the check. After "( ." digits and
    // operators are taken, but an item pick is ignored.
    const std::vector<StateRow> rows = {
        {"",
         {Taken, EnterNumberFirst, ChooseItemOrValueFirst, ChooseItemOrValueFirst,
          ChooseItemOrValueFirst, ChooseItemOrValueFirst, Taken, Taken, Taken,
          "请输入数字或参与计算的项目或数值！"}},
        {"[A]",
         {EnterOperatorFirst, EnterNumberFirst, Taken, Taken, Taken, Taken, EnterOperator, Taken,
          EnterOperatorSign, EnterOperatorSign}},
        {"1",
         {Taken, Taken, Taken, Taken, Taken, Taken, EnterOperator, Taken, EnterOperatorSign,
          EnterOperatorSign}},
        {"1 +",
         {Taken, EnterNumberFirst, EnterItemOrValue, EnterItemOrValue, EnterItemOrValue,
          EnterItemOrValue, Taken, EnterFieldOrValue, Taken, Ignored}},
        {"( .",
         {Taken, EnterNumberFirst, Taken, Taken, Taken, Taken, Taken, Taken, Ignored, Ignored}},
        {"(",
         {Taken, EnterNumberFirst, EnterItemOrValue, EnterItemOrValue, EnterItemOrValue,
          EnterItemOrValue, Taken, EnterFieldOrValue, Taken, Ignored}},
        {"1 )",
         {EnterOperatorFirst, EnterNumberFirst, Taken, Taken, Taken, Taken, EnterOperator, Taken,
          Ignored, Ignored}},
    };
    std::vector<KeyInState> cases;
    for (const StateRow& row : rows) {
        for (size_t k = 0; k < keys.size(); ++k)
            cases.push_back({row.text, keys[k], row.byKey[k]});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryState, KeyInStateTest, ::testing::ValuesIn(keysInEveryState()));

TEST_F(FormulaEditorTest, LoadedTextsLeaveTheStatesTheKeyTableStartsFrom)
{
    // "***" leaves stSymbol, the same state as after an operator.
    const std::vector<std::pair<const char*, TInputState>> cases = {
        {"", stNone},     {"[A]", stFeild}, {"1", stDigit},     {"1 +", stSymbol},
        {"( .", stPoint}, {"(", stLBraket}, {"1 )", stRBraket}, {"[A] + ***", stSymbol}};
    for (const auto& [text, state] : cases) {
        editor->LoadFormulaTokens(QString::fromUtf8(text));
        EXPECT_EQ(editor->inputState(), state) << text;
    }
}

// Only a stored text puts ")" right after "(": the key refuses it.
TEST_F(FormulaEditorTest, DeletingARightBracketOpensItsBracketAgain)
{
    editor->LoadFormulaTokens("( ( )");
    // Two opened minus one closed gives 1; deleting the ")" brings it back to 2.
    EXPECT_EQ(editor->braketSign(), 1);
    press("del");
    EXPECT_EQ(editor->braketSign(), 2);
    EXPECT_EQ(stack(), (std::vector<TInputState>{stNone, stLBraket, stLBraket}));
}

TEST_F(FormulaEditorTest, DeletingAPointTokenClearsThePointCount)
{
    // With no number before it the loaded point becomes a token of its own, which the point key
    // would refuse to make.
    editor->LoadFormulaTokens("( .");
    ASSERT_EQ(editor->pointSign(), 1);
    press("del");
    EXPECT_EQ(editor->pointSign(), 0);
    EXPECT_EQ(editor->inputState(), stLBraket);
}

TEST_F(FormulaEditorTest, TokenNamesFollowTheButtonCounter)
{
    press("1 + 2");
    EXPECT_EQ(u8(names()), u8(QStringList{"SuiBtton0", "SuiBtton1", "SuiBtton2"}));
    press("del 3");
    // The counter is not turned back by a delete, so the new token gets 3 and not the freed 2. It
    // restarts at 0 only once the row is empty, which is why "7" below is SuiBtton0 again.
    EXPECT_EQ(u8(names()), u8(QStringList{"SuiBtton0", "SuiBtton1", "SuiBtton3"}));

    press("del del del");
    EXPECT_TRUE(tokens.isEmpty());
    EXPECT_EQ(editor->buttonCounter(), 0);
    EXPECT_EQ(u8(editor->displayText()), "");
    press("7");
    EXPECT_EQ(u8(names()), u8(QStringList{"SuiBtton0"}));
}

TEST_F(FormulaEditorTest, ClearingEmptiesRowTextsCounterAndStates)
{
    press("( [A] + 1");
    editor->ClearTargetButtons();
    EXPECT_TRUE(tokens.isEmpty());
    EXPECT_EQ(u8(editor->displayText()), "");
    EXPECT_EQ(u8(editor->executableText()), "");
    EXPECT_EQ(editor->buttonCounter(), 0);
    EXPECT_EQ(stack(), std::vector<TInputState>{stNone});
    EXPECT_EQ(editor->braketSign(), 0);
}

// The host module keeps one row and one stack from load to unload; each time its form
// opens, a new editor works on them, and the editor leaves them to the module.
FormulaTokenList moduleTokens;
// Outlives the editors of the test below, which is what lets it see what one editor leaves for the
// next.
TInputStateStack moduleStates;

TEST_F(FormulaEditorTest, EditorsWorkOnTheModulesRowAndStack)
{
    {
        TFormulaTokenEditor first(moduleTokens, moduleStates, services());
        first.btnCalculatorClick("4");
        first.btnForAddClick();
        EXPECT_EQ(&first.tokens(), &moduleTokens);
        EXPECT_EQ(moduleTokens.count(), 2);
        // Two tokens above the stNone that the new editor put on the empty stack.
        EXPECT_EQ(moduleStates.size(), 3);
    }
    // The end of the editor empties the row but not the module's ownership of it: the list itself
    // lives on for the next editor.
    EXPECT_TRUE(moduleTokens.isEmpty());

    TFormulaTokenEditor second(moduleTokens, moduleStates, services());
    EXPECT_EQ(std::vector<TInputState>(moduleStates.begin(), moduleStates.end()),
              std::vector<TInputState>{stNone});
    second.dbgrdhSysDefineItemsDblClick("A");
    // The name counter belongs to the editor, so the second one starts at 0 again.
    EXPECT_EQ(u8(moduleTokens.at(0)->name), "SuiBtton0");
    EXPECT_EQ(moduleStates.top(), stFeild);
}

} // namespace
