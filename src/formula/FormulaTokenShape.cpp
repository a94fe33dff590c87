/*
 * Judges a token text by its first character and then checks the rest by the rule of that kind.
 */
#include "formula/FormulaTokenShape.h"

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isItemName(QStringView name)
{
    return !name.contains(u'\'') && !name.contains(u'"');
}

// Digits, then at most one point followed by digits; `digitsFirst` asks for at
// least one digit before the point.
bool isNumber(QStringView text, bool digitsFirst)
{
    qsizetype i = 0;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    if (digitsFirst && i == 0)
        return false;
    if (i < text.size() && text[i] == u'.')
        ++i;
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    // Text left over means a stray character: in "1.2.3" the scan stops at the second point, index
    // 3 of 5, so the result is false.
    return i == text.size();
}

} // namespace

bool isWellFormedToken(const QString& trimmed)
{
    if (trimmed.isEmpty())
        return false;
    const QChar first = trimmed.front();
    if (first == u'[' || first == u'{')
        return isItemName(QStringView(trimmed).mid(1));
    if (isAsciiDigit(first))
        return isNumber(trimmed, true);
    if (first == u'.')
        return isNumber(trimmed, false);
    if (trimmed == u"***")
        return true;
    // contains looks at the first character only, so the size test is what rejects "+-".
    return trimmed.size() == 1 && QStringView(u"+-*/()").contains(first);
}
