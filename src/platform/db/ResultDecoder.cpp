#include "platform/db/ResultDecoder.h"

#include "platform/db/Decimal.h"
#include "platform/db/PgTypes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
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

// Appends one non-null value read from libpq's text to its column.
struct Scratch;
using Reader = void (*)(std::string_view text, Column& column, Scratch& scratch);

constexpr std::size_t noPosition = std::string_view::npos;

QString plainText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A value that does not read as its column's type is kept as its text.
void keepText(std::string_view text, Column& column) { column.append(plainText(text)); }

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes well-formed UTF-8 into `out`, which has room for one unit per byte; the
// units written, or none at the first sequence that is not well formed (overlong,
// a surrogate, cut short).
std::optional<std::size_t> decodeWellFormedUtf8(std::string_view text, char16_t* out)
{
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t at = 0;
    std::size_t written = 0;
    while (at < size) {
        const unsigned lead = in[at];
        if (lead < 0x80) {
            out[written++] = char16_t(lead);
            ++at;
        } else if (lead >= 0xC2 && lead < 0xE0 && at + 1 < size && isContinuation(in[at + 1])) {
            out[written++] = char16_t((lead & 0x1F) << 6 | (in[at + 1] & 0x3F));
            at += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && at + 2 < size && isContinuation(in[at + 1]) &&
                   isContinuation(in[at + 2])) {
            const unsigned unit = (lead & 0x0F) << 12 | (in[at + 1] & 0x3F) << 6 | (in[at + 2] & 0x3F);
            if (unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF))
                return std::nullopt;
            out[written++] = char16_t(unit);
            at += 3;
        } else if (lead >= 0xF0 && lead < 0xF5 && at + 3 < size && isContinuation(in[at + 1]) &&
                   isContinuation(in[at + 2]) && isContinuation(in[at + 3])) {
            const unsigned point = (lead & 0x07) << 18 | (in[at + 1] & 0x3F) << 12 |
                                   (in[at + 2] & 0x3F) << 6 | (in[at + 3] & 0x3F);
            if (point < 0x10000 || point > 0x10FFFF)
                return std::nullopt;
            out[written++] = char16_t(0xD800 + ((point - 0x10000) >> 10));
            out[written++] = char16_t(0xDC00 + ((point - 0x10000) & 0x3FF));
            at += 4;
        } else {
            return std::nullopt;
        }
    }
    return written;
}

// The UTF-16 code units of libpq's UTF-8 text, decoded into one buffer reused for
// every value of the set. Text that is not well-formed UTF-8 is decoded by Qt, with
// its replacement characters, as QString::fromUtf8 always decoded it.
class Utf16Buffer
{
public:
    QStringView decode(std::string_view text)
    {
        if (std::size_t(m_units.size()) < text.size())
            m_units.resize(qsizetype(text.size()));
        if (const std::optional<std::size_t> units = decodeWellFormedUtf8(text, m_units.data()))
            return QStringView(m_units.data(), qsizetype(*units));
        m_irregular = plainText(text);
        return m_irregular;
    }

private:
    QVarLengthArray<char16_t, 256> m_units;
    QString m_irregular;
};

// What the readers of a set share: the local offsets of its times, the buffer of its texts.
struct Scratch
{
    LocalOffsets offsets;
    Utf16Buffer units;
};

void textValue(std::string_view text, Column& column, Scratch& scratch)
{
    column.appendText(scratch.units.decode(text));
}

template <typename Number> bool readNumber(std::string_view text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end;
}

// A whole number appended in the column's width.
template <typename Number, void (Column::*append)(Number)>
void wholeNumberValue(std::string_view text, Column& column, Scratch&)
{
    Number value = 0;
    if (readNumber(text, value))
        (column.*append)(value);
    else
        keepText(text, column);
}

void numericValue(std::string_view text, Column& column, Scratch&)
{
    const std::optional<Decimal> decimal =
        Decimal::parse(QLatin1StringView(text.data(), qsizetype(text.size())));
    if (decimal)
        column.appendDecimal(*decimal);
    else
        keepText(text, column);
}

void floatValue(std::string_view text, Column& column, Scratch&)
{
    double value = 0;
    if (text == "NaN")
        column.appendFloat(std::nan(""));
    else if (text == "Infinity")
        column.appendFloat(HUGE_VAL);
    else if (text == "-Infinity")
        column.appendFloat(-HUGE_VAL);
    else if (readNumber(text, value))
        column.appendFloat(value);
    else
        keepText(text, column);
}

void booleanValue(std::string_view text, Column& column, Scratch&)
{
    column.appendBoolean(text == "t");
}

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

void dateValue(std::string_view text, Column& column, Scratch&)
{
    const QDate date = text.size() == 10 ? isoDate(text) : QDate();
    if (date.isValid())
        column.appendDate(date);
    else
        keepText(text, column);
}

void timestampValue(std::string_view text, Column& column, Scratch& scratch)
{
    const QDate date = isoDate(text);
    const ClockTime clock = date.isValid() && text.size() >= 19 && text[10] == ' '
                                ? isoTime(text, 11)
                                : ClockTime{};
    if (clock.end != text.size())
        return keepText(text, column);
    column.appendDateTime(date, clock.time, scratch.offsets.at(date, clock.time.hour()));
}

void timestampWithZoneValue(std::string_view text, Column& column, Scratch&)
{
    const QDate date = isoDate(text);
    const ClockTime clock = date.isValid() && text.size() >= 19 && text[10] == ' '
                                ? isoTime(text, 11)
                                : ClockTime{};
    const std::optional<int> offset =
        clock.end == noPosition ? std::nullopt : zoneOffset(text, clock.end);
    if (!offset)
        return keepText(text, column);
    column.appendDateTime(date, clock.time, *offset);
}

Reader readerOf(Oid type)
{
    switch (type) {
    case Int2Oid:
    case Int4Oid:
        return &wholeNumberValue<int, &Column::appendInteger>;
    case Int8Oid:
        return &wholeNumberValue<qlonglong, &Column::appendBigInteger>;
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
    Scratch scratch;
};

RowDecoder::RowDecoder() = default;
RowDecoder::~RowDecoder() = default;

void RowDecoder::describe(const PGresult* result)
{
    m_columns = std::make_unique<Columns>();
    const int columns = PQnfields(result);
    m_columns->readers.reserve(std::size_t(columns));
    m_set.fields.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        const Oid type = PQftype(result, c);
        m_set.fields.append({QString::fromUtf8(PQfname(result, c)), fieldType(type)});
        m_columns->readers.push_back(readerOf(type));
    }
    m_set.rows = Rows(m_set.fields);
}

void RowDecoder::append(const PGresult* result)
{
    if (!m_columns)
        describe(result);
    const int columns = int(m_set.fields.size());
    const int rows = PQntuples(result);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Column& column = m_set.rows.column(c);
            const int length = PQgetlength(result, r, c);
            // Only an empty text can be null: the null check is skipped for the others.
            if (length == 0 && PQgetisnull(result, r, c)) {
                column.appendNull();
                continue;
            }
            const std::string_view text(PQgetvalue(result, r, c), std::size_t(length));
            m_columns->readers[std::size_t(c)](text, column, m_columns->scratch);
        }
        m_set.rows.finishRow();
    }
}

ResultSet RowDecoder::take()
{
    m_columns.reset();
    return std::exchange(m_set, ResultSet());
}

} // namespace db::pg
