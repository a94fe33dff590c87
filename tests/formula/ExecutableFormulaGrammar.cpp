/*
 * Decides by recursive descent whether a whole text is an executable formula; it builds no tree
 * and computes no value. Expressions are made of terms and terms of factors, and a factor leads
 * back to an expression inside parentheses or NULLIF. All steps share one position that only moves
 * forward. A failed step may leave it past characters already taken, so callers pass the failure
 * up instead of trying another reading.
 */
#include "ExecutableFormulaGrammar.h"

namespace {

class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    // An expression may end before the text does: "[FA][FB]" stops at position 4 of 8 and is
    // refused here.
    bool parse() { return expression() && m_pos == m_text.size(); }

private:
    bool expression()
    {
        if (!term())
            return false;
        while (take(u'+') || take(u'-')) {
            if (!term())
                return false;
        }
        return true;
    }

    bool term()
    {
        if (!factor())
            return false;
        while (take(u'*') || take(u'/')) {
            if (!factor())
                return false;
        }
        return true;
    }

    bool factor()
    {
        if (takeWord(u"NULLIF("))
            return expression() && takeWord(u",0)");
        if (take(u'('))
            return expression() && take(u')');
        if (take(u'['))
            return field();
        return number();
    }

    bool field()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != u']')
            ++m_pos;
        // Refuses an empty name, "[]", as well as a bracket that is never closed.
        return m_pos > start && take(u']');
    }

    bool number()
    {
        if (digits() == 0)
            return false;
        // A number may end in its point ("12."), as in SQL.
        take(u'.');
        digits();
        return true;
    }

    qsizetype digits()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9')
            ++m_pos;
        return m_pos - start;
    }

    bool take(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool takeWord(QStringView word)
    {
        if (QStringView(m_text).mid(m_pos).startsWith(word)) {
            m_pos += word.size();
            return true;
        }
        return false;
    }

    // A reference, so the text must outlive the parser.
    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

bool isExecutableFormula(const QString& text)
{
    return Parser(text).parse();
}
