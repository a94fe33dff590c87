#pragma once

#include <QVector>
#include <Qt>

namespace db {
class DataSet;
} // namespace db

namespace widgets {

// One key of a sort: a field of the data set and a direction.
struct FieldSortKey
{
    int field = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
};

// The order of a data set's rows sorted by several fields, as a permutation for
// DataSet::reorderRows. Each key column is read once into typed keys (integers,
// doubles, decimals, texts, dates), so that comparing two rows touches no QVariant;
// a column of mixed types falls back to db::compareValues. Nulls come first, as
// db::compareValues orders them; equal rows keep their order (stable).
QVector<int> sortedRowOrder(const db::DataSet& data, const QVector<FieldSortKey>& keys);

} // namespace widgets
