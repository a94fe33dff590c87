/*
 * Stores a result column's rows in typed arrays chosen once from the field type, and falls back to
 * one QVariant per row when a value does not fit. Writes come either through append() and set(),
 * which test the value first, or through the typed appends, which push straight into the array and
 * hand anything unsuitable to append(). Reads choose the array by m_storage, so the arrays in use,
 * the null flags and m_size have to stay in step. The fallback goes one way: no code here leads
 * back from QVariants to typed storage.
 */
#include "platform/db/Column.h"

#include <atomic>
#include <bit>

namespace db {

namespace {

constexpr qint64 msecsPerDay = 86'400'000;
// The Julian day of 1970-01-01, where milliseconds since the epoch begin.
constexpr qint64 epochDay = 2'440'588;

// The switch has no default and names each field type it maps; a value outside them ends in
// Variant, which can hold whatever comes.
Column::Storage storageOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return Column::Storage::Integer;
    case FieldType::BigInteger:
        return Column::Storage::BigInteger;
    case FieldType::Numeric:
        return Column::Storage::Decimal;
    case FieldType::Float:
        return Column::Storage::Float;
    case FieldType::Boolean:
        return Column::Storage::Boolean;
    case FieldType::Date:
        return Column::Storage::Date;
    case FieldType::DateTime:
        return Column::Storage::DateTime;
    case FieldType::Text:
    case FieldType::Other:
        // The decoder reads the values of other server types as their text.
        return Column::Storage::Text;
    }
    return Column::Storage::Variant;
}

// Dates of the common era up to 9999 (their Julian days): their days and milliseconds
// stay far inside 64 bits.
constexpr qint64 firstDay = 1'721'426;
// With this upper bound a day also fits the 32-bit slot of a Date column.
constexpr qint64 lastDay = 5'373'484;

// A null QDate has the smallest 64-bit number as its Julian day, so the range test turns it away
// without a check of its own.
bool holdsDay(QDate date)
{
    const qint64 day = date.toJulianDay();
    return day >= firstDay && day <= lastDay;
}

// A decimal is written into a copy of a variant that already holds one: copying a
// variant of the type costs a fraction of constructing one from the meta type.
QVariant decimalVariant(const Decimal& decimal)
{
    static const QVariant holdsDecimal = QVariant::fromValue(Decimal());
    // data() detaches the copy from the shared static before the decimal is written, so
    // holdsDecimal keeps its value.
    QVariant variant(holdsDecimal);
    *static_cast<Decimal*>(variant.data()) = decimal;
    return variant;
}

bool fitsUnits(const Decimal& decimal) { return decimal.smallUnits().has_value(); }

} // namespace

// The counter is atomic so that columns made on different threads do not draw the same number. The
// first number handed out is 1.
quint64 Column::TextsId::next()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

Column::Column(FieldType type) : m_storage(storageOf(type)) {}

QVariant Column::value(int row) const
{
    // Nulls are answered first because the slot of a null row holds a zero or a former value, not
    // something to show.
    if (isNull(row))
        return QVariant();
    const auto at = std::size_t(row);
    switch (m_storage) {
    case Storage::Integer:
        return QVariant(int(m_narrow[at]));
    case Storage::BigInteger:
        return QVariant(qlonglong(m_wide[at]));
    case Storage::Boolean:
        return QVariant(m_narrow[at] != 0);
    case Storage::Float:
        return QVariant(floating(row));
    case Storage::Decimal:
        return decimalVariant(decimal(row));
    case Storage::Date:
        return QVariant(QDate::fromJulianDay(m_narrow[at]));
    case Storage::DateTime: {
        // Days here are always positive, so division and remainder split the number cleanly:
        // 210,866,893,200,000 gives day 2,440,589 (1970-01-02) and 3,600,000 ms, which is 01:00.
        const qint64 wall = m_wide[at];
        return QVariant(QDateTime(QDate::fromJulianDay(wall / msecsPerDay),
                                  QTime::fromMSecsSinceStartOfDay(int(wall % msecsPerDay)),
                                  Qt::OffsetFromUTC, m_offsets[at]));
    }
    case Storage::Text: {
        // An empty text is an empty string, not a null one, as libpq's empty values are.
        static const QString emptyText = QStringLiteral("");
        const QStringView text = m_texts.text(m_codes[at]);
        return text.isEmpty() ? QVariant(emptyText) : QVariant(text.toString());
    }
    case Storage::Variant:
        return m_variants[at];
    }
    return QVariant();
}

// The row must not be null. The default branch returns the 64-bit slot as it is: right for a big
// integer, but a decimal would give its units without the scale and a double its bit pattern. Text
// and Variant columns have no such slot at all.
qint64 Column::number(int row) const
{
    const auto at = std::size_t(row);
    switch (m_storage) {
    case Storage::Integer:
    case Storage::Boolean:
    case Storage::Date:
        return m_narrow[at];
    case Storage::DateTime:
        // Takes the epoch off the wall clock, then the offset: 1970-01-01 02:00 at +7200 seconds
        // leaves 7,200,000 - 7,200,000 = 0, the same instant as midnight UTC.
        return (m_wide[at] - epochDay * msecsPerDay) - qint64(m_offsets[at]) * 1000;
    default:
        return m_wide[at];
    }
}

