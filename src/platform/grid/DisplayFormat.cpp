/*
 * Formats values as display text from number and date patterns, and translates those patterns for
 * spreadsheets. A number pattern is parsed once, in the NumberFormat constructor, into prefix,
 * suffix and digit counts, which both format and spreadsheetFormat then use. Date patterns go
 * through one token table with a Qt and a spreadsheet column. formatValue ties these together by
 * choosing the path from the value's type; the grid's column filters compare its result, so a
 * change in its output also changes which records pass.
 */
#include "platform/grid/DisplayFormat.h"

#include "platform/db/Decimal.h"

#include <QDate>
#include <QDateTime>

namespace grid {

namespace {

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// Splits the pattern into literal prefix, number body and literal suffix; quoted
// parts are literal even when they hold placeholder characters.
void splitPattern(const QString& pattern, QString& prefix, QString& body, QString& suffix)
{
    // The body is the first unbroken run of placeholders; whatever follows it is suffix, even
    // further placeholders. "'No. '#,##0.00 'kg'" splits into "No. ", "#,##0.00" and " kg".
    bool inBody = false;
    bool bodyDone = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Only the part before the first unquoted semicolon is used.
        if (c == u';')
            break;
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const QString literal = pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (inBody || bodyDone ? suffix : prefix) += literal;
            bodyDone = bodyDone || inBody;
            inBody = false;
            // Jumps to the closing quote, which the loop's increment then passes. With no closing
            // quote the rest of the pattern has been taken as literal and the loop ends.
            i = end < 0 ? pattern.size() : end;
            continue;
        }
        if (isPlaceholder(c) && !bodyDone) {
            inBody = true;
            body += c;
            continue;
        }
        if (inBody) {
            inBody = false;
            bodyDone = true;
        }
        (bodyDone ? suffix : prefix) += c;
    }
}

