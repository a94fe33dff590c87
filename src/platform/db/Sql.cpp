/*
 * Quotes values and names for SQL, and rewrites or reads whole SQL texts. The rewriting functions
 * share one path: the lexer cuts the text into pieces that follow on without gaps, helpers find
 * pieces by their index, rewrites change only a piece's output text, and joining the pieces gives
 * the new SQL. Decisions are made on the source as written, so text added by one rewrite does not
 * disturb the search of a later one. A form that a rewrite does not recognise stays as it was
 * written.
 */
#include "platform/db/Sql.h"

#include "platform/db/Error.h"

#include <QVector>
#include <cmath>

namespace db::sql {
namespace {

// The pieces of a SQL text as far as the adapter needs to know them. Quoted texts,
// quoted names, dollar-quoted bodies and comments are single pieces, so nothing
// inside them is ever looked at or changed.
enum class TokenKind { Space, Comment, Word, Number, Text, QuotedName, Parameter, Punctuation };

// `source` is the piece as written; `text` is what is written out, which the rewrites change.
struct Token
{
    TokenKind kind;
    QString source;
    // Offset in the text given to the lexer; parseCall() returns it as the place of the closing
    // parenthesis, so it must keep counting in the unchanged text.
    qsizetype start;
    QString text;
};

bool isCode(const Token& token)
{
    return token.kind != TokenKind::Space && token.kind != TokenKind::Comment;
}

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
// A "$" may stand inside a word but not begin one, so a$b$ is a single word and does not open a
// dollar-quoted text.
bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool isWord(const Token& token, QStringView word)
{
    return token.kind == TokenKind::Word && token.source.compare(word, Qt::CaseInsensitive) == 0;
}

bool isPunctuation(const Token& token, QStringView mark)
{
    return token.kind == TokenKind::Punctuation && token.source == mark;
}

// Holds only a reference to the text, which must outlive the lexer. A quoted text or block comment
// that is not closed runs to the end of the text as one piece.
class Lexer
{
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    QVector<Token> tokens()
    {
        QVector<Token> result;
        // Ends because next() moves on by at least one character, whatever it finds. Joined in
        // order, the sources give the input again.
        while (m_pos < m_text.size()) {
            const qsizetype start = m_pos;
            const TokenKind kind = next();
            const QString source = m_text.mid(start, m_pos - start);
            result.append({kind, source, start, source});
        }
        return result;
    }

private:
    // Gives a null character past the end. It is no space, digit, letter or quote, so the lexer
    // can look ahead one or two characters without checking the length.
    QChar at(qsizetype pos) const { return pos < m_text.size() ? m_text.at(pos) : QChar(); }

    TokenKind next()
    {
        const QChar c = at(m_pos);
        if (c.isSpace()) {
            while (at(m_pos).isSpace())
                ++m_pos;
            return TokenKind::Space;
        }
        if (c == u'-' && at(m_pos + 1) == u'-') {
            while (m_pos < m_text.size() && at(m_pos) != u'\n')
                ++m_pos;
            return TokenKind::Comment;
        }
        if (c == u'/' && at(m_pos + 1) == u'*') {
            skipBlockComment();
            return TokenKind::Comment;
        }
        if (c == u'\'') {
            skipQuoted(u'\'', false);
            return TokenKind::Text;
        }
        // Must come before the word case, which would otherwise take the prefix as a word of its
        // own and part it from its text. Only the E form gives the backslash a meaning: in E'a\'b'
        // the middle quote does not close the text, while in 'a\' the last one does.
        if ((c == u'N' || c == u'n' || c == u'E' || c == u'e') && at(m_pos + 1) == u'\'') {
            const bool backslashEscapes = c == u'E' || c == u'e';
            ++m_pos;
            skipQuoted(u'\'', backslashEscapes);
            return TokenKind::Text;
        }
        if (c == u'"') {
            skipQuoted(u'"', false);
            return TokenKind::QuotedName;
        }
        if (c == u'$')
            return dollar();
        if (isWordStart(c)) {
            while (isWordPart(at(m_pos)))
                ++m_pos;
            return TokenKind::Word;
        }
        if (c.isDigit() || (c == u'.' && at(m_pos + 1).isDigit())) {
            skipNumber();
            return TokenKind::Number;
        }
        // "::" is taken as one piece so that the type in x::int is not mistaken for a parameter
        // named ":int".
        m_pos += (c == u':' && at(m_pos + 1) == u':') ? 2 : 1;
        return TokenKind::Punctuation;
    }

