#pragma once

#include <QString>
#include <QVariant>

class QObject;

namespace grid {

// Sets the property of this name, converting the value to the property's type: booleans
// from true/false (any case) or 1/0, numbers from their text, enumerations by the name of
// a member (or its number), colours by name or as a blue-green-red number. Throws
// std::invalid_argument naming the property when the object lacks it or the value does
// not convert.
void setPropertyByName(QObject* object, const QString& name, const QVariant& value);

// The object held by an object-valued property; throws std::invalid_argument when there
// is no such property or it holds no object.
QObject* objectPropertyByName(QObject* object, const QString& name);

} // namespace grid
