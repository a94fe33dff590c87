#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db::sql {

// The one function that writes a text into SQL: single quotes, embedded quotes doubled.
QString quoteText(const QString& text);
// A name written into SQL as a quoted identifier, embedded double quotes doubled.
QString quoteIdentifier(const QString& name);
// Numbers written for SQL in the C locale, whatever the user's locale: integers as
// digits; doubles in general notation with up to 15 significant digits, a point as
// decimal separator and no thousands separator. A double that is not finite has no
// SQL form and throws db::Error.
QString number(long long value);
QString number(double value);

// The dialect adapter: turns the few T-SQL forms of the module's texts into
// PostgreSQL, leaving quoted texts, quoted names and comments as they are:
//   EXEC proc a, b   -> CALL proc(a, b)       (also exec, EXECUTE)
//   SELECT TOP n ... -> SELECT ... LIMIT n    (also top, TOP (n))
//   N'text'          -> 'text'
QString adaptTsql(const QString& text);

// A text with named parameters ":name" turned into $1, $2 ... ; names[i] is the name
// bound to $(i+1). A name used twice gets one number. Quoted texts, quoted names,
// comments and casts ("::") are left alone.
struct NumberedParameters
{
    QString sql;
    QStringList names;
};
NumberedParameters numberNamedParameters(const QString& text);

// A text that is one CALL statement: the procedure's name as written (quotes of
// quoted parts removed) and where the closing parenthesis of its argument list is,
// so that further arguments can be put before it.
struct CallStatement
{
    QString procedureName;
    qsizetype closingParenthesis = -1;
    bool hasArguments = false;
};
std::optional<CallStatement> parseCall(const QString& text);

} // namespace db::sql