    void skipBlockComment()
    {
        int depth = 0;
        while (m_pos < m_text.size()) {
            if (at(m_pos) == u'/' && at(m_pos + 1) == u'*') {
                ++depth;
                m_pos += 2;
            } else if (at(m_pos) == u'*' && at(m_pos + 1) == u'/') {
                m_pos += 2;
                if (--depth == 0)
                    return;
            } else {
                ++m_pos;
            }
        }
    }

    // From the opening quote to after the closing one; a doubled quote is part of the text.
    void skipQuoted(QChar quote, bool backslashEscapes)
    {
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = at(m_pos);
            if (backslashEscapes && c == u'\\') {
                // Skips the escaped character with its backslash, so an escaped quote is not
                // tested as the closing one.
                m_pos += 2;
            } else if (c == quote && at(m_pos + 1) == quote) {
                m_pos += 2;
            } else {
                ++m_pos;
                if (c == quote)
                    return;
            }
        }
    }

    void skipNumber()
    {
        while (at(m_pos).isDigit() || at(m_pos) == u'.')
            ++m_pos;
        // The "e" belongs to the number only when digits follow it, with or without a sign: 1e5
        // and 1e-5 are one piece, but in 1else the number ends after the 1.
        const bool exponent =
            (at(m_pos) == u'e' || at(m_pos) == u'E') &&
            (at(m_pos + 1).isDigit() ||
             ((at(m_pos + 1) == u'+' || at(m_pos + 1) == u'-') && at(m_pos + 2).isDigit()));
        if (!exponent)
            return;
        // Passes the "e" and the character after it, a sign or the first digit; the loop takes the
        // digits that are left.
        m_pos += 2;
        while (at(m_pos).isDigit())
            ++m_pos;
    }