double Column::floating(int row) const
{
    return std::bit_cast<double>(m_wide[std::size_t(row)]);
}

// Compares exact types and never converts, because value() must return the type that came in. An
// int offered to a BigInteger column therefore does not fit, and append() or set() then switches
// the column to QVariants.
bool Column::fits(const QVariant& value) const
{
    switch (m_storage) {
    case Storage::Integer:
        return value.typeId() == QMetaType::Int;
    case Storage::BigInteger:
        return value.typeId() == QMetaType::LongLong;
    case Storage::Boolean:
        return value.typeId() == QMetaType::Bool;
    case Storage::Float:
        return value.typeId() == QMetaType::Double;
    case Storage::Decimal:
        // The type test has to stand before the cast, which reads the variant's raw data as a
        // Decimal.
        return value.metaType() == QMetaType::fromType<Decimal>() &&
               fitsUnits(*static_cast<const Decimal*>(value.constData()));
    case Storage::Date:
        return value.typeId() == QMetaType::QDate &&
               holdsDay(*static_cast<const QDate*>(value.constData()));
    case Storage::DateTime: {
        if (value.typeId() != QMetaType::QDateTime)
            return false;
        const QDateTime& time = *static_cast<const QDateTime*>(value.constData());
        // A time at offset 0 is kept as UTC by QDateTime itself.
        const bool atOffset = time.timeSpec() == Qt::OffsetFromUTC || time.timeSpec() == Qt::UTC;
        return atOffset && holdsDay(time.date()) && time.time().isValid();
    }
    case Storage::Text:
        // A null QString is refused since the dictionary path would give it back as an empty,
        // non-null one.
        return value.typeId() == QMetaType::QString &&
               !static_cast<const QString*>(value.constData())->isNull();
    case Storage::Variant:
        return true;
    }
    return false;
}

// Writes a value that fits into its row.
void Column::store(int row, const QVariant& value)
{
    const auto at = std::size_t(row);
    switch (m_storage) {
    case Storage::Integer:
        m_narrow[at] = value.toInt();
        break;
    case Storage::BigInteger:
        m_wide[at] = value.toLongLong();
        break;
    case Storage::Boolean:
        m_narrow[at] = value.toBool() ? 1 : 0;
        break;
    case Storage::Float:
        m_wide[at] = std::bit_cast<qint64>(value.toDouble());
        break;
    case Storage::Decimal: {
        const Decimal& decimal = *static_cast<const Decimal*>(value.constData());
        // Dereferenced without a test: fits() has already established that the units exist.
        m_wide[at] = *decimal.smallUnits();
        m_scales[at] = qint8(decimal.scale());
        break;
    }
    case Storage::Date:
        m_narrow[at] = qint32(value.toDate().toJulianDay());
        break;
    case Storage::DateTime: {
        const QDateTime time = value.toDateTime();
        m_wide[at] = time.date().toJulianDay() * msecsPerDay + time.time().msecsSinceStartOfDay();
        m_offsets[at] = time.offsetFromUtc();
        break;
    }
    case Storage::Text:
        m_codes[at] = m_texts.add(*static_cast<const QString*>(value.constData()));
        break;
    case Storage::Variant:
        m_variants[at] = value;
        break;
    }
}

// Every value as a QVariant from now on, each the same as before.
void Column::holdVariants()
{
    // All values are read out before m_storage changes, because value() and isNull() both go by
    // it. Null rows come out as invalid QVariants, which is how Variant storage marks them, so the
    // separate flags can be dropped below.
    std::vector<QVariant> values;
    values.reserve(std::size_t(m_size));
    for (int row = 0; row < m_size; ++row)
        values.push_back(value(row));
    m_storage = Storage::Variant;
    m_variants = {};
    for (QVariant& value : values)
        m_variants.push_back(std::move(value));
    m_narrow = {};
    m_wide = {};
    m_scales = {};
    m_offsets = {};
    m_codes = {};
    m_texts = TextDictionary();
    m_nulls = {};
}

void Column::growNulls()
{
    // Earlier rows all get false, as none of them was null. The row being marked must already be
    // counted in m_size, or its flag would lie past the end.
    if (m_nulls.empty())
        m_nulls.assign(std::size_t(m_size), false);
}

void Column::markNull(int row, bool isNull)
{
    if (m_storage == Storage::Variant) {
        if (isNull)
            m_variants[std::size_t(row)] = QVariant();
        return;
    }
    // Clearing a null in a column that never had one needs no flags, so such a column goes on
    // without them.
    if (!isNull && m_nulls.empty())
        return;
    growNulls();
    m_nulls[std::size_t(row)] = isNull;
}

