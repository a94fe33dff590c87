// Placing tokens on the formula area, keeping the row in reading order, and moving a
// token by dragging it, on the engine's token geometry (10 pixels per character,
// right limit 300).
#include "FormulaEditorFixture.h"

namespace {

// The defaulted == lets whole rows be compared as vectors, so an expected row also fixes the
// number and order of its tokens.
struct Place
{
    int left;
    int top;
    bool operator==(const Place&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Place.
void PrintTo(const Place& p, std::ostream* os)
{
    *os << "(" << p.left << ", " << p.top << ")";
}

class LayoutTest : public FormulaEditorTest
{
protected:
    // Positions come in list order and are not sorted, so a comparison also shows whether a drop
    // has reordered the list.
    std::vector<Place> places() const
    {
        std::vector<Place> out;
        for (int i = 0; i < tokens.count(); ++i)
            out.push_back({tokens.at(i)->left, tokens.at(i)->top});
        return out;
    }

    // Operator and number captions carry a space on each side, so the search trims them: "2."
    // finds " 2. ". Of equal captions the first in the list wins, and an unknown one gives null.
    FormulaToken* token(const QString& caption) const
    {
        for (int i = 0; i < tokens.count(); ++i) {
            if (tokens.at(i)->caption.trimmed() == caption)
                return tokens.at(i);
        }
        return nullptr;
    }

    // Grabs the token at (2, 2) of itself, moves the mouse by (dx, dy) and lets go.
    void drag(FormulaToken* t, int dx, int dy)
    {
        // Mouse positions are relative to the token, so adding (dx, dy) to the grab point shifts
        // its corner by that much: with dx = -57 a token at 67 goes to 10. The release settles the
        // drop and ends the drag.
        editor->TargetBtnMouseDown(t, 2, 2);
        EXPECT_TRUE(editor->isDragging());
        editor->TargetBtnMouseMove(t, 2 + dx, 2 + dy);
        editor->TargetBtnMouseUp(t);
        EXPECT_FALSE(editor->isDragging());
    }
};

TEST_F(LayoutTest, TokensFollowEachOtherAndWrapIntoANewRow)
{
    // "[A]", " + " and " 1 " have three characters each, hence 30 pixels, and a gap of 1 puts the
    // lefts at 5, 5 + 30 + 1 = 36 and 67.
    press("[A] + 1");
    EXPECT_EQ(places(), (std::vector<Place>{{5, 20}, {36, 20}, {67, 20}}));
    EXPECT_EQ(tokens.at(0)->width, 30);
    EXPECT_EQ(tokens.at(0)->height, 50);

    // Tokens of 30 pixels: after nine of them the next starts at 284, and 300 - 284 < 30.
    press("+ 2 + 3 + 4 +");
    // Fatal on a mismatch, because the next lines index the list up to token 9. The ninth token
    // starts at 5 + 8 * 31 = 253.
    ASSERT_EQ(tokens.count(), 10);
    EXPECT_EQ((Place{tokens.at(8)->left, tokens.at(8)->top}), (Place{253, 20}));
    EXPECT_EQ((Place{tokens.at(9)->left, tokens.at(9)->top}), (Place{5, 90}));
    press("5");
    EXPECT_EQ((Place{tokens.at(10)->left, tokens.at(10)->top}), (Place{36, 90}));
}

TEST_F(LayoutTest, AGrowingNumberTakesTheWidthOfItsNewCaption)
{
    // The first four keys build one token, " 12.5 ": six characters make 60 pixels, so the
    // operator starts at 5 + 60 + 1 = 66.
    press("1 2 . 5 +");
    EXPECT_EQ(tokens.at(0)->width, 60);
    EXPECT_EQ(tokens.at(1)->left, 66);
}

TEST_F(LayoutTest, ATokenWiderThanTheAreaKeepsARowOfItsOwn)
{
    // The item's caption has 12 characters, 120 pixels, more than any row here can hold. It is
    // still placed, at the start of a new row, and the operator after it wraps again.
    rightLimit = 70;
    press("1 + [一个很长的计算项名称]");
    EXPECT_EQ(places(), (std::vector<Place>{{5, 20}, {36, 20}, {5, 90}}));
    press("+");
    EXPECT_EQ((Place{tokens.at(3)->left, tokens.at(3)->top}), (Place{5, 160}));
}

TEST_F(LayoutTest, DeletingTheLastTokenLeavesTheOthersInPlace)
{
    press("[A] + [B]");
    press("del");
    EXPECT_EQ(places(), (std::vector<Place>{{5, 20}, {36, 20}}));
    EXPECT_EQ(u8(editor->displayText()), "[A] + ");
}

// Rows of the list as (left, top) in list order, and the order after both sorts.
struct SortCase
{
    std::vector<Place> before;
    std::vector<int> order; // indices into `before`
    // The lowest token and, within its row, the one furthest right: (36, 90) comes after both (5,
    // 90) and (67, 20).
    int last;               // the index GetPreviousComponent returns
};

class SortTest : public ::testing::TestWithParam<SortCase>
{
};

TEST_P(SortTest, PutsTheRowInReadingOrder)
{
    const SortCase& c = GetParam();
    FormulaTokenList list;
    std::vector<FormulaToken*> byIndex;
    for (const Place& p : c.before) {
        auto t = std::make_unique<FormulaToken>();
        t->left = p.left;
        t->top = p.top;
        // The list takes ownership on append, so the raw pointer is noted first; it identifies the
        // token once sorting has changed the indices.
        byIndex.push_back(t.get());
        list.append(std::move(t));
    }
    const QString cls = TFormulaTokenEditor::TokenClassName;
    // Asked before the sorts, so the last token has to be found by its position and not by its
    // index.
    EXPECT_EQ(TFormulaTokenEditor::GetPreviousComponent(cls, list), byIndex[size_t(c.last)]);
    // Reading order comes from ordering by left and then by top, with equal tops keeping their
    // order. In the five-token case that gives 4, 3, 2, 1, 0 and then 2, 4, 1, 3, 0; the other way
    // round the rows would be mixed.
    TFormulaTokenEditor::GetComponentSortListX(cls, list);
    TFormulaTokenEditor::GetComponentSortListY(cls, list);
    std::vector<int> order;
    for (int i = 0; i < list.count(); ++i)
        order.push_back(
            int(std::find(byIndex.begin(), byIndex.end(), list.at(i)) - byIndex.begin()));
    EXPECT_EQ(order, c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SortTest,
    ::testing::Values(SortCase{{{5, 20}}, {0}, 0},
                      SortCase{{{36, 20}, {5, 20}, {67, 20}}, {1, 0, 2}, 2},
                      SortCase{{{5, 90}, {67, 20}, {5, 20}, {36, 90}}, {2, 1, 0, 3}, 3},
                      // exact ties keep their order, and the earlier one is the last
                      SortCase{{{5, 20}, {5, 20}, {5, 20}}, {0, 1, 2}, 0},
                      SortCase{{{40, 25}, {5, 20}, {36, 20}}, {1, 2, 0}, 0},
                      SortCase{
                          {{9, 160}, {8, 90}, {7, 20}, {6, 160}, {5, 90}}, {2, 4, 1, 3, 0}, 0}));

TEST(FormulaListGuard, OtherClassNamesAreIgnored)
{
    FormulaTokenList list;
    // The lefts run backwards, so a sort that took effect would bring 5 to the front.
    for (int left : {67, 5}) {
        auto t = std::make_unique<FormulaToken>();
        t->left = left;
        t->top = 20;
        t->width = 30;
        t->height = 50;
        list.append(std::move(t));
    }
    // Its corner (10, 25) lies inside the token at (5, 20), so the class name alone decides
    // whether a target is found, as the last call with "TsuiButton" confirms.
    FormulaToken moved{"", "", 10, 25, 30, 50};
    EXPECT_EQ(TFormulaTokenEditor::GetPreviousComponent("TButton", list), nullptr);
    EXPECT_EQ(TFormulaTokenEditor::FindTargetBtnMovePostion("TButton", &moved, list), nullptr);
    TFormulaTokenEditor::GetComponentSortListX("TButton", list);
    TFormulaTokenEditor::GetComponentSortListY("TButton", list);
    EXPECT_EQ(list.at(0)->left, 67);
    EXPECT_NE(TFormulaTokenEditor::FindTargetBtnMovePostion("TsuiButton", &moved, list), nullptr);
}

// The drop target of a token whose corner lies at (left, top), the target being the
// token at (5, 20) of 30 x 50.
struct DropCase
{
    // A hit needs 5 < left < 35 and 20 < top < 70, so (6, 21) and (34, 69) are the outermost
    // corners that count.
    int left;
    int top;
    bool found;
};

class DropTargetTest : public ::testing::TestWithParam<DropCase>
{
};

TEST_P(DropTargetTest, StrictlyContainsTheCorner)
{
    const DropCase& c = GetParam();
    FormulaTokenList list;
    list.append(std::make_unique<FormulaToken>(FormulaToken{"", "", 5, 20, 30, 50}));
    auto dragged = std::make_unique<FormulaToken>(FormulaToken{"", "", c.left, c.top, 30, 50});
    FormulaToken* p = dragged.get();
    // The dragged token is in the searched list too, so the misses also show that it is not taken
    // for its own target.
    list.append(std::move(dragged));
    FormulaToken* target = TFormulaTokenEditor::FindTargetBtnMovePostion("TsuiButton", p, list);
    EXPECT_EQ(target != nullptr, c.found);
}

INSTANTIATE_TEST_SUITE_P(Corners, DropTargetTest,
                         ::testing::Values(DropCase{6, 21, true}, DropCase{34, 69, true},
                                           DropCase{5, 30, false}, DropCase{20, 20, false},
                                           DropCase{35, 30, false}, DropCase{20, 70, false},
                                           DropCase{4, 30, false}, DropCase{20, 19, false}));

TEST_F(LayoutTest, TheLastTokenDroppedOnTheFirstBecomesTheSecond)
{
    press("[A] + [B]");
    // The corner of [B] goes from (67, 20) to (10, 25), inside [A], and the drop inserts it behind
    // its target.
    drag(token("[B]"), 10 - 67, 5);
    EXPECT_EQ(u8(captions()), u8(QStringList{"[A]", "[B]", " + "}));
    EXPECT_EQ(places(), (std::vector<Place>{{5, 20}, {36, 20}, {67, 20}}));
    EXPECT_EQ(u8(editor->displayText()), "[A][B] + ");
    // The states follow the new order, one for each token above stNone. With " + " now last, the
    // digit pressed below is accepted, and only the check notices that [A] and [B] have no
    // operator between them.
    EXPECT_EQ(stack(), (std::vector<TInputState>{stNone, stFeild, stFeild, stSymbol}));
    EXPECT_EQ(editor->inputState(), stSymbol);

    press("1");
    EXPECT_FALSE(editor->CheckFormula());
    EXPECT_EQ(u8(messages), u8(QStringList{"[A] and [B] 之间插入运算符号！"}));
}

TEST_F(LayoutTest, TheFirstPlaceIsReachedByDraggingTheFirstTokenAway)
{
    press("[A] + [B]");
    // The corner of [A] goes to (40, 25), inside the operator at (36, 20). A drop inserts behind
    // its target, so " + " gets to the front only because [A] leaves it.
    drag(token("[A]"), 40 - 5, 5);
    EXPECT_EQ(u8(captions()), u8(QStringList{" + ", "[A]", "[B]"}));
    EXPECT_EQ(editor->inputState(), stFeild);
    EXPECT_EQ(editor->braketSign(), 0);
}

TEST_F(LayoutTest, ADropWithoutTargetPutsTheTokenBack)
{
    struct Move
    {
        const char* what;
        int dx;
        int dy;
    };
    // [B] lies at (67, 20); the first token at (5, 20) of 30 x 50.
    const std::vector<Move> moves = {{"empty space", 150, 100},
                                     {"on the left edge of the first token", 5 - 67, 5},
                                     {"on the top edge", 10 - 67, 0},
                                     {"purely sideways", -50, 0},
                                     {"a plain click", 0, 0}};
    press("( [A] + [B]");
    // [B] is the fourth token here and starts each drag at (98, 20): dx = -62 ends at 36, the left
    // edge of [A], and dy = 0 leaves the corner on the row's top edge. One row serves all moves,
    // so each drop must restore it for the next, including the count of one open bracket.
    for (const Move& m : moves) {
        drag(token("[B]"), m.dx, m.dy);
        EXPECT_EQ(u8(captions()), u8(QStringList{" ( ", "[A]", " + ", "[B]"})) << m.what;
        EXPECT_EQ((Place{token("[B]")->left, token("[B]")->top}), (Place{98, 20})) << m.what;
        EXPECT_EQ(editor->braketSign(), 1) << m.what;
    }
}

TEST_F(LayoutTest, DraggingIntoTheNextRowDropsAfterTheTokenThere)
{
    rightLimit = 100; // three tokens of 30 to a row
    press("1 + 2 * 3");
    ASSERT_EQ(places(), (std::vector<Place>{{5, 20}, {36, 20}, {67, 20}, {5, 90}, {36, 90}}));
    // The corner goes from (5, 20) to (13, 95), inside the token at (5, 90).
    drag(tokens.at(0), 8, 75); // the "1" onto the "*" of the second row
    EXPECT_EQ(u8(editor->displayText()), " +  2  *  1  3 ");
    EXPECT_EQ(editor->inputState(), stDigit);
}

// A point token of a stored text dragged behind a number that has its point would
// write "2..5" into the executable text.
TEST_F(LayoutTest, NumberPiecesDraggedTogetherMustMakeOneNumber)
{
    editor->LoadFormulaTokens("2. + ( . 5 )");
    ASSERT_EQ(u8(captions()), u8(QStringList{" 2. ", " + ", " ( ", " .5 ", " ) "}));
    FormulaToken* two = token("2.");
    // Aims 3 pixels right of and 5 below the corner of " 2. ", so " .5 " lands behind it. The
    // check reads the two neighbours as one number, which is where "2..5" in its message comes
    // from.
    drag(token(".5"), two->left + 3 - token(".5")->left, 5);
    EXPECT_EQ(u8(editor->displayText()), " 2.  .5  +  (  ) ");
    EXPECT_FALSE(editor->CheckFormula());
    EXPECT_EQ(u8(messages), u8(QStringList{"公式中的“2..5”无法识别！请检查公式"}));
}

TEST_F(LayoutTest, TheMouseMovesATokenOnlyWhileAButtonIsHeld)
{
    press("[A] + [B]");
    FormulaToken* b = token("[B]");
    QStringList moved;
    QObject::connect(editor.get(), &TFormulaTokenEditor::tokenMoved,
                     [&](FormulaToken* t) { moved << t->caption; });
    // No button is down yet, so this call must neither move the token nor emit tokenMoved; the
    // single entry in `moved` comes from the second call.
    editor->TargetBtnMouseMove(b, 20, 20);
    EXPECT_EQ(b->left, 67);
    editor->TargetBtnMouseDown(b, 3, 4);
    // The shift is measured from the grab point: (13, 24) - (3, 4) = (10, 20), which takes the
    // token from (67, 20) to (77, 40).
    editor->TargetBtnMouseMove(b, 13, 24);
    EXPECT_EQ((Place{b->left, b->top}), (Place{77, 40}));
    EXPECT_EQ(u8(moved), u8(QStringList{"[B]"}));
}

} // namespace
