#pragma once

#include <QString>

namespace db::sql {

// The one function that writes a text into SQL: single quotes, embedded quotes doubled.
QString quoteText(const QString& text);
// Numbers written for SQL in the C locale, whatever the user's locale: integers as
// digits; doubles in general notation with up to 15 significant digits, a point as
// decimal separator and no thousands separator.
QString number(long long value);
QString number(double value);

// The dialect adapter: turns the few T-SQL forms of the module's texts into
// PostgreSQL, leaving quoted texts, quoted names and comments as they are:
//   EXEC proc a, b   -> CALL proc(a, b)       (also exec, EXECUTE)
//   SELECT TOP n ... -> SELECT ... LIMIT n    (also top)
//   N'text'          -> 'text'
QString adaptTsql(const QString& text);

} // namespace db::sql
