#pragma once

#include "platform/db/ChunkedVector.h"
#include "platform/db/Decimal.h"
#include "platform/db/Field.h"
#include "platform/db/TextDictionary.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <vector>

namespace db {

// The values of one result column, kept in the column's own type rather than one
// QVariant each: whole numbers, money (a decimal as a whole number of units of its
// scale), dates and times as numbers, booleans, and texts as codes into the column's
// dictionary of distinct texts. value() gives each back as the QVariant the data set
// always gave, of the same type and value: int for an integer field, qlonglong for a
// big integer, db::Decimal with its own scale for numeric, double, bool, QDate, a
// QDateTime at its offset from UTC, QString; an invalid QVariant for null.
//
// A value the column's type cannot hold exactly (a text in a number column, a
// decimal of more than 18 digits, a local time rather than one at an offset from UTC)
// turns the column into one QVariant per value, the same values as before, so that
// nothing is ever changed on the way in or out.
class Column
{
public:
    enum class Storage { Integer, BigInteger, Decimal, Float, Boolean, Date, DateTime, Text, Variant };

    explicit Column(FieldType type = FieldType::Other);

    Storage storage() const { return m_storage; }
    int size() const { return m_size; }
    bool isNull(int row) const
    {
        return m_storage == Storage::Variant ? !m_variants[std::size_t(row)].isValid()
                                             : !m_nulls.empty() && m_nulls[std::size_t(row)];
    }
    QVariant value(int row) const;

    void append(const QVariant& value);
    void appendNull();
    void set(int row, const QVariant& value);
    // Appends in the column's own type (the decoder's way); a column that holds
    // QVariants takes the value as one.
    void appendInteger(int value);
    void appendBigInteger(qlonglong value);
    void appendBoolean(bool value);
    void appendFloat(double value);
    void appendDecimal(const Decimal& value);
    void appendDate(QDate date);
    // A wall-clock time and its offset from UTC in seconds.
    void appendDateTime(QDate date, QTime time, int offsetSeconds);
    void appendText(QStringView text);

    // Typed reads of a non-null value, for sorting and summing without a QVariant.
    // number(): integers, big integers, booleans (0, 1), dates (the Julian day),
    // times (milliseconds since 1970 UTC).
    qint64 number(int row) const;
    double floating(int row) const;
    // Decimals: the units and the scale of the value.
    qint64 units(int row) const { return m_wide[std::size_t(row)]; }
    int scale(int row) const { return m_scales[std::size_t(row)]; }
    Decimal decimal(int row) const { return Decimal::fromUnits(units(row), scale(row)); }
    // Texts: each row's code into the dictionary.
    quint32 textCode(int row) const { return m_codes[std::size_t(row)]; }
    const TextDictionary& texts() const { return m_texts; }
    // Where the dictionary stands: codes only ever grow, so an unchanged count means
    // unchanged texts (keys computed per distinct text stay right).
    quint64 textsVersion() const { return m_textsId.value() << 32 | quint64(m_texts.count()); }

    // Puts the values in a new order: newOrder[i] is the old row that comes i-th.
    void reorder(const QVector<int>& newOrder);

private:
    // A number no other column's texts have; a copy takes one of its own, as the two
    // columns may take other texts from then on.
    class TextsId
    {
    public:
        TextsId() : m_value(next()) {}
        TextsId(const TextsId&) : m_value(next()) {}
        TextsId& operator=(const TextsId&)
        {
            m_value = next();
            return *this;
        }
        quint64 value() const { return m_value; }

    private:
        static quint64 next();
        quint64 m_value;
    };

    bool fits(const QVariant& value) const;
    void store(int row, const QVariant& value);
    void holdVariants();
    void growNulls();
    void markNull(int row, bool isNull);
    void appendSlot();
    void countRow();

    Storage m_storage;
    int m_size = 0;
    // Integers, booleans and dates (their Julian days) in 32 bits; big integers, decimal
    // units, the bits of doubles and wall-clock milliseconds in 64.
    ChunkedVector<qint32> m_narrow;
    ChunkedVector<qint64> m_wide;
    ChunkedVector<qint8> m_scales;
    ChunkedVector<qint32> m_offsets;
    ChunkedVector<quint32> m_codes;
    TextDictionary m_texts;
    TextsId m_textsId;
    ChunkedVector<QVariant> m_variants;
    // One flag per row once the first null came; none before.
    std::vector<bool> m_nulls;
};

} // namespace db
