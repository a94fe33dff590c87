#include "platform/db/Decimal.h"

#include <QVariant>
#include <cmath>
#include <stdexcept>

namespace db {
namespace {

constexpr int maxScale = 30;

Int128 powerOfTen(int exponent)
{
    Int128 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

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

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.front() == u'-' || text.front() == u'+') {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    Int128 units = 0;
    int scale = 0;
    bool seenPoint = false;
    int digits = 0;
    for (QChar c : text) {
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (++digits > 38)
            return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
        if (seenPoint)
            ++scale;
    }
    if (digits == 0 || scale > maxScale)
        return std::nullopt;
    return Decimal(negative ? -units : units, scale);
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
    if (exponent >= 0)
        return Decimal(mantissa->m_units * powerOfTen(exponent), mantissa->m_scale).withScale(
            std::max(0, mantissa->m_scale - exponent));
    return Decimal(mantissa->m_units, mantissa->m_scale - exponent);
}

QString Decimal::toString() const
{
    const bool negative = m_units < 0;
    QString digits = unitsToDigits(negative ? -m_units : m_units);
    if (m_scale > 0) {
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
        return Decimal(m_units * powerOfTen(scale - m_scale), scale);
    return rounded(scale);
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals >= m_scale)
        return *this;
    const Int128 divisor = powerOfTen(m_scale - decimals);
    Int128 quotient = m_units / divisor;
    const Int128 remainder = m_units % divisor;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += m_units < 0 ? -1 : 1;
    return Decimal(quotient, decimals);
}

Decimal Decimal::operator+(const Decimal& other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    return Decimal(withScale(scale).m_units + other.withScale(scale).m_units, scale);
}

Decimal Decimal::operator-(const Decimal& other) const { return *this + (-other); }

Decimal Decimal::operator-() const { return Decimal(-m_units, m_scale); }

Decimal Decimal::dividedBy(long long divisor, int decimals) const
{
    if (divisor == 0)
        throw std::domain_error("division of a decimal by zero");
    // One extra digit, then round half away from zero.
    const Decimal widened = withScale(std::max(m_scale, decimals + 1));
    const Decimal quotient(widened.m_units / divisor, widened.m_scale);
    return quotient.rounded(decimals);
}

int Decimal::compare(const Decimal& other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    const Int128 a = withScale(scale).m_units;
    const Int128 b = other.withScale(scale).m_units;
    return a < b ? -1 : (a > b ? 1 : 0);
}

void Decimal::registerMetaType()
{
    static const bool registered = [] {
        qRegisterMetaType<Decimal>();
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
        return true;
    }();
    (void)registered;
}

} // namespace db
