#pragma once

// libpq's results as result sets. Used inside the database layer only.

#include "platform/db/ResultSet.h"

#include <libpq-fe.h>
#include <memory>

namespace db::pg {

FieldType fieldType(Oid type);

// The rows of a result set, each value appended to its column (db::Column) in the
// column's own type, as they come from libpq: all in one result, or one row per result
// in single-row mode. The first part gives the fields (a set without rows has only
// those).
//
// Each column's conversion is chosen once, from its type, and reads libpq's text in
// place: numbers and decimals without an allocation, dates and times by their fixed
// ISO layout, texts decoded into one reused buffer and kept once per distinct text. A
// timestamp is the server's wall-clock time, as it was written; it carries the local
// time zone's offset from UTC at that time, looked up once per hour of the set, not
// once per value (a timestamp with time zone keeps the offset the server wrote, so that
// it shows the server's wall-clock time too). A value that does not read as its type
// (infinity, a date before the common era) is kept as its text.
class RowDecoder
{
public:
    RowDecoder();
    ~RowDecoder();
    RowDecoder(const RowDecoder&) = delete;
    RowDecoder& operator=(const RowDecoder&) = delete;

    // Decodes the rows of the next part; the decoder keeps nothing of the result.
    void append(const PGresult* result);
    // The rows so far; the decoder starts a new set.
    ResultSet take();

private:
    struct Columns;
    void describe(const PGresult* result);

    ResultSet m_set;
    std::unique_ptr<Columns> m_columns;
};

} // namespace db::pg
