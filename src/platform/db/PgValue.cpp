#include "platform/db/PgValue.h"

#include "platform/db/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <cmath>

namespace db::pg {
namespace {

// Type oids of pg_type that the layer converts.
enum : Oid {
    BoolOid = 16,
    NameOid = 19,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
};

QByteArray floatText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// The client's type of a value (0, "unknown", for texts and whatever else).
Oid typeOf(const QVariant& value)
{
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

// The value in the text form of its type.
QByteArray textOf(const QVariant& value, Oid type)
{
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
        return value.toDateTime()
            .toLocalTime()
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
            .toLatin1();
    default:
        return value.toString().toUtf8();
    }
}

bool isNullValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    const int id = value.metaType().id();
    return (id == QMetaType::QDate && !value.toDate().isValid()) ||
           (id == QMetaType::QDateTime && !value.toDateTime().isValid());
}

// "2026-12-18 11:39:25.123456" with an optional zone "+08", "+05:30" or "-03:30:15".
QVariant timestampValue(const QString& text, bool withZone)
{
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    QString rest = text.mid(11);
    int offsetSeconds = 0;
    if (withZone) {
        const qsizetype sign = std::max(rest.lastIndexOf(u'+'), rest.lastIndexOf(u'-'));
        if (sign < 0)
            return text;
        const QStringList parts = rest.mid(sign + 1).split(u':');
        for (int i = 0; i < parts.size(); ++i)
            offsetSeconds += parts.at(i).toInt() * (i == 0 ? 3600 : i == 1 ? 60 : 1);
        if (rest.at(sign) == u'-')
            offsetSeconds = -offsetSeconds;
        rest.truncate(sign);
    }
    const qsizetype point = rest.indexOf(u'.');
    QTime time =
        QTime::fromString(rest.left(point < 0 ? rest.size() : point), QStringLiteral("HH:mm:ss"));
    if (point >= 0)
        time = time.addMSecs(rest.mid(point + 1).left(3).leftJustified(3, u'0').toInt());
    if (!date.isValid() || !time.isValid())
        return text;
    if (withZone)
        return QDateTime(date, time, QTimeZone(offsetSeconds));
    return QDateTime(date, time);
}

QVariant floatValue(const QString& text)
{
    if (text == u"NaN")
        return std::nan("");
    if (text == u"Infinity")
        return HUGE_VAL;
    if (text == u"-Infinity")
        return -HUGE_VAL;
    return text.toDouble();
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
        if (text.contains('\0'))
            throw Error(QStringLiteral("参数值含有空字符，无法发送"));
        m_texts.append(std::move(text));
        m_types.append(type);
    }
    for (int i = 0; i < values.size(); ++i)
        m_pointers.append(isNullValue(values.at(i)) ? nullptr : m_texts.at(i).constData());
}

QVector<Oid> parameterTypes(const QVector<QVariant>& values)
{
    QVector<Oid> types;
    types.reserve(values.size());
    for (const QVariant& value : values)
        types.append(isNullValue(value) ? 0 : typeOf(value));
    return types;
}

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

QVariant fromText(const char* text, int length, Oid type)
{
    const QString value = QString::fromUtf8(text, length);
    switch (type) {
    case Int2Oid:
    case Int4Oid:
        return value.toInt();
    case Int8Oid:
        return value.toLongLong();
    case NumericOid: {
        const std::optional<Decimal> decimal = Decimal::parse(value);
        return decimal ? QVariant::fromValue(*decimal) : QVariant(value);
    }
    case Float4Oid:
    case Float8Oid:
        return floatValue(value);
    case BoolOid:
        return value == u"t";
    case DateOid: {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant(value);
    }
    case TimestampOid:
        return timestampValue(value, false);
    case TimestamptzOid:
        return timestampValue(value, true);
    default:
        return value;
    }
}

ResultSet resultSet(const PGresult* result)
{
    ResultSet set;
    const int columns = PQnfields(result);
    set.fields.reserve(columns);
    for (int c = 0; c < columns; ++c)
        set.fields.append({QString::fromUtf8(PQfname(result, c)), fieldType(PQftype(result, c))});
    const int rows = PQntuples(result);
    set.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c))
                row.append(QVariant());
            else
                row.append(fromText(PQgetvalue(result, r, c), PQgetlength(result, r, c),
                                    PQftype(result, c)));
        }
        set.rows.append(std::move(row));
    }
    return set;
}

Error error(const PGresult* result, const QString& statement)
{
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    QString message = primary ? QString::fromUtf8(primary)
                              : QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    if (detail)
        message += u'\n' + QString::fromUtf8(detail);
    return Error(message, state ? QString::fromLatin1(state) : QString(), statement);
}

} // namespace db::pg
