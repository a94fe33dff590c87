#pragma once

#include "formula/FormulaToken.h"

#include <memory>
#include <vector>

// The token row of one formula editor, in formula order. It owns its tokens. The
// host form's module keeps one list for its editor for as long as the module is
// loaded; an editor works on the list it is given and never owns it.
class FormulaTokenList
{
public:
    FormulaTokenList() = default;
    FormulaTokenList(const FormulaTokenList&) = delete;
    FormulaTokenList& operator=(const FormulaTokenList&) = delete;

    int count() const { return int(m_tokens.size()); }
    bool isEmpty() const { return m_tokens.empty(); }
    FormulaToken* at(int index) const { return m_tokens.at(size_t(index)).get(); }
    // -1 when the token is not in this list.
    int indexOf(const FormulaToken* token) const;
    bool contains(const FormulaToken* token) const { return indexOf(token) >= 0; }

    void append(std::unique_ptr<FormulaToken> token);
    std::unique_ptr<FormulaToken> take(int index);
    void swap(int first, int second);

private:
    std::vector<std::unique_ptr<FormulaToken>> m_tokens;
};
