#include "platform/db/ResultDecoder.h"

#include "platform/db/Decimal.h"
#include "platform/db/PgTypes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace db::pg {
namespace {

// The local time zone's offsets from UTC for the wall-clock times of one result, looked
// up once for each hour they fall in (a month of checkouts: a few hundred look-ups, not
// one per value); rows in time order meet the hour of the row before.
class LocalOffsets
{
public:
    int at(QDate date, int hour)
    {
        const qint64 key = date.toJulianDay() * 24 + hour;
        if (key == m_lastKey)
            return m_lastOffset;
        auto known = m_offsets.find(key);
        if (known == m_offsets.end())
            known = m_offsets.emplace(key, QDateTime(date, QTime(hour, 0)).offsetFromUtc()).first;
        m_lastKey = key;
        m_lastOffset = known->second;
        return m_lastOffset;
    }

private:
    std::unordered_map<qint64, int> m_offsets;
    qint64 m_lastKey = -1;
    int m_lastOffset = 0;
};

// Reads one non-null value of a column from libpq's text.
using Reader = QVariant (*)(std::string_view text, LocalOffsets& offsets);

constexpr std::size_t noPosition = std::string_view::npos;

QVariant plainText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QVariant textValue(std::string_view text, LocalOffsets&) { return plainText(text); }

// Numbers go through QVariant's own constructor of their type, which stores them
// directly; QVariant::fromValue would copy them through their meta type.
template <typename Number> QVariant numberValue(std::string_view text, LocalOffsets&)
{
    Number value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || stop != end)
        return plainText(text);
    return QVariant(value);
}

// A decimal is written into a copy of a variant that already holds one: copying a
// variant of the type costs a fraction of constructing one from the meta type.
QVariant decimalVariant(const Decimal& decimal)
{
    static const QVariant holdsDecimal = QVariant::fromValue(Decimal());
    QVariant variant(holdsDecimal);
    *static_cast<Decimal*>(variant.data()) = decimal;
    return variant;
}

QVariant numericValue(std::string_view text, LocalOffsets&)
{
    const std::optional<Decimal> decimal =
        Decimal::parse(QLatin1StringView(text.data(), qsizetype(text.size())));
    return decimal ? decimalVariant(*decimal) : plainText(text);
}

QVariant floatValue(std::string_view text, LocalOffsets& offsets)
{
    if (text == "NaN")
        return std::nan("");
    if (text == "Infinity")
        return HUGE_VAL;
    if (text == "-Infinity")
        return -HUGE_VAL;
    return numberValue<double>(text, offsets);
}

QVariant booleanValue(std::string_view text, LocalOffsets&) { return text == "t"; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by `count` digits at `at`; -1 when there are not that many digits.
int digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "2026-12-18" at the start of the text; an invalid date when it is not there.
QDate isoDate(std::string_view text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return QDate();
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return QDate();
    return QDate(year, month, day);
}

struct ClockTime
{
    QTime time;
    std::size_t end = noPosition; // where the text after the time begins
};

// "22:15:30" with optional fractions of a second ("22:15:30.250001", cut to milliseconds)
// at `at`.
ClockTime isoTime(std::string_view text, std::size_t at)
{
    if (at + 8 > text.size() || text[at + 2] != ':' || text[at + 5] != ':')
        return {};
    const int hour = digitsAt(text, at, 2);
    const int minute = digitsAt(text, at + 3, 2);
    const int second = digitsAt(text, at + 6, 2);
    if (hour < 0 || minute < 0 || second < 0)
        return {};
    std::size_t end = at + 8;
    int milliseconds = 0;
    if (end < text.size() && text[end] == '.') {
        int weight = 100;
        for (++end; end < text.size() && isDigit(text[end]); ++end) {
            milliseconds += (text[end] - '0') * weight;
            weight /= 10;
        }
    }
    const QTime time(hour, minute, second, milliseconds);
    return time.isValid() ? ClockTime{time, end} : ClockTime{};
}

// The offset in seconds written "+08", "-03:30" or "+05:30:15" from `at` to the end.
std::optional<int> zoneOffset(std::string_view text, std::size_t at)
{
    if (at >= text.size() || (text[at] != '+' && text[at] != '-'))
        return std::nullopt;
    int seconds = 0;
    int weight = 3600;
    std::size_t part = at + 1;
    for (;;) {
        const int value = digitsAt(text, part, 2);
        if (value < 0 || weight == 0)
            return std::nullopt;
        seconds += value * weight;
        weight /= 60;
        part += 2;
        if (part == text.size())
            break;
        if (text[part] != ':')
            return std::nullopt;
        ++part;
    }
    return text[at] == '-' ? -seconds : seconds;
}

QVariant dateValue(std::string_view text, LocalOffsets&)
{
    const QDate date = text.size() == 10 ? isoDate(text) : QDate();
    return date.isValid() ? QVariant(date) : plainText(text);
}

QVariant timestampValue(std::string_view text, LocalOffsets& offsets)
{
    const QDate date = isoDate(text);
    if (!date.isValid() || text.size() < 19 || text[10] != ' ')
        return plainText(text);
    const ClockTime clock = isoTime(text, 11);
    if (clock.end != text.size())
        return plainText(text);
    return QDateTime(date, clock.time, Qt::OffsetFromUTC, offsets.at(date, clock.time.hour()));
}

QVariant timestampWithZoneValue(std::string_view text, LocalOffsets&)
{
    const QDate date = isoDate(text);
    if (!date.isValid() || text.size() < 19 || text[10] != ' ')
        return plainText(text);
    const ClockTime clock = isoTime(text, 11);
    const std::optional<int> offset =
        clock.end == noPosition ? std::nullopt : zoneOffset(text, clock.end);
    if (!offset)
        return plainText(text);
    return QDateTime(date, clock.time, Qt::OffsetFromUTC, *offset);
}

// The texts of one column. A text met before is shared (QString is implicitly shared),
// so that a column of a few names (departments, managers, states) costs one allocation
// per name, not one per row. A column that turns out to hold many distinct texts
// (vouchers) stops being remembered. The texts are looked up by libpq's bytes, and kept
// as their own copies: rows may come one result each, freed as soon as they are read.
class TextColumn
{
public:
    QVariant read(std::string_view text)
    {
        if (!m_remembering)
            return plainText(text);
        const auto known = m_texts.find(text);
        if (known != m_texts.end())
            return known->second;
        if (m_texts.size() == distinctLimit) {
            m_remembering = false;
            m_texts.clear();
            return plainText(text);
        }
        return m_texts.emplace(std::string(text), plainText(text).toString()).first->second;
    }

private:
    struct BytesHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>()(text);
        }
    };

    static constexpr std::size_t distinctLimit = 512;
    std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> m_texts;
    bool m_remembering = true;
};

