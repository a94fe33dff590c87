#pragma once

#include "platform/db/DataSet.h"

namespace db {

// One result set as it came from the server, before a data set takes it.
struct ResultSet
{
    QList<Field> fields;
    QVector<QVector<QVariant>> rows;
};

} // namespace db
