#pragma once

#include "platform/db/Field.h"
#include "platform/db/Rows.h"

#include <QList>

namespace db {

// One result set as it came from the server, before a data set takes it.
struct ResultSet
{
    QList<Field> fields;
    Rows rows;
};

} // namespace db