Reader readerOf(Oid type)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid:
        return &numberValue<int>;
    case Int8Oid:
        return &numberValue<qlonglong>;
    case NumericOid:
        return &numericValue;
    case Float4Oid:
    case Float8Oid:
        return &floatValue;
    case BoolOid:
        return &booleanValue;
    case DateOid:
        return &dateValue;
    case TimestampOid:
        return &timestampValue;
    case TimestamptzOid:
        return &timestampWithZoneValue;
    default:
        return &textValue;
    }
}

} // namespace

FieldType fieldType(Oid type)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid:
        return FieldType::Integer;
    case Int8Oid:
        return FieldType::BigInteger;
    case NumericOid:
        return FieldType::Numeric;
    case Float4Oid:
    case Float8Oid:
        return FieldType::Float;
    case TextOid:
    case VarcharOid:
    case BpcharOid:
    case NameOid:
        return FieldType::Text;
    case BoolOid:
        return FieldType::Boolean;
    case DateOid:
        return FieldType::Date;
    case TimestampOid:
    case TimestamptzOid:
        return FieldType::DateTime;
    default:
        return FieldType::Other;
    }
}

// How each column of the set is read, chosen from the first result of the set.
struct RowDecoder::Columns
{
    std::vector<Reader> readers;
    std::vector<std::unique_ptr<TextColumn>> texts;
    LocalOffsets offsets;
};

RowDecoder::RowDecoder() = default;
RowDecoder::~RowDecoder() = default;

void RowDecoder::describe(const PGresult* result)
{
    m_columns = std::make_unique<Columns>();
    const int columns = PQnfields(result);
    m_columns->readers.reserve(std::size_t(columns));
    m_columns->texts.reserve(std::size_t(columns));
    m_set.fields.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        const Oid type = PQftype(result, c);
        const FieldType kind = fieldType(type);
        m_set.fields.append({QString::fromUtf8(PQfname(result, c)), kind});
        m_columns->readers.push_back(readerOf(type));
        m_columns->texts.push_back(kind == FieldType::Text ? std::make_unique<TextColumn>()
                                                           : nullptr);
    }
}

void RowDecoder::append(const PGresult* result)
{
    if (!m_columns)
        describe(result);
    const int columns = int(m_set.fields.size());
    const int rows = PQntuples(result);
    const qsizetype first = m_set.rows.size();
    m_set.rows.resize(first + rows);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant>& row = m_set.rows[first + r];
        // The row's values start as nulls; each non-null one is built in its place, over
        // the null (which holds nothing to release), with no temporary to move and destroy.
        row.resize(columns);
        QVariant* values = row.data();
        for (int c = 0; c < columns; ++c) {
            const int length = PQgetlength(result, r, c);
            // Only an empty text can be null: the null check is skipped for the others.
            if (length == 0 && PQgetisnull(result, r, c))
                continue;
            const std::string_view text(PQgetvalue(result, r, c), std::size_t(length));
            TextColumn* texts = m_columns->texts[std::size_t(c)].get();
            if (texts)
                new (values + c) QVariant(texts->read(text));
            else
                new (values + c) QVariant(m_columns->readers[std::size_t(c)](text, m_columns->offsets));
        }
    }
}

ResultSet RowDecoder::take()
{
    m_columns.reset();
    return std::exchange(m_set, ResultSet());
}

} // namespace db::pg
