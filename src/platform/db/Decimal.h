#pragma once

#include <QLatin1StringView>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace db {

// 128-bit units: 38 decimal digits, as PostgreSQL numeric columns of money need.
__extension__ typedef __int128 Int128;

// An exact decimal number, as PostgreSQL's numeric: money is added up without
// binary floating point. The value is units / 10^scale with up to 38 digits.
class Decimal
{
public:
    Decimal() = default;
    static Decimal fromInteger(long long value);
    // Parses "-12.50", "3", ".5", "+7." (blanks around it ignored); no exponent, no
    // thousands separator. Anything else is no number: an empty text, a lone sign or
    // point, a second point or sign, more than 38 digits or 30 decimals.
    static std::optional<Decimal> parse(QStringView text);
    // The same for text in one byte per character, as libpq delivers numeric values;
    // nothing is allocated.
    static std::optional<Decimal> parse(QLatin1StringView text);
    // units / 10^scale, the scale from 0 to 30.
    static Decimal fromUnits(Int128 units, int scale) { return Decimal(units, scale); }
    // The nearest decimal with at most 15 significant digits.
    static Decimal fromDouble(double value);

    int scale() const { return m_scale; }
    bool isZero() const { return m_low == 0 && m_high == 0; }
    bool isNegative() const { return m_high < 0; }

    // Plain notation with the decimals of the scale, point as separator: "1234.50".
    QString toString() const;
    double toDouble() const;
    // Rounded half away from zero to the given number of decimals, as PostgreSQL's
    // round(numeric, int) does.
    Decimal rounded(int decimals) const;

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    // Quotient by a whole count, kept to `decimals` places (for averages).
    Decimal dividedBy(long long divisor, int decimals) const;

    int compare(const Decimal& other) const;
    // The value as a whole number of 10^-scale units, for a scale not below this one's;
    // none when that needs more than 38 digits. Values of one scale compare as these
    // numbers (a sort's keys).
    std::optional<Int128> unitsAtScale(int scale) const;
    // The units when they fit in 64 bits (18 digits and more), as a column keeps them.
    std::optional<qint64> smallUnits() const
    {
        const bool fits = m_high == (qint64(m_low) < 0 ? -1 : 0);
        return fits ? std::optional<qint64>(qint64(m_low)) : std::nullopt;
    }
    bool operator==(const Decimal& other) const { return compare(other) == 0; }
    bool operator!=(const Decimal& other) const { return compare(other) != 0; }
    bool operator<(const Decimal& other) const { return compare(other) < 0; }
    bool operator>(const Decimal& other) const { return compare(other) > 0; }
    bool operator<=(const Decimal& other) const { return compare(other) <= 0; }
    bool operator>=(const Decimal& other) const { return compare(other) >= 0; }

    // Registers the meta type and its conversions to double and QString, so that
    // QVariant::toDouble() and toString() work on numeric values.
    static void registerMetaType();

private:
    Decimal(Int128 units, int scale)
        : m_low(quint64(units)), m_high(qint64(units >> 64)), m_scale(scale)
    {
    }
    template <typename Char> static std::optional<Decimal> parseChars(const Char* begin,
                                                                    const Char* end);
    Int128 units() const { return Int128(m_high) * (Int128(1) << 64) + Int128(m_low); }
    Decimal withScale(int scale) const;

    // The units in two halves: a decimal then has the alignment of a pointer and fits
    // inside a QVariant, so that a data set holds its numbers without an allocation each.
    quint64 m_low = 0;
    qint64 m_high = 0;
    int m_scale = 0;
};

} // namespace db

Q_DECLARE_TYPEINFO(db::Decimal, Q_RELOCATABLE_TYPE);

Q_DECLARE_METATYPE(db::Decimal)
