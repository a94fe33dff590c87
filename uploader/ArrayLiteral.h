#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The text form of one-dimensional PostgreSQL arrays: the venue's batch gives its columns
// in it, and the venue's upload-result procedure takes its outcomes in it.
namespace uploader::arrays {

// Every element quoted, with backslashes and double quotes escaped (a null text as empty).
QString ofTexts(const QStringList& texts);
QString ofBooleans(const QVector<bool>& values);
QString ofIds(const QVector<qint64>& ids);

// The elements of a one-dimensional array as the server writes it ({a,"b c",NULL}): an
// unquoted NULL is a null text. Nothing for a text that is not such an array.
std::optional<QStringList> elements(QStringView literal);
// The elements as ids: nothing when one is not a decimal integer.
std::optional<QVector<qint64>> ids(QStringView literal);

} // namespace uploader::arrays