// Expects digits without a sign or decimal point. A comma goes in wherever the number of digits
// left is a multiple of three: 1234567 gets one before the 2 and one before the 5.
QString grouped(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

QString quotedForSpreadsheet(const QString& literal)
{
    // A missing prefix or suffix must add nothing, not an empty pair of quotes.
    if (literal.isEmpty())
        return QString();
    QString escaped = literal;
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

} // namespace

NumberFormat::NumberFormat(const QString& pattern)
{
    QString body;
    splitPattern(pattern, m_prefix, body, m_suffix);
    m_empty = body.isEmpty();
    const qsizetype point = body.indexOf(u'.');
    const QString whole = point < 0 ? body : body.left(point);
    const QString fraction = point < 0 ? QString() : body.mid(point + 1);
    // For "#,##0.0#" this gives grouping, at least one whole digit, and one to two decimals.
    // Outside the decimals, # signs have no effect on the counts.
    m_grouping = whole.contains(u',');
    m_minWholeDigits = int(whole.count(u'0'));
    m_minDecimals = int(fraction.count(u'0'));
    m_maxDecimals = int(fraction.count(u'0') + fraction.count(u'#'));
}

QString NumberFormat::format(const db::Decimal& value) const
{
    if (m_empty)
        return m_prefix + value.toString() + m_suffix;
    const db::Decimal rounded = value.rounded(m_maxDecimals);
    QString text = rounded.toString();
    const bool negative = text.startsWith(u'-');
    // The sign is taken off so that padding and grouping below see digits only; it is put back at
    // the end.
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Filling up to the maximum and then trimming to the minimum gives the same text however many
    // zeros toString wrote. With "#,##0.0#", 1234.5 goes to "50", then "5", and ends as "1,234.5".
    while (fraction.size() < m_maxDecimals)
        fraction += u'0';
    while (fraction.size() > m_minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // A pattern without a whole 0 drops the leading zero: "#.##" shows 0.5 as ".5". For zero
    // itself nothing would be left, which the fallback to "0" below catches.
    if (whole == u"0" && m_minWholeDigits == 0)
        whole.clear();
    while (whole.size() < m_minWholeDigits)
        whole.prepend(u'0');
    // Must follow the zero padding so that padded digits are grouped too: 5 in "0,000" becomes
    // "0005", then "0,005".
    if (m_grouping)
        whole = grouped(whole);
    QString number = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    if (number.isEmpty())
        number = QStringLiteral("0");
    // A small negative that rounds to zero loses its minus: -0.001 in "0.00" shows as "0.00".
    const bool showMinus = negative && !rounded.isZero();
    return m_prefix + (showMinus ? QStringLiteral("-") : QString()) + number + m_suffix;
}

QString NumberFormat::spreadsheetFormat() const
{
    if (m_empty)
        return QString();
    // Rebuilt from the parsed counts, not copied from the pattern: "#,##0.0#' kg'" becomes
    // #,##0.0#" kg", with the literal in double quotes.
    QString whole = m_grouping ? QStringLiteral("#,##") : QStringLiteral("#");
    whole += m_minWholeDigits > 0 ? QString(m_minWholeDigits, u'0') : QStringLiteral("#");
    QString fraction;
    if (m_maxDecimals > 0)
        fraction =
            u'.' + QString(m_minDecimals, u'0') + QString(m_maxDecimals - m_minDecimals, u'#');
    return quotedForSpreadsheet(m_prefix) + whole + fraction + quotedForSpreadsheet(m_suffix);
}

namespace {

// Replaces the date tokens by the target's, longest token first at each position.
QString translateDatePattern(const QString& pattern, bool spreadsheet)
{
    struct Token
    {
        const char16_t* from;
        const char16_t* toQt;
        const char16_t* toSheet;
    };
    // In the source patterns m is the month and n the minute, whereas Qt uses M and m. So
    // "dd.mm.yyyy hh:nn" becomes "dd.MM.yyyy hh:mm" for Qt. Matching ignores case, so "DD" works
    // like "dd".
    static const Token tokens[] = {
        {u"yyyy", u"yyyy", u"yyyy"}, {u"yy", u"yy", u"yy"}, {u"mm", u"MM", u"mm"},
        {u"m", u"M", u"m"},          {u"dd", u"dd", u"dd"}, {u"d", u"d", u"d"},
        {u"hh", u"hh", u"hh"},       {u"h", u"h", u"h"},    {u"nn", u"mm", u"mm"},
        {u"n", u"m", u"m"},          {u"ss", u"ss", u"ss"}, {u"s", u"s", u"s"},
        {u"zzz", u"zzz", u"000"},
    };
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        bool matched = false;
        for (const Token& token : tokens) {
            const QStringView from(token.from);
            if (QStringView(pattern).mid(i).startsWith(from, Qt::CaseInsensitive)) {
                out += QStringView(spreadsheet ? token.toSheet : token.toQt);
                i += from.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            const QChar c = pattern.at(i++);
            if (c.isLetter() && !spreadsheet)
                out += u'\'' + QString(c) + u'\'';
            else
                out += c;
        }
    }
    return out;
}

} // namespace

QString qtDateTimePattern(const QString& pattern)
{
    return translateDatePattern(pattern, false);
}

QString spreadsheetDateTimePattern(const QString& pattern)
{
    return translateDatePattern(pattern, true);
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        // The id of a custom type is assigned at run time, so it cannot be a case label above.
        return value.typeId() == qMetaTypeId<db::Decimal>();
    }
}

// Meant for values that isNumber accepts. Floating-point values are converted separately because
// the integer path would lose their fraction.
db::Decimal toDecimal(const QVariant& value)
{
    if (value.typeId() == qMetaTypeId<db::Decimal>())
        return value.value<db::Decimal>();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return db::Decimal::fromDouble(value.toDouble());
    return db::Decimal::fromInteger(value.toLongLong());
}

QString formatValue(const QVariant& value, const QString& numberPattern, const QString& datePattern)
{
    if (value.isNull())
        return QString();
    if (isNumber(value)) {
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
        if (numberPattern.isEmpty())
            return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15)
                                                       : toDecimal(value).toString();
        return NumberFormat(numberPattern).format(toDecimal(value));
    }
    if (!datePattern.isEmpty()) {
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(qtDateTimePattern(datePattern));
        // Widened to a date with time because QDate's own toString does not fill in time tokens
        // the pattern may hold.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().startOfDay().toString(qtDateTimePattern(datePattern));
    }
    // Reached without a date pattern; these fixed formats are already in Qt's notation and skip
    // the translation.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString();
}

} // namespace grid
