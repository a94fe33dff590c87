// Token layout on the formula area and reordering by dragging: the row is kept in
// reading order (by Top, then Left), so a token's position is its place in the formula.
#include "formula/TFormulaTokenEditor.h"

#include <limits>

std::unique_ptr<FormulaToken> TFormulaTokenEditor::CreateObj(const QString& aComponentName) const
{
    if (aComponentName != TokenClassName)
        return nullptr;
    return std::make_unique<FormulaToken>();
}

FormulaToken* TFormulaTokenEditor::GetPreviousComponent(const QString& aComponentName,
                                                        const FormulaTokenList& aList)
{
    if (aComponentName != TokenClassName)
        return nullptr;
    FormulaToken* last = nullptr;
    for (int i = 0; i < aList.count(); ++i) {
        FormulaToken* token = aList.at(i);
        if (last == nullptr || token->top > last->top ||
            (token->top == last->top && token->left > last->left))
            last = token;
    }
    return last;
}

namespace {

// Bubble passes over the list; each pass ends where the last swap of the pass before
// happened, and the sort stops after a pass without a swap. Equal tokens keep their order.
template <typename Before> void bubbleSort(FormulaTokenList& list, Before before)
{
    int bound = list.count() - 1;
    while (bound > 0) {
        int lastSwap = 0;
        for (int i = 0; i < bound; ++i) {
            if (before(*list.at(i + 1), *list.at(i))) {
                list.swap(i, i + 1);
                lastSwap = i;
            }
        }
        bound = lastSwap;
    }
}

} // namespace

void TFormulaTokenEditor::GetComponentSortListX(const QString& aComponentName,
                                                FormulaTokenList& aList)
{
    if (aComponentName != TokenClassName)
        return;
    bubbleSort(aList, [](const FormulaToken& a, const FormulaToken& b) { return a.top < b.top; });
}

void TFormulaTokenEditor::GetComponentSortListY(const QString& aComponentName,
                                                FormulaTokenList& aList)
{
    if (aComponentName != TokenClassName)
        return;
    bubbleSort(aList, [](const FormulaToken& a, const FormulaToken& b) {
        return a.top == b.top && a.left < b.left;
    });
}

FormulaToken* TFormulaTokenEditor::FindTargetBtnMovePostion(const QString& aComponentName,
                                                            const FormulaToken* aObject,
                                                            const FormulaTokenList& aList)
{
    if (aComponentName != TokenClassName || aObject == nullptr)
        return nullptr;
    const FormulaToken& p = *aObject;
    for (int i = 0; i < aList.count(); ++i) {
        FormulaToken* q = aList.at(i);
        if (q != aObject && q->left < p.left && q->top < p.top && p.left < q->right() &&
            p.top < q->bottom())
            return q;
    }
    return nullptr;
}

void TFormulaTokenEditor::RefreshTargetButtonArray()
{
    GetComponentSortListX(TokenClassName, m_tokens);
    GetComponentSortListY(TokenClassName, m_tokens);
    if (m_tokens.isEmpty())
        return;
    const int rightLimit = m_services.layoutRightLimit ? m_services.layoutRightLimit()
                                                       : std::numeric_limits<int>::max();
    int x = FItemsLayLeft;
    int y = FItemsLayTop;
    QString text;
    for (int i = 0; i < m_tokens.count(); ++i) {
        FormulaToken& token = *m_tokens.at(i);
        token.left = x;
        token.top = y;
        x += token.width + FItemsLayFix;
        if (i + 1 < m_tokens.count() && rightLimit - x < m_tokens.at(i + 1)->width) {
            x = FItemsLayLeft;
            y += token.height + FItemsLayTop;
        }
        text += token.caption;
    }
    emit rowLaidOut();
    setDisplayText(text);
}

// A new token goes after the last one, or starts a new row when its caption does not
// fit before the right limit.
void TFormulaTokenEditor::placeNewToken(FormulaToken& token) const
{
    const FormulaToken* last = GetPreviousComponent(TokenClassName, m_tokens);
    if (last == nullptr) {
        token.left = FItemsLayLeft;
        token.top = FItemsLayTop;
        return;
    }
    const int rightLimit = m_services.layoutRightLimit ? m_services.layoutRightLimit()
                                                       : std::numeric_limits<int>::max();
    token.left = last->right() + FItemsLayFix;
    token.top = last->top;
    if (token.width > rightLimit - token.left) {
        token.left = FItemsLayLeft;
        token.top = last->bottom() + FItemsLayTop;
    }
}

void TFormulaTokenEditor::TargetBtnMouseDown(FormulaToken* sender, int x, int y)
{
    if (sender == nullptr)
        return;
    Fx = x;
    Fy = y;
    FMouseDownPostionLeft = sender->left;
    FMouseDownPostionTop = sender->top;
    FMouseFlag = true;
}

void TFormulaTokenEditor::TargetBtnMouseMove(FormulaToken* sender, int x, int y)
{
    if (!FMouseFlag || sender == nullptr)
        return;
    sender->left += x - Fx;
    sender->top += y - Fy;
    emit tokenMoved(sender);
}

// A drop with the token's top-left corner inside another token puts it right after
// that token; any other drop puts it back where it was grabbed.
void TFormulaTokenEditor::TargetBtnMouseUp(FormulaToken* sender)
{
    FMouseFlag = false;
    if (sender != nullptr && m_tokens.contains(sender)) {
        if (const FormulaToken* target =
                FindTargetBtnMovePostion(TokenClassName, sender, m_tokens)) {
            sender->top = target->top;
        } else {
            sender->left = FMouseDownPostionLeft;
            sender->top = FMouseDownPostionTop;
        }
    }
    RefreshTargetButtonArray();
    RefreshStateOfTStack();
}
