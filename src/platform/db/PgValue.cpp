/*
 * Turns client values into the text parameters libpq sends, and a failed result into an Error. A
 * value passes through three steps: isNullValue sets nulls apart, typeOf picks the server type
 * from the variant's own type, and textOf writes the text for that type. The Parameters
 * constructor keeps the outcome in parallel arrays, while parameterTypes repeats the type choice
 * alone, so the two must stay in agreement.
 */
#include "platform/db/PgValue.h"

#include "platform/db/Decimal.h"
#include "platform/db/PgTypes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace db::pg {
namespace {

QByteArray floatText(double value)
{
    // Spelled as floatValue in ResultDecoder.cpp reads them back.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // The fewest digits that still read back as the same double: 0.1 goes as "0.1".
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// The client's type of a value (0, "unknown", for texts and whatever else).
Oid typeOf(const QVariant& value)
{
    // Decimal is no built-in metatype with a constant id, so it cannot be a case label below.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return NumericOid;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return BoolOid;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Int4Oid;
    // Unsigned 32-bit values reach 4294967295, past int4's 2147483647, so they need int8; unsigned
    // 64-bit ones can pass int8 in turn and go as numeric.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Int8Oid;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return NumericOid;
    case QMetaType::Double:
    case QMetaType::Float:
        return Float8Oid;
    case QMetaType::QDate:
        return DateOid;
    case QMetaType::QTime:
        return TimeOid;
    case QMetaType::QDateTime:
        return TimestampOid;
    default:
        return 0;
    }
}

// A timestamp goes as the wall-clock time it shows, which is what the data sets hold
// (the server's local time, see ResultDecoder.h); only a time given in UTC is first
// turned into local time.
QByteArray wallClockText(const QDateTime& value)
{
    // With local time at UTC+8, 16:30 UTC on 31 December goes as 00:30 on 1 January.
    const QDateTime shown = value.timeSpec() == Qt::UTC ? value.toLocalTime() : value;
    return (shown.date().toString(Qt::ISODate) + u' ' +
            shown.time().toString(QStringLiteral("HH:mm:ss.zzz")))
        .toLatin1();
}

// The value in the text form of its type.
QByteArray textOf(const QVariant& value, Oid type)
{
    // `type` must come from typeOf for this same value: numeric, for one, stands for both Decimal
    // and the unsigned 64-bit integers, told apart here by metatype.
    switch (type) {
    case NumericOid:
        return value.metaType() == QMetaType::fromType<Decimal>()
                   ? value.value<Decimal>().toString().toLatin1()
                   : QByteArray::number(value.toULongLong());
    case BoolOid:
        return value.toBool() ? "true" : "false";
    case Int4Oid:
        return QByteArray::number(value.toInt());
    case Int8Oid:
        return QByteArray::number(value.toLongLong());
    case Float8Oid:
        return floatText(value.toDouble());
    case DateOid:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case TimeOid:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case TimestampOid:
        return wallClockText(value.toDateTime());
    default:
        return value.toString().toUtf8();
    }
}

bool isNullValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // Since Qt 6 a variant holding an invalid date does not count as null by itself; without this
    // check it would go as an empty text typed as a date, which the server rejects.
    const int id = value.metaType().id();
    return (id == QMetaType::QDate && !value.toDate().isValid()) ||
           (id == QMetaType::QDateTime && !value.toDateTime().isValid());
}

} // namespace

Parameters::Parameters(const QVector<QVariant>& values)
{
    m_texts.reserve(values.size());
    m_types.reserve(values.size());
    m_pointers.reserve(values.size());
    for (const QVariant& value : values) {
        if (isNullValue(value)) {
            m_texts.append(QByteArray());
            m_types.append(0);
            continue;
        }
        const Oid type = typeOf(value);
        QByteArray text = textOf(value, type);
        // libpq reads a text parameter up to its first zero byte, so the rest of the value would
        // be lost silently.
        if (text.contains('\0'))
            throw Error(QStringLiteral("参数值含有空字符，无法发送"));
        m_texts.append(std::move(text));
        m_types.append(type);
    }
    // The pointers lead into the bytes of m_texts, which must stay unchanged while they are in
    // use. Nulls are asked for again because their placeholder text would otherwise be sent as an
    // empty value.
    for (int i = 0; i < values.size(); ++i)
        m_pointers.append(isNullValue(values.at(i)) ? nullptr : m_texts.at(i).constData());
}

// Makes no texts, so a value with a zero byte does not throw here as it does in Parameters.
QVector<Oid> parameterTypes(const QVector<QVariant>& values)
{
    QVector<Oid> types;
    types.reserve(values.size());
    for (const QVariant& value : values)
        types.append(isNullValue(value) ? 0 : typeOf(value));
    return types;
}

Error error(const PGresult* result, const QString& statement)
{
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    // Results without separate fields still carry a whole message, which libpq ends with a line
    // break, hence the trimming.
    QString message = primary ? QString::fromUtf8(primary)
                              : QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    if (detail)
        message += u'\n' + QString::fromUtf8(detail);
    return Error(message, state ? QString::fromLatin1(state) : QString(), statement);
}

} // namespace db::pg