    // $1 (a parameter), $tag$ ... $tag$ or $$ ... $$ (a dollar-quoted text), or a lone $.
    TokenKind dollar()
    {
        ++m_pos;
        if (at(m_pos).isDigit()) {
            while (at(m_pos).isDigit())
                ++m_pos;
            return TokenKind::Parameter;
        }
        qsizetype tagEnd = m_pos;
        if (isWordStart(at(tagEnd))) {
            // The "$" has to be excluded here, since isWordPart() accepts it and the scan would
            // run over the end of the tag.
            while (isWordPart(at(tagEnd)) && at(tagEnd) != u'$')
                ++tagEnd;
        }
        if (at(tagEnd) != u'$')
            return TokenKind::Punctuation;
        // The delimiter includes both dollar signs. For $ab$ at the start of a text m_pos is 1 and
        // tagEnd is 3, so 4 characters are taken from 0; for $$ both are 1 and 2 characters are
        // taken. The search for the closing one starts behind the opening one.
        const QString delimiter = m_text.mid(m_pos - 1, tagEnd - m_pos + 2);
        const qsizetype close = m_text.indexOf(delimiter, tagEnd + 1);
        m_pos = close < 0 ? m_text.size() : close + delimiter.size();
        return TokenKind::Text;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

QString joined(const QVector<Token>& tokens)
{
    QString result;
    for (const Token& token : tokens)
        result += token.text;
    return result;
}

// Skips blanks and comments. The result is -1 when no code is left, so callers must test it before
// using it as an index.
qsizetype nextCode(const QVector<Token>& tokens, qsizetype from)
{
    for (qsizetype i = from; i < tokens.size(); ++i) {
        if (isCode(tokens.at(i)))
            return i;
    }
    return -1;
}

// The last code token of the statement that goes on from `from`: up to a ";" at the
// same depth of parentheses, a ")" that closes that depth, or the end of the text.
qsizetype lastCodeOfStatement(const QVector<Token>& tokens, qsizetype from)
{
    int depth = 0;
    qsizetype last = -1;
    for (qsizetype i = from; i < tokens.size(); ++i) {
        const Token& token = tokens.at(i);
        if (isPunctuation(token, u"(")) {
            ++depth;
        } else if (isPunctuation(token, u")")) {
            // A parenthesis that was open before `from` ends the statement, which keeps the search
            // for a subquery's end inside the subquery.
            if (--depth < 0)
                break;
        } else if (isPunctuation(token, u";") && depth == 0) {
            break;
        }
        if (isCode(token))
            last = i;
    }
    return last;
}

bool isNamePart(const Token& token)
{
    return token.kind == TokenKind::Word || token.kind == TokenKind::QuotedName;
}

// The tokens of a possibly qualified name starting at `first`: returns the index of its
// last token, or -1 when no name starts there.
qsizetype nameEnd(const QVector<Token>& tokens, qsizetype first)
{
    if (first < 0 || !isNamePart(tokens.at(first)))
        return -1;
    qsizetype last = first;
    // The dot and the next part must follow directly, without blanks. The parts therefore lie two
    // tokens apart, which parseCall() relies on when it steps through a name: dbo.p gives first +
    // 2.
    while (last + 2 < tokens.size() && isPunctuation(tokens.at(last + 1), u".") &&
           isNamePart(tokens.at(last + 2)))
        last += 2;
    return last;
}

// EXEC name a, b  ->  CALL name(a, b)
void rewriteExec(QVector<Token>& tokens, qsizetype execIndex)
{
    const qsizetype nameFirst = nextCode(tokens, execIndex + 1);
    const qsizetype nameLast = nameEnd(tokens, nameFirst);
    if (nameLast < 0)
        return;
    tokens[execIndex].text = QStringLiteral("CALL");
    // Without arguments there is no code left before the end of the statement, so "EXEC p;"
    // becomes "CALL p();".
    const qsizetype last = lastCodeOfStatement(tokens, nameLast + 1);
    if (last < 0) {
        tokens[nameLast].text += QStringLiteral("()");
        return;
    }
    const qsizetype firstArgument = nextCode(tokens, nameLast + 1);
    for (qsizetype i = nameLast + 1; i < firstArgument; ++i) {
        if (tokens.at(i).kind == TokenKind::Space)
            tokens[i].text.clear();
    }
    // With "EXEC p 1, 2" the blank after p is emptied, the 1 becomes "(1" and the 2 becomes "2)",
    // which gives "CALL p(1, 2)". A single argument is both first and last and gets both marks.
    tokens[firstArgument].text.prepend(u'(');
    tokens[last].text += u')';
}

// SELECT [DISTINCT] TOP n ...  ->  SELECT [DISTINCT] ... LIMIT n
void rewriteTop(QVector<Token>& tokens, qsizetype selectIndex)
{
    qsizetype top = nextCode(tokens, selectIndex + 1);
    if (top >= 0 && (isWord(tokens.at(top), u"distinct") || isWord(tokens.at(top), u"all")))
        top = nextCode(tokens, top + 1);
    if (top < 0 || !isWord(tokens.at(top), u"top"))
        return;
    qsizetype count = nextCode(tokens, top + 1);
    qsizetype countEnd = count;
    // For TOP (n), `count` moves on to the number while `countEnd` stays on the closing
    // parenthesis, so that the removal below covers both parentheses. Anything but one token
    // between them leaves the statement as it is.
    if (count >= 0 && isPunctuation(tokens.at(count), u"(")) {
        count = nextCode(tokens, count + 1);
        countEnd = count < 0 ? -1 : nextCode(tokens, count + 1);
        if (countEnd < 0 || !isPunctuation(tokens.at(countEnd), u")"))
            return;
    }
    // Only a literal number is moved. This also leaves a column that happens to be called top
    // alone, as in "select top from t".
    if (count < 0 || tokens.at(count).kind != TokenKind::Number)
        return;
    // TOP n PERCENT and TOP n WITH TIES have no LIMIT form: the server is left to refuse them.
    const qsizetype after = nextCode(tokens, countEnd + 1);
    if (after >= 0 && (isWord(tokens.at(after), u"percent") || isWord(tokens.at(after), u"with")))
        return;
    const QString limit = tokens.at(count).source;
    qsizetype removeEnd = countEnd + 1;
    while (removeEnd < tokens.size() && tokens.at(removeEnd).kind == TokenKind::Space)
        ++removeEnd;
    const qsizetype last = lastCodeOfStatement(tokens, removeEnd);
    if (last < 0)
        return;
    // "SELECT TOP 5 a FROM t;" loses "TOP 5 " and gets " LIMIT 5" after t, the last code token.
    // Appending there keeps the LIMIT before the semicolon and out of a trailing comment, which
    // would swallow it.
    for (qsizetype i = top; i < removeEnd; ++i)
        tokens[i].text.clear();
    tokens[last].text += QStringLiteral(" LIMIT ") + limit;
}

void dropNationalPrefix(Token& token)
{
    if (token.kind == TokenKind::Text &&
        (token.source.startsWith(u'N') || token.source.startsWith(u'n')))
        token.text.remove(0, 1);
}

// Cuts off the outer quotes first and then halves the doubled ones, so "a""b" gives a"b. An
// unquoted name keeps its case as written.
QString unquotedName(const Token& token)
{
    if (token.kind != TokenKind::QuotedName)
        return token.source;
    return token.source.mid(1, token.source.size() - 2)
        .replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// PostgreSQL's text types cannot hold a zero character, and one would end the statement early
// wherever it is passed on as a C string.
void rejectNul(const QString& text)
{
    if (text.contains(QChar(u'\0')))
        throw Error(QStringLiteral("文本含有空字符，无法写入 SQL"));
}

// Most texts hold none of the words the adapter rewrites ("exec", "top", N'); they are
// passed on unread. One pass without case folding, as this runs for every statement.
bool mayHoldTsql(const QString& text)
{
    // Setting bit 0x20 turns an ASCII capital into its small letter. Past the end it gives 0,
    // which matches no letter.
    const auto lower = [&text](qsizetype i) {
        return i < text.size() ? text.at(i).unicode() | 0x20 : 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = lower(i);
        // A match inside another word, such as "stop", costs only a run of the lexer, as the
        // tokens decide what is rewritten. "exec" also finds "execute".
        if ((c == u'e' && lower(i + 1) == u'x' && lower(i + 2) == u'e' && lower(i + 3) == u'c') ||
            (c == u't' && lower(i + 1) == u'o' && lower(i + 2) == u'p') ||
            (c == u'n' && i + 1 < text.size() && text.at(i + 1) == u'\''))
            return true;
    }
    return false;
}

// A CALL begins with "call", after blanks or comments.
bool mayBeCall(const QString& text)
{
    // Only a cheap first test: "callback" passes it too, and parseCall() then refuses it by its
    // first code token. A leading comment passes because the word behind it is not known yet.
    const QStringView start = QStringView(text).trimmed();
    return start.startsWith(u"call", Qt::CaseInsensitive) || start.startsWith(u"--") ||
           start.startsWith(u"/*");
}

} // namespace

QString quoteText(const QString& text)
{
    rejectNul(text);
    // The replacement works on a copy, so the caller's text stays as it is: it's becomes 'it''s',
    // and an empty text becomes ''.
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString quoteIdentifier(const QString& name)
{
    rejectNul(name);
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString number(long long value)
{
    return QString::number(value);
}

QString number(double value)
{
    if (!std::isfinite(value))
        throw Error(QStringLiteral("数值 %1 不是有限数，无法写入 SQL").arg(value));
    return QString::number(value, 'g', 15);
}

QString adaptTsql(const QString& text)
{
    if (!mayHoldTsql(text))
        return text;
    QVector<Token> tokens = Lexer(text).tokens();
    // EXEC is rewritten only as the first code of a statement, at the start of the text or after a
    // semicolon outside parentheses. Blanks and comments do not end that state; any other token
    // does.
    bool statementStart = true;
    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        dropNationalPrefix(token);
        if (!isCode(token))
            continue;
        if (statementStart && (isWord(token, u"exec") || isWord(token, u"execute")))
            rewriteExec(tokens, i);
        statementStart = false;
        // Looks at each SELECT at any depth, so a subquery's TOP gets its LIMIT inside its own
        // parentheses.
        if (isWord(tokens.at(i), u"select"))
            rewriteTop(tokens, i);
        if (isPunctuation(tokens.at(i), u"("))
            ++depth;
        else if (isPunctuation(tokens.at(i), u")"))
            --depth;
        else if (isPunctuation(tokens.at(i), u";") && depth == 0)
            statementStart = true;
    }
    return joined(tokens);
}

NumberedParameters numberNamedParameters(const QString& text)
{
    QVector<Token> tokens = Lexer(text).tokens();
    NumberedParameters result;
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (!isPunctuation(tokens.at(i), u":") || tokens.at(i + 1).kind != TokenKind::Word)
            continue;
        const QString name = tokens.at(i + 1).source;
        qsizetype index = -1;
        for (qsizetype n = 0; n < result.names.size() && index < 0; ++n) {
            // Names are compared without case and the first spelling is kept: "a = :Id or b = :id"
            // becomes "a = $1 or b = $1" with the single name Id.
            if (result.names.at(n).compare(name, Qt::CaseInsensitive) == 0)
                index = n;
        }
        if (index < 0) {
            result.names.append(name);
            index = result.names.size() - 1;
        }
        tokens[i].text.clear();
        tokens[i + 1].text = u'$' + QString::number(index + 1);
    }
    result.sql = joined(tokens);
    return result;
}

std::optional<CallStatement> parseCall(const QString& text)
{
    if (!mayBeCall(text))
        return std::nullopt;
    const QVector<Token> tokens = Lexer(text).tokens();
    const qsizetype call = nextCode(tokens, 0);
    if (call < 0 || !isWord(tokens.at(call), u"call"))
        return std::nullopt;
    const qsizetype nameFirst = nextCode(tokens, call + 1);
    const qsizetype nameLast = nameEnd(tokens, nameFirst);
    const qsizetype open = nameLast < 0 ? -1 : nextCode(tokens, nameLast + 1);
    if (open < 0 || !isPunctuation(tokens.at(open), u"("))
        return std::nullopt;
    // For "CALL p()" no argument is found and the result is -1, so the search for the closing
    // parenthesis starts behind the opening one instead.
    const qsizetype lastArgument = lastCodeOfStatement(tokens, open + 1);
    const qsizetype close = nextCode(tokens, std::max(lastArgument, open) + 1);
    if (close < 0 || !isPunctuation(tokens.at(close), u")"))
        return std::nullopt;
    const qsizetype after = nextCode(tokens, close + 1);
    // One semicolon may follow, then only blanks or comments. "CALL p(); SELECT 1" is more than
    // one statement and is not taken as a call.
    if (after >= 0 && !(isPunctuation(tokens.at(after), u";") && nextCode(tokens, after + 1) < 0))
        return std::nullopt;
    CallStatement result;
    for (qsizetype i = nameFirst; i <= nameLast; i += 2)
        result.procedureName +=
            (i == nameFirst ? QString() : QStringLiteral(".")) + unquotedName(tokens.at(i));
    result.closingParenthesis = tokens.at(close).start;
    result.hasArguments = lastArgument > open;
    return result;
}

} // namespace db::sql
