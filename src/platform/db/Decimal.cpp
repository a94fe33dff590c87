/*
 * Implements an exact decimal as a signed 128-bit count of units and a scale, the number of digits
 * after the point. Text, integers and doubles are turned into that pair, and every later operation
 * is integer arithmetic on units with powers of ten from one shared table. Operands of different
 * scales are first brought to a common one, and digits are dropped only by rounding half away from
 * zero. Values are never changed in place: each operation returns a new decimal.
 */
#include "platform/db/Decimal.h"

#include <QVariant>
#include <array>
#include <cmath>
#include <stdexcept>

namespace db {
namespace {

constexpr int maxScale = 30;

// 10^0 ... 10^38, the powers a decimal of 38 digits can need.
const std::array<Int128, 39>& powersOfTen()
{
    static const std::array<Int128, 39> powers = [] {
        std::array<Int128, 39> table{};
        table[0] = 1;
        for (std::size_t i = 1; i < table.size(); ++i)
            table[i] = table[i - 1] * 10;
        return table;
    }();
    return powers;
}

// The exponent must not be negative, since it becomes an unchecked table index; callers therefore
// compare scales before they subtract them.
Int128 powerOfTen(int exponent)
{
    if (exponent < int(powersOfTen().size()))
        return powersOfTen()[std::size_t(exponent)];
    Int128 result = powersOfTen().back();
    for (int i = int(powersOfTen().size()) - 1; i < exponent; ++i)
        result *= 10;
    return result;
}

// Expects a value of zero or more: the loop stops at once on a negative one, so toString passes
// the magnitude and adds the sign itself.
QString unitsToDigits(Int128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    while (value > 0) {
        digits.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    }
    return digits;
}

} // namespace

Decimal Decimal::fromInteger(long long value) { return Decimal(value, 0); }

namespace {

template <typename Char> bool isBlank(Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

// Digits are gathered in 64 bits while 18 of them cannot overflow, then in 128.
template <typename Char>
std::optional<Decimal> Decimal::parseChars(const Char* begin, const Char* end)
{
    while (begin != end && isBlank(*begin))
        ++begin;
    while (begin != end && isBlank(end[-1]))
        --end;
    bool negative = false;
    if (begin != end && (*begin == '-' || *begin == '+')) {
        negative = *begin == '-';
        ++begin;
    }
    quint64 shortUnits = 0;
    Int128 units = 0;
    // Counted across both sides of the point, leading zeros included, so "0.05" uses three of the
    // 38 digits.
    int digits = 0;
    // Takes the digits from `at` on; false when there are more than 38 in all.
    const auto gatherDigits = [&](const Char*& at) {
        for (; at != end && *at >= '0' && *at <= '9'; ++at) {
            const int digit = int(*at - '0');
            // The 19th digit carries the 64-bit value over into units, and later digits continue
            // there.
            if (++digits <= 18)
                shortUnits = shortUnits * 10 + quint64(digit);
            else if (digits <= 38)
                units = (digits == 19 ? Int128(shortUnits) : units) * 10 + digit;
            else
                return false;
        }
        return true;
    };
    const Char* c = begin;
    if (!gatherDigits(c))
        return std::nullopt;
    int scale = 0;
    if (c != end && *c == '.') {
        const Char* fraction = ++c;
        if (!gatherDigits(c))
            return std::nullopt;
        // The point leaves no trace in the units: "12.50" gives units 1250 and scale 2, while "7."
        // gives scale 0.
        scale = int(c - fraction);
    }
    // Whatever stopped the digits, such as a letter or a second point, rejects the whole text.
    if (c != end)
        return std::nullopt;
    if (digits == 0 || scale > maxScale)
        return std::nullopt;
    // With 18 digits or fewer nothing was carried over, so units is still 0 here.
    if (digits <= 18)
        units = Int128(shortUnits);
    return Decimal(negative ? -units : units, scale);
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    return parseChars(text.utf16(), text.utf16() + text.size());
}

std::optional<Decimal> Decimal::parse(QLatin1StringView text)
{
    return parseChars(text.data(), text.data() + text.size());
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("a decimal cannot hold an infinite or undefined number");
    // 15 significant digits, as the general notation writes them; the exponent
    // form ("1.5e-07") is folded into the scale.
    const QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    const std::optional<Decimal> mantissa = parse(e < 0 ? QStringView(text) : QStringView(text).left(e));
    if (!mantissa)
        throw std::invalid_argument("a number that does not convert to a decimal");
    if (e < 0)
        return *mantissa;
    const int exponent = QStringView(text).mid(e + 1).toInt();
    // For "1.5e+20" the units 15 become 15 * 10^20 at scale 1, then scale 0 drops a digit that is
    // zero.
    if (exponent >= 0)
        return Decimal(mantissa->units() * powerOfTen(exponent), mantissa->m_scale).withScale(
            std::max(0, mantissa->m_scale - exponent));
    // A negative exponent only raises the scale: "1.5e-07" keeps units 15 and goes from scale 1 to
    // 8.
    return Decimal(mantissa->units(), mantissa->m_scale - exponent);
}

QString Decimal::toString() const
{
    const bool negative = units() < 0;
    QString digits = unitsToDigits(negative ? -units() : units());
    if (m_scale > 0) {
        // Zeros are added until one digit stands before the point: units 5 at scale 2 become
        // "005", then "0.05".
        if (digits.size() <= m_scale)
            digits.prepend(QString(m_scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - m_scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

double Decimal::toDouble() const { return toString().toDouble(); }

Decimal Decimal::withScale(int scale) const
{
    if (scale >= m_scale)
        return Decimal(units() * powerOfTen(scale - m_scale), scale);
    return rounded(scale);
}

Decimal Decimal::rounded(int decimals) const
{
    // Fewer decimals are not padded: 1.5 rounded to 4 places keeps scale 1.
    if (decimals >= m_scale)
        return *this;
    const Int128 divisor = powerOfTen(m_scale - decimals);
    Int128 quotient = units() / divisor;
    const Int128 remainder = units() % divisor;
    // Division truncates toward zero and the remainder has the sign of the units, so its magnitude
    // is tested and the step goes outward: -2.345 to 2 places gives quotient -234, remainder -5,
    // result -2.35.
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += units() < 0 ? -1 : 1;
    return Decimal(quotient, decimals);
}

Decimal Decimal::operator+(const Decimal& other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    return Decimal(withScale(scale).units() + other.withScale(scale).units(), scale);
}

Decimal Decimal::operator-(const Decimal& other) const { return *this + (-other); }

Decimal Decimal::operator-() const { return Decimal(-units(), m_scale); }

Decimal Decimal::dividedBy(long long divisor, int decimals) const
{
    if (divisor == 0)
        throw std::domain_error("division of a decimal by zero");
    // One extra digit, then round half away from zero.
    const Decimal widened = withScale(std::max(m_scale, decimals + 1));
    // For 2 / 3 to 2 places, 2000 / 3 truncates to 666 at scale 3, which rounds to 0.67.
    const Decimal quotient(widened.units() / divisor, widened.m_scale);
    return quotient.rounded(decimals);
}

std::optional<Int128> Decimal::unitsAtScale(int scale) const
{
    if (scale < m_scale)
        return std::nullopt;
    const Int128 factor = powerOfTen(scale - m_scale);
    // The limit is divided instead of the value multiplied, so the test itself cannot overflow:
    // 12.5 taken to scale 3 has factor 100 and limit 10^36, and yields 12500.
    const Int128 limit = powerOfTen(38) / factor;
    const Int128 value = units();
    if (value >= limit || value <= -limit)
        return std::nullopt;
    return value * factor;
}

int Decimal::compare(const Decimal& other) const
{
    const Int128 a = units();
    const Int128 b = other.units();
    if (m_scale == other.m_scale)
        return a < b ? -1 : (a > b ? 1 : 0);
    // Brought to the larger scale, a value of many digits would need more than 38: the
    // whole parts are compared first, then the fractions (each under 10^30) at that scale.
    const Int128 wholeA = a / powerOfTen(m_scale);
    const Int128 wholeB = b / powerOfTen(other.m_scale);
    if (wholeA != wholeB)
        return wholeA < wholeB ? -1 : 1;
    const int scale = std::max(m_scale, other.m_scale);
    // The remainder keeps the sign of the units, so -0.5 and 0.25, both with whole part 0, compare
    // as -50 and 25.
    const Int128 fractionA = a % powerOfTen(m_scale) * powerOfTen(scale - m_scale);
    const Int128 fractionB = b % powerOfTen(other.m_scale) * powerOfTen(scale - other.m_scale);
    return fractionA < fractionB ? -1 : (fractionA > fractionB ? 1 : 0);
}

void Decimal::registerMetaType()
{
    // The static's initializer runs once per process, so repeated calls do not register the
    // converters again.
    static const bool registered = [] {
        qRegisterMetaType<Decimal>();
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
        return true;
    }();
    (void)registered;
}

} // namespace db
