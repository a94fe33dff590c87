#pragma once

#include <QLocale>
#include <QString>
#include <QVector>
#include <Qt>
#include <vector>

namespace db {
class Column;
class DataSet;
} // namespace db

namespace widgets {

// One key of a sort: a field of the data set and a direction.
struct FieldSortKey
{
    int field = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
};

// The ranks of text columns' distinct texts, kept from one sort to the next: a grid
// that holds one collates each distinct text of a column once, however often the user
// sorts by it, until the column's texts change (a new data set, a new text).
class TextRankCache
{
public:
    // The dense collation rank of each distinct text of the column, by text code.
    const std::vector<int>& ranks(const db::Column& column, const QLocale& locale);

private:
    struct Entry
    {
        quint64 textsVersion;
        QString locale;
        std::vector<int> ranks;
    };
    std::vector<Entry> m_entries;
};

// The one sorter of every grid: the data-aware grid reorders its data set by it, the
// report grid orders the records it shows by it.
//
// The rows are ranked by each key once, from the key's column in its own type
// (db::Column): whole numbers, doubles, decimals, dates and times as numbers; texts by
// the collation of `locale`, each distinct text of the column collated once into a key
// of bytes (see collationRanks), so that ordering the rows compares small whole
// numbers and touches no QVariant; a column that holds QVariants of mixed types falls
// back to db::compareValues. Nulls come first ascending and last descending, as a
// reversed db::compareValues puts them; rows that tie on every key keep their order
// (stable). The cost is n log n in the rows (d log d in the distinct texts, nothing
// for them when a cache holds their ranks already).

// The order of all rows of the data set, as a permutation for DataSet::reorderRows.
QVector<int> sortedRowOrder(const db::DataSet& data, const QVector<FieldSortKey>& keys,
                            const QLocale& locale = QLocale(), TextRankCache* cache = nullptr);
// The given rows (say, those that pass a filter) in that order; rows that tie keep the
// order they are given in.
QVector<int> sortedRowOrder(const db::DataSet& data, const QVector<int>& rows,
                            const QVector<FieldSortKey>& keys, const QLocale& locale = QLocale(),
                            TextRankCache* cache = nullptr);

} // namespace widgets
