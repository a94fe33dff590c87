/*
 * Holds the token row as a vector of unique pointers and takes tokens in and gives them out by
 * moving ownership.
 */
#include "formula/FormulaTokenList.h"

#include <utility>

int FormulaTokenList::indexOf(const FormulaToken* token) const
{
    for (int i = 0; i < count(); ++i) {
        if (at(i) == token)
            return i;
    }
    return -1;
}

void FormulaTokenList::append(std::unique_ptr<FormulaToken> token)
{
    m_tokens.push_back(std::move(token));
}

std::unique_ptr<FormulaToken> FormulaTokenList::take(int index)
{
    // An index of -1 becomes a huge size_t, so at() throws before anything is erased.
    std::unique_ptr<FormulaToken> token = std::move(m_tokens.at(size_t(index)));
    m_tokens.erase(m_tokens.begin() + index);
    return token;
}

void FormulaTokenList::swap(int first, int second)
{
    std::swap(m_tokens.at(size_t(first)), m_tokens.at(size_t(second)));
}
