// Loading a stored display text, the check before saving, and the translation into
// the executable text with an item lookup held in memory.
#include "FormulaEditorFixture.h"

namespace {

// Feeds display texts to the editor and pins three results in turn: the row that LoadFormulaTokens
// rebuilds, the verdict and message of CheckFormula, and the executable text of the translation.
// The table-driven groups pair a struct of plain values with a fixture derived from
// FormulaEditorTest, so a new case is one more entry in a list. Row, stack, messages and lookup
// belong to the fixture and start fresh for each test. The translation is reached in two ways:
// GetEnDefineFormula takes a text directly, while TranslateFormula works on the loaded or typed
// row after CheckFormula has passed it.
struct LoadCase
{
    const char* text;
    QStringList captions;
    // Messages shown by the load itself; a refused piece is dropped with its message and the rest
    // of the row stays.
    QStringList messages;
};

class LoadTest : public FormulaEditorTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(LoadTest, RebuildsTheRowThroughTheAppendRule)
{
    const LoadCase& c = GetParam();
    editor->LoadFormulaTokens(QString::fromUtf8(c.text));
    EXPECT_EQ(u8(captions()), u8(c.captions));
    EXPECT_EQ(u8(messages), u8(c.messages));
}

// Pieces go through the same growing rule as keys: "1 2" becomes the one token " 12 ", a lone zero
// takes no further digit, so "0 5" stays " 0 ", and a second point is refused with a message.
// Brackets, braces and quotes delimit a token without blanks, so "[A]][B]}{C}" gives three tokens
// and the stray closers vanish, while the blank inside 'a b' does not split it. Numbers, operators
// and quoted texts get a blank on both sides of their caption, items do not.
INSTANTIATE_TEST_SUITE_P(
    Texts, LoadTest,
    ::testing::Values(LoadCase{"", {}, {}}, LoadCase{"1 2", {" 12 "}, {}},
                      LoadCase{"   1\n\n2  ", {" 12 "}, {}}, LoadCase{"0 5", {" 0 "}, {}},
                      LoadCase{"[A] *  0.05 ", {"[A]", " * ", " 0.05 "}, {}},
                      LoadCase{"1.5 .", {" 1.5 "}, {"数字计算项已经包含小数点！"}},
                      LoadCase{"{X} + ***", {"{X}", " + ", " *** "}, {}},
                      LoadCase{"[A]][B]}{C}", {"[A]", "[B]", "{C}"}, {}},
                      LoadCase{"'a b' \"c ]\"", {" 'a b' ", " \"c ]\" "}, {}}));

TEST_F(FormulaEditorTest, SplittingTheDisplayTextGivesTheCaptionsAgain)
{
    press("( [A] - 1 2 . 5 ) / [B]");
    const QStringList before = captions();
    editor->LoadFormulaTokens(editor->displayText());
    EXPECT_EQ(u8(captions()), u8(before));
    // Double blanks arise where two padded captions meet: " - " followed by " 12.5 " reads " -
    // 12.5 ". The splitting must ignore them for the round trip to hold.
    EXPECT_EQ(u8(editor->displayText()), " ( [A] -  12.5  )  / [B]");
}

TEST_F(FormulaEditorTest, LoadingClearsTheRowFirst)
{
    press("[A] + 1");
    editor->LoadFormulaTokens("");
    EXPECT_TRUE(tokens.isEmpty());
    EXPECT_EQ(editor->buttonCounter(), 0);
    // An empty row still has stNone at the bottom of the stack, so the input state can be read
    // from the top without a special case.
    EXPECT_EQ(stack(), std::vector<TInputState>{stNone});
}

struct CheckCase
{
    const char* text;
    bool passes;
    // Empty for the formulas that pass, and also for "( [A] ) [B]", which fails without a message.
    QStringList messages;
};

class CheckTest : public FormulaEditorTest, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(CheckTest, PassesOrFailsWithItsMessage)
{
    const CheckCase& c = GetParam();
    editor->LoadFormulaTokens(QString::fromUtf8(c.text));
    // Loading can show messages of its own, so they are dropped here and only those of the check
    // are compared.
    messages.clear();
    EXPECT_EQ(editor->CheckFormula(), c.passes);
    EXPECT_EQ(u8(messages), u8(c.messages));
}

// Cases with more than one fault fix the order of the steps. "[A] + )" reports the missing "(" and
// not the operator in front of ")", and "( . [A]" reports the missing ")", so the bracket count
// comes before the look at neighbouring tokens. The count names the difference: "( ( [A] + [B]"
// lacks two. A cleared "***" has one message at the end of the formula and another when something
// follows it. Messages about neighbours quote both captions with their padding, hence the double
// blanks in the expected texts.
INSTANTIATE_TEST_SUITE_P(
    Formulas, CheckTest,
    ::testing::Values(
        CheckCase{"[A] * 0.05", true, {}}, CheckCase{"[A] / 0", false, {" / 之后除数不能为0！"}},
        CheckCase{"[A] / 0.5", true, {}}, CheckCase{"[A] / 0.0", true, {}},
        CheckCase{"[A] / 00", true, {}}, CheckCase{"", true, {}},
        CheckCase{"( [A] + [B]", false, {"少输了1个“)”！请检查公式"}},
        CheckCase{"( ( [A] + [B]", false, {"少输了2个“)”！请检查公式"}},
        CheckCase{"[A] + [B] )", false, {"少输了1个“(”！请检查公式"}},
        CheckCase{"[A] +", false, {"算式不完整！请检查公式"}},
        CheckCase{"[A] /", false, {"算式不完整！请检查公式"}},
        CheckCase{"[A] + ***", false, {"*** 计算项清空后未重新填写内容"}},
        CheckCase{"[A] + *** + [B]", false, {" ***  计算项清空后未重新填写内容！"}},
        CheckCase{"*** + [B]", false, {" ***  计算项清空后未重新填写内容！"}},
        CheckCase{"[A] + 1 \t", false, {"计算式不为空值！请检查公式"}},
        CheckCase{"[A] [B]", false, {"[A] and [B] 之间插入运算符号！"}},
        CheckCase{"1 [B]", false, {" 1  and [B] 之间插入运算符号！"}},
        CheckCase{"[A] 1", false, {"[A] and  1  之间插入运算符号！"}},
        CheckCase{"( 1 ) 2", false, {" )  and  2  之间插入运算符号！"}},
        CheckCase{"( [A] ) [B]", false, {}},
        CheckCase{"( . [A]", false, {"少输了1个“)”！请检查公式"}},
        CheckCase{"+ [A]", false, {" and  +  之间插入参与计算的项目或数值！"}},
        CheckCase{"[A] + * [B]", false, {" +  and  *  之间插入计算的项目或数值！"}},
        CheckCase{"( - [B] )", false, {" (  and  -  之间插入计算的项目或数值！"}},
        CheckCase{"[A] + . 5", false, {" +  and  .5  之间插入参与计算数值！"}},
        CheckCase{"[A] ( 1 )", false, {"[A] and  (  之间插入运算符！"}},
        CheckCase{"[A] * ( )", false, {" (  and  )  之间插入运算字段或数值！"}},
        CheckCase{"[A] + )", false, {"少输了1个“(”！请检查公式"}},
        // A ")" ahead of its "(" keeps the count even but not the expression.
        CheckCase{") + ( [A]", false, {"公式中的“)”没有对应的“(”！请检查公式"}},
        CheckCase{"[A] ) * ( [B]", false, {"公式中的“)”没有对应的“(”！请检查公式"}},
        // The keypad leaves "12." as a number, which the database reads as one.
        CheckCase{"[A] * 12.", true, {}},
        CheckCase{"( [A] * 12. ) + 1", true, {}},
        CheckCase{"[A] * 12. [B]", false, {" 12.  and [B] 之间插入运算符号！"}},
        CheckCase{"[A] * 12.5", true, {}},
        // A stored text may hold anything; what the formula language does not know stops.
        CheckCase{"[A] + 1.2.3", false, {"公式中的“1.2.3”无法识别！请检查公式"}},
        CheckCase{"[A] * 2. .5", false, {"公式中的“2..5”无法识别！请检查公式"}},
        CheckCase{"[A] + 1x", false, {"公式中的“1x”无法识别！请检查公式"}},
        CheckCase{"[A] + abc", false, {"公式中的“abc”无法识别！请检查公式"}},
        CheckCase{"[A] +- 1", false, {"公式中的“+-”无法识别！请检查公式"}},
        CheckCase{"(( [A] )", false, {"公式中的“((”无法识别！请检查公式"}},
        CheckCase{"[A] + 'x; y' + [B]", false, {"公式中的“'x; y'”无法识别！请检查公式"}},
        CheckCase{"[A] + [x'y'] + [B]", false, {"公式中的“[x'y']”无法识别！请检查公式"}},
        CheckCase{"[A] + \t + [B]", false, {"公式中的“”无法识别！请检查公式"}},
        // Trimming hides control characters that the translation would write.
        CheckCase{" \v[B]", false, {"公式中的“[B”无法识别！请检查公式"}},
        CheckCase{"[A] + \t1", false, {"公式中的“1”无法识别！请检查公式"}}));

TEST_F(FormulaEditorTest, AFailedCheckRebuildsTheStatesFromTheText)
{
    // A stored text may put two items side by side, which the item pick would refuse; the load
    // keeps both and leaves the complaint to the check.
    editor->LoadFormulaTokens("[A] [B] + 1");
    ASSERT_FALSE(editor->CheckFormula());
    // The check fails at the pair [A] [B], yet the stack covers the whole row: stNone and one
    // state for each of the four tokens. Further keys therefore continue from the number at the
    // end, not from the place of the fault.
    EXPECT_EQ(stack(), (std::vector<TInputState>{stNone, stFeild, stFeild, stSymbol, stDigit}));
    EXPECT_EQ(editor->inputState(), stDigit);
}

TEST_F(FormulaEditorTest, APassedCheckLeavesTheStatesOfTheWholeFormula)
{
    editor->LoadFormulaTokens("( [A] + 1 ) * [B]");
    ASSERT_TRUE(editor->CheckFormula());
    // Seven tokens give seven states above stNone, in row order.
    EXPECT_EQ(stack(), (std::vector<TInputState>{stNone, stLBraket, stFeild, stSymbol, stDigit,
                                                 stRBraket, stSymbol, stFeild}));
    EXPECT_EQ(editor->braketSign(), 0);
}

// The host decides whether its own steps apply: the name box first, the empty formula
// after the brackets.
struct HostStepCase
{
    bool nameBoxFilled;
    bool formulaRequired;
    const char* text;
    bool passes;
    QStringList messages;
    // How often the name box was found empty, which stands in for the host moving the focus there.
    int focused;
};

class HostStepTest : public FormulaEditorTest, public ::testing::WithParamInterface<HostStepCase>
{
};

TEST_P(HostStepTest, RunInTheirPlace)
{
    const HostStepCase& c = GetParam();
    FormulaEditorServices s = services();
    // Hides the fixture's own nameBoxFilled behind the value of the case. The counter moves only
    // when the editor asks and the box is empty, so a zero does not tell whether it was asked.
    s.itemNameBoxFilled = [this, &c] {
        if (!c.nameBoxFilled)
            ++nameBoxFocused;
        return c.nameBoxFilled;
    };
    s.formulaRequired = c.formulaRequired;
    // The new editor is built on the shared row and stack before the assignment destroys the old
    // one, so the text is loaded only afterwards; the load clears the row before filling it.
    editor = std::make_unique<TFormulaTokenEditor>(tokens, states, s);
    editor->LoadFormulaTokens(QString::fromUtf8(c.text));
    EXPECT_EQ(editor->CheckFormula(), c.passes);
    EXPECT_EQ(u8(messages), u8(c.messages));
    EXPECT_EQ(nameBoxFocused, c.focused);
}

// The first case has an empty name box and an open bracket but gets only the name message, so that
// step ends the check. The same empty text fails or passes by formulaRequired alone.
INSTANTIATE_TEST_SUITE_P(
    Steps, HostStepTest,
    ::testing::Values(HostStepCase{false, true, "( [A]", false, {"业绩项目名称不为空！"}, 1},
                      HostStepCase{true, true, "", false, {"公式不能为空！"}, 0},
                      HostStepCase{true, true, "( ", false, {"少输了1个“)”！请检查公式"}, 0},
                      HostStepCase{true, false, "", true, {}, 0},
                      HostStepCase{true, true, "[A]", true, {}, 0}));

struct TranslationCase
{
    const char* display;
    const char* executable;
};

class TranslationTest : public FormulaEditorTest,
                        public ::testing::WithParamInterface<TranslationCase>
{
};

TEST_P(TranslationTest, GivesTheExecutableText)
{
    const TranslationCase& c = GetParam();
    const std::optional<QString> executable =
        editor->GetEnDefineFormula(QString::fromUtf8(c.display));
    // Dereferencing an empty optional is undefined, so the test must stop here; the collected
    // messages tell why the translation gave nothing.
    ASSERT_TRUE(executable.has_value()) << u8(messages.join(u'|'));
    EXPECT_EQ(u8(*executable), c.executable);
}

// A divisor that is an item or a bracket is wrapped in NULLIF(...,0), which turns a zero into
// null, so that the division gives null instead of an error. A plain number stays bare: "/ 2"
// becomes "/2", but "/ ( 2 )" becomes "/NULLIF((2),0)". For a bracket the wrapper must reach the
// matching ")", not the first one, as in "( ( [B] + 1 ) * [C] )", and a division inside a divisor
// is wrapped again. "***" passes through unchanged, because refusing it is the task of
// CheckFormula.
INSTANTIATE_TEST_SUITE_P(
    Formulas, TranslationTest,
    ::testing::Values(
        TranslationCase{"[A] *  0.05 ", "[FA]*0.05"},
        TranslationCase{"[A] / [B]", "[FA]/NULLIF([FB],0)"}, TranslationCase{"[A] /  2 ", "[FA]/2"},
        TranslationCase{" ( [A] - [B] )  /  ( [C] +  1  ) ", "([FA]-[FB])/NULLIF(([FC]+1),0)"},
        TranslationCase{"[A] /  (  ( [B] +  1  )  * [C] ) ", "[FA]/NULLIF((([FB]+1)*[FC]),0)"},
        TranslationCase{"[A] /  ( [B] /  ( [C] +  1  )  ) ",
                        "[FA]/NULLIF(([FB]/NULLIF(([FC]+1),0)),0)"},
        TranslationCase{"", ""}, TranslationCase{" ( 1 ) / ( 2 ) ", "(1)/NULLIF((2),0)"},
        TranslationCase{"[A] + *** ", "[FA]+***"}));

TEST_F(FormulaEditorTest, TranslationAsksForAllItemsInOneCall)
{
    const std::optional<QString> executable =
        editor->GetEnDefineFormula("[A] + [B] * [A] / [C] - [B]");
    ASSERT_TRUE(executable.has_value());
    EXPECT_EQ(u8(*executable), "[FA]+[FB]*[FA]/NULLIF([FC],0)-[FB]");
    ASSERT_EQ(lookup.calls.size(), 1);
    // A and B occur twice in the formula but are asked for once, in the order of their first
    // appearance.
    EXPECT_EQ(u8(lookup.calls.front()), u8(QStringList{"A", "B", "C"}));
}

TEST_F(FormulaEditorTest, TranslationWithoutItemsAsksNothing)
{
    // An empty result would make value() throw and so fail the test.
    EXPECT_EQ(u8(editor->GetEnDefineFormula(" 1 + 2 ").value()), "1+2");
    EXPECT_TRUE(lookup.calls.isEmpty());
}

// An item left out of the executable text would compute another commission: the save
// stops instead, naming the item.
TEST_F(FormulaEditorTest, AnItemTheLookupDoesNotKnowStopsTheTranslation)
{
    editor->LoadFormulaTokens("[A] + [缺失项] * 2");
    // The check looks at the form of the formula only and passes an unknown name; the lookup is
    // first asked by the translation.
    EXPECT_TRUE(editor->CheckFormula());
    EXPECT_FALSE(editor->TranslateFormula());
    // The memory lookup returns an empty field for a name it does not hold, and that empty field
    // is what the editor reports as a missing item.
    EXPECT_EQ(u8(messages), u8(QStringList{"计算项[缺失项]不存在，请重新选择！"}));
    EXPECT_EQ(u8(editor->executableText()), "");
}

TEST_F(FormulaEditorTest, AnItemInBracesStopsTheTranslation)
{
    editor->LoadFormulaTokens("[A] + {旧项}");
    EXPECT_TRUE(editor->CheckFormula());
    EXPECT_FALSE(editor->TranslateFormula());
    EXPECT_EQ(u8(messages), u8(QStringList{"计算项{旧项}无法参与计算，请重新选择！"}));
    // The brace item is refused before the lookup is asked, although [A] would need it.
    EXPECT_TRUE(lookup.calls.isEmpty());
}

TEST_F(FormulaEditorTest, TheSaveTranslatesTheDisplayText)
{
    press("( [A] - [B] ) / ( [C] + 1 )");
    ASSERT_TRUE(editor->CheckFormula());
    ASSERT_TRUE(editor->TranslateFormula());
    EXPECT_EQ(u8(editor->executableText()), "([FA]-[FB])/NULLIF(([FC]+1),0)");
}

} // namespace
