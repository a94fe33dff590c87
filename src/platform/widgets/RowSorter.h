#pragma once

#include <QLocale>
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

// The one sorter of every grid: the data-aware grid reorders its data set by it, the
// report grid orders the records it shows by it.
//
// The rows are ranked by each key once: each key column is read into typed keys
// (integers, doubles, decimals, dates and times as numbers; texts by the collation of
// `locale`, each distinct text collated once into a key of bytes, see collationRanks),
// so that ordering the rows compares small whole numbers and touches no QVariant; a
// column of mixed types falls back to db::compareValues. Nulls come first ascending and
// last descending, as a reversed db::compareValues puts them; rows that tie on every key
// keep their order (stable).
// The cost is n log n in the rows (d log d in the distinct texts).

// The order of all rows of the data set, as a permutation for DataSet::reorderRows.
QVector<int> sortedRowOrder(const db::DataSet& data, const QVector<FieldSortKey>& keys,
                            const QLocale& locale = QLocale());
// The given rows (say, those that pass a filter) in that order; rows that tie keep the
// order they are given in.
QVector<int> sortedRowOrder(const db::DataSet& data, const QVector<int>& rows,
                            const QVector<FieldSortKey>& keys, const QLocale& locale = QLocale());

} // namespace widgets