// One more row, its slots zero.
void Column::appendSlot()
{
    // The zeros only keep the arrays as long as the column. In a null text row code 0 says nothing
    // about its text, so isNull() has to be asked before textCode().
    switch (m_storage) {
    case Storage::Integer:
    case Storage::Boolean:
    case Storage::Date:
        m_narrow.push_back(0);
        break;
    case Storage::Decimal:
        m_scales.push_back(0);
        m_wide.push_back(0);
        break;
    case Storage::DateTime:
        m_offsets.push_back(0);
        m_wide.push_back(0);
        break;
    case Storage::Text:
        m_codes.push_back(0);
        break;
    case Storage::Variant:
        m_variants.push_back(QVariant());
        break;
    case Storage::BigInteger:
    case Storage::Float:
        m_wide.push_back(0);
        break;
    }
    countRow();
}

// Every append path ends here once its slot is pushed. If flags exist, the new row gets one too,
// so that their number stays equal to m_size.
void Column::countRow()
{
    if (!m_nulls.empty())
        m_nulls.push_back(false);
    ++m_size;
}

void Column::append(const QVariant& value)
{
    if (!value.isValid()) {
        appendNull();
        return;
    }
    // The switch must come before the new slot: holdVariants() reads every counted row, and this
    // one has no value yet. Afterwards appendSlot() and store() work on the variant array.
    if (!fits(value))
        holdVariants();
    appendSlot();
    store(m_size - 1, value);
}

void Column::appendNull()
{
    // The row is counted first, then marked. If the fifth row brings the first null, m_size is
    // already 5, growNulls() makes five false flags and the one at index 4 becomes true.
    appendSlot();
    markNull(m_size - 1, true);
}

// The row must exist already. Setting null leaves the old slot contents in a typed column; setting
// a value writes it first and then lifts the null flag.
void Column::set(int row, const QVariant& value)
{
    if (!value.isValid()) {
        markNull(row, true);
        return;
    }
    if (!fits(value))
        holdVariants();
    store(row, value);
    markNull(row, false);
}

void Column::appendInteger(int value)
{
    // append() does not call the typed appends, so this detour cannot loop.
    if (m_storage != Storage::Integer)
        return append(QVariant(value));
    m_narrow.push_back(value);
    countRow();
}

void Column::appendBigInteger(qlonglong value)
{
    if (m_storage != Storage::BigInteger)
        return append(QVariant(value));
    m_wide.push_back(value);
    countRow();
}

void Column::appendBoolean(bool value)
{
    if (m_storage != Storage::Boolean)
        return append(QVariant(value));
    m_narrow.push_back(value ? 1 : 0);
    countRow();
}

void Column::appendFloat(double value)
{
    if (m_storage != Storage::Float)
        return append(QVariant(value));
    m_wide.push_back(std::bit_cast<qint64>(value));
    countRow();
}

void Column::appendDecimal(const Decimal& value)
{
    const std::optional<qint64> units = value.smallUnits();
    // Decimals without small units also go through append(), where fits() fails for the same
    // reason and the column changes to QVariants.
    if (m_storage != Storage::Decimal || !units)
        return append(QVariant::fromValue(value));
    m_wide.push_back(*units);
    m_scales.push_back(qint8(value.scale()));
    countRow();
}

void Column::appendDate(QDate date)
{
    // An invalid QDate still makes a valid QVariant, so it is not stored as a null: it turns the
    // column into QVariants and comes back as the invalid date it was.
    if (m_storage != Storage::Date || !holdsDay(date))
        return append(QVariant(date));
    m_narrow.push_back(qint32(date.toJulianDay()));
    countRow();
}

void Column::appendDateTime(QDate date, QTime time, int offsetSeconds)
{
    if (m_storage != Storage::DateTime || !holdsDay(date) || !time.isValid())
        return append(QVariant(QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds)));
    m_wide.push_back(date.toJulianDay() * msecsPerDay + time.msecsSinceStartOfDay());
    m_offsets.push_back(offsetSeconds);
    countRow();
}

void Column::appendText(QStringView text)
{
    // The literal keeps an empty text non-null here too, as toString() of a null view would give a
    // null string.
    if (m_storage != Storage::Text)
        return append(QVariant(text.isEmpty() ? QStringLiteral("") : text.toString()));
    m_codes.push_back(m_texts.add(text));
    countRow();
}

// newOrder must name each row exactly once: permute() moves values out of their old places, and
// m_size is not adjusted. Arrays the storage does not use are empty and return at once. The
// dictionary stays as it is, since the codes travel with their rows.
void Column::reorder(const QVector<int>& newOrder)
{
    m_narrow.permute(newOrder);
    m_wide.permute(newOrder);
    m_scales.permute(newOrder);
    m_offsets.permute(newOrder);
    m_codes.permute(newOrder);
    m_variants.permute(newOrder);
    if (!m_nulls.empty()) {
        std::vector<bool> nulls;
        nulls.reserve(m_nulls.size());
        for (int from : newOrder)
            nulls.push_back(m_nulls[std::size_t(from)]);
        m_nulls = std::move(nulls);
    }
}

} // namespace db
