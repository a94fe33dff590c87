#pragma once

#include <QString>

namespace db {

// The type of a result column, from the server's type of the column.
enum class FieldType { Integer, BigInteger, Numeric, Float, Text, Boolean, Date, DateTime, Other };

struct Field
{
    QString name;
    FieldType type = FieldType::Text;
};

} // namespace db
