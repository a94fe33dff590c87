/*
 * Sets and reads properties of a QObject by name through Qt's meta-object system. A value may come
 * as text or number and is converted to the property's declared type before it is written.
 * objectPropertyByName returns an object held in a property, on which further properties can then
 * be set. Every failure detected here is thrown as std::invalid_argument.
 */
#include "platform/grid/PropertyAccess.h"

#include <QColor>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QObject>
#include <stdexcept>

namespace grid {

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::invalid_argument(message.toStdString());
}

QMetaProperty findProperty(const QObject* object, const QString& name)
{
    const QMetaObject* meta = object->metaObject();
    // The lookup is case-sensitive and includes inherited properties.
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        fail(QStringLiteral("%1 没有属性 %2").arg(QString::fromLatin1(meta->className()), name));
    return meta->property(index);
}

QVariant toBool(const QVariant& value, bool& ok)
{
    ok = true;
    if (value.typeId() == QMetaType::Bool)
        return value;
    // Other texts, such as "yes" or "2", are refused instead of counting as true.
    const QString text = value.toString().trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1")
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0 || text == u"0")
        return false;
    ok = false;
    return QVariant();
}

QVariant toEnum(const QMetaEnum& meta, const QVariant& value, bool& ok)
{
    const QString text = value.toString().trimmed();
    int number = text.toInt(&ok);
    if (ok) {
        // A number must be a declared value of the enum: for GridBand's FixedKind 2 passes as
        // fkRight and 3 is refused. Text that is no number is looked up as a key, so "fkLeft"
        // gives 1.
        ok = meta.valueToKey(number) != nullptr;
        return number;
    }
    number = meta.keyToValue(text.toLatin1().constData(), &ok);
    return number;
}

// Colours as the definitions write them: a name ("red", "#ff0000") or a number with red
// in the lowest byte (255 is red).
QVariant toColor(const QVariant& value, bool& ok)
{
    const QString text = value.toString().trimmed();
    const long long number = text.toLongLong(&ok);
    // 65280 is 0x00ff00 and gives pure green; 16711680 is 0xff0000 and gives blue. Bits above the
    // lowest 24 are ignored.
    if (ok)
        return QColor(int(number & 0xff), int((number >> 8) & 0xff), int((number >> 16) & 0xff));
    const QColor named = QColor::fromString(text);
    ok = named.isValid();
    return named;
}

QVariant converted(const QMetaProperty& property, const QVariant& value, bool& ok)
{
    // Enums are handled first because their own type ids match none of the cases below.
    if (property.isEnumType())
        return toEnum(property.enumerator(), value, ok);
    switch (property.metaType().id()) {
    case QMetaType::Bool:
        return toBool(value, ok);
    case QMetaType::Int:
        return value.toString().trimmed().toInt(&ok);
    case QMetaType::Double:
        return value.toString().trimmed().toDouble(&ok);
    case QMetaType::QString:
        ok = true;
        return value.toString();
    case QMetaType::QColor:
        return toColor(value, ok);
    default: {
        QVariant copy = value;
        ok = copy.convert(property.metaType());
        return copy;
    }
    }
}

} // namespace

void setPropertyByName(QObject* object, const QString& name, const QVariant& value)
{
    const QMetaProperty property = findProperty(object, name);
    bool ok = false;
    // A null value skips the conversion and leaves ok false, so it is refused for each property
    // type, strings included.
    const QVariant typed = value.isNull() ? QVariant() : converted(property, value, ok);
    if (!ok || !property.isWritable() || !property.write(object, typed))
        fail(QStringLiteral("属性 %1 不能取值 %2").arg(name, value.toString()));
}

QObject* objectPropertyByName(QObject* object, const QString& name)
{
    const QMetaProperty property = findProperty(object, name);
    // The cast gives null both for a property of another type and for an empty object property;
    // both throw, so a caller never receives null.
    QObject* owner = property.read(object).value<QObject*>();
    if (!owner)
        fail(QStringLiteral("属性 %1 不是对象").arg(name));
    return owner;
}

} // namespace grid
