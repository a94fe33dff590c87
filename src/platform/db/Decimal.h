#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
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
    // Parses "-12.50", "3", ".5"; no exponent, no thousands separator.
    static std::optional<Decimal> parse(QStringView text);
    // The nearest decimal with at most 15 significant digits.
    static Decimal fromDouble(double value);

    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Plain notation with the decimals of the scale, point as separator: "1234.50".
    QString toString() const;
    double toDouble() const;
    // Rounded half away from zero to the given number of decimals.
    Decimal rounded(int decimals) const;

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    // Quotient by a whole count, kept to `decimals` places (for averages).
    Decimal dividedBy(long long divisor, int decimals) const;

    int compare(const Decimal& other) const;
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
    Decimal(Int128 units, int scale) : m_units(units), m_scale(scale) {}
    Decimal withScale(int scale) const;

    Int128 m_units = 0;
    int m_scale = 0;
};

} // namespace db

Q_DECLARE_METATYPE(db::Decimal)
