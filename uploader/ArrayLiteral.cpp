/*
 * Converts lists of texts, booleans and ids to array literals in braces, and parses such literals
 * back. Parsing walks the body with one shared position that the element readers advance, and any
 * malformed part voids the whole result instead of giving a partial list.
 */
#include "uploader/ArrayLiteral.h"

namespace uploader::arrays {
namespace {

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// Reads the quoted element that starts at `at` (its opening quote); moves `at` past it.
std::optional<QString> readQuoted(QStringView body, qsizetype& at)
{
    // Starts as a non-null string, so that a quoted empty element stays distinct from the null
    // text that readUnquoted gives for NULL.
    QString element = QStringLiteral("");
    for (++at; at < body.size();) {
        const QChar c = body[at++];
        if (c == u'"')
            return element;
        if (c == u'\\') {
            if (at == body.size())
                return std::nullopt;
            element += body[at++];
        } else {
            element += c;
        }
    }
    return std::nullopt;
}

// Reads the unquoted element that starts at `at`; moves `at` to the comma after it.
std::optional<QString> readUnquoted(QStringView body, qsizetype& at)
{
    const qsizetype start = at;
    for (; at < body.size() && body[at] != u','; ++at) {
        const QChar c = body[at];
        // Refusing braces here also turns away nested arrays such as {{1,2}}.
        if (c == u'"' || c == u'{' || c == u'}' || c == u'\\' || c.isSpace())
            return std::nullopt;
    }
    const QStringView raw = body.mid(start, at - start);
    if (raw.isEmpty())
        return std::nullopt;
    return raw.compare(u"NULL", Qt::CaseInsensitive) == 0 ? QString() : raw.toString();
}

} // namespace

// Quoting each element keeps commas and braces inside a text from splitting it, and keeps the word
// NULL a text.
QString ofTexts(const QStringList& texts)
{
    QStringList parts;
    parts.reserve(texts.size());
    for (const QString& text : texts)
        parts.append(quoted(text));
    return u'{' + parts.join(u',') + u'}';
}

QString ofBooleans(const QVector<bool>& values)
{
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < values.size(); ++i)
        out += (i ? QStringLiteral(",") : QString()) + (values.at(i) ? u't' : u'f');
    return out + u'}';
}

QString ofIds(const QVector<qint64>& ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (const qint64 id : ids)
        parts.append(QString::number(id));
    return u'{' + parts.join(u',') + u'}';
}

std::optional<QStringList> elements(QStringView literal)
{
    // The size test comes first because front() and back() need a non-empty view.
    if (literal.size() < 2 || literal.front() != u'{' || literal.back() != u'}')
        return std::nullopt;
    const QStringView body = literal.mid(1, literal.size() - 2);
    QStringList result;
    if (body.isEmpty())
        return result;
    for (qsizetype at = 0;;) {
        const std::optional<QString> element =
            body[at] == u'"' ? readQuoted(body, at) : readUnquoted(body, at);
        if (!element)
            return std::nullopt;
        result.append(*element);
        if (at == body.size())
            return result;
        // Steps over the comma and refuses a trailing one, as in {1,}, so body[at] is in range on
        // each pass. Text straight after a closing quote, as in {"a"b}, fails here too.
        if (body[at] != u',' || ++at == body.size())
            return std::nullopt;
    }
}

std::optional<QVector<qint64>> ids(QStringView literal)
{
    const std::optional<QStringList> texts = elements(literal);
    if (!texts)
        return std::nullopt;
    QVector<qint64> result;
    result.reserve(texts->size());
    for (const QString& text : *texts) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        // A NULL element arrives as a null text and fails the conversion, as does a number beyond
        // 64 bits, so {1,NULL} gives nothing at all.
        if (!ok)
            return std::nullopt;
        result.append(id);
    }
    return result;
}

} // namespace uploader::arrays
