/*
 * Fills the columns of a result set from rows of QVariants, reads a row back across them, and
 * reorders them all alike so that a row's values stay together.
 */
#include "platform/db/Rows.h"

namespace db {

QVector<QVariant> Rows::Row::values() const
{
    QVector<QVariant> values;
    values.reserve(size());
    for (int column = 0; column < size(); ++column)
        values.append(at(column));
    return values;
}

Rows::Rows() : d(new Data) {}

Rows::Rows(const QList<Field>& fields) : Rows()
{
    d->columns.reserve(std::size_t(fields.size()));
    for (const Field& field : fields)
        d->columns.emplace_back(field.type);
}

Rows Rows::fromValues(const QList<Field>& fields, const QVector<QVector<QVariant>>& rows)
{
    Rows result(fields);
    for (const QVector<QVariant>& row : rows)
        result.appendRow(row);
    return result;
}

void Rows::appendRow(const QVector<QVariant>& values)
{
    // Goes by the columns, not the values: surplus values are dropped, and each column grows by
    // one, in step with rowCount.
    for (int c = 0; c < columnCount(); ++c)
        d->columns[std::size_t(c)].append(c < values.size() ? values.at(c) : QVariant());
    ++d->rowCount;
}

void Rows::reorder(const QVector<int>& newOrder)
{
    for (Column& column : d->columns)
        column.reorder(newOrder);
}

} // namespace db
