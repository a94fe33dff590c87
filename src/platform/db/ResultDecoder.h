#pragma once

// libpq's results as result sets. Used inside the database layer only.

#include "platform/db/ResultSet.h"

#include <libpq-fe.h>

namespace db::pg {

FieldType fieldType(Oid type);

// The rows of a result, each value as the QVariant of its column's type; a result
// without rows gives an empty set.
//
// Each column's conversion is chosen once, from its type, and reads libpq's text in
// place: numbers and decimals without an allocation, dates and times by their fixed
// ISO layout. A timestamp is the server's wall-clock time, as it was written; it carries
// the local time zone's offset from UTC at that time, looked up once per hour of the
// result, not once per value (a timestamp with time zone keeps the offset the server
// wrote, so that it shows the server's wall-clock time too). A value that does not read
// as its type (infinity, a date before the common era) is kept as its text.
ResultSet resultSet(const PGresult* result);

} // namespace db::pg
