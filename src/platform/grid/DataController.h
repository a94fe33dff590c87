#pragma once

#include "platform/grid/BandedColumn.h"
#include "platform/widgets/RowSorter.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QPair>
#include <QVariant>
#include <QVector>
#include <optional>

namespace db {
class DataSet;
}

namespace grid {

// The rows a banded view shows over its data set: the records that pass the column
// filters, in sort order, with group rows and group footers between them, and the
// summaries of the footer and of each group. Without filter, sort or grouping the rows
// are the records themselves and nothing is held per row.
class DataController
{
public:
    enum class RowKind { Data, Group, GroupFooter };

    struct Group
    {
        int level = 0;
        int first = 0; // positions in the record order, inclusive
        int last = 0;
        int column = 0; // index into the grouped columns
        QVariant value;
        bool expanded = true;
    };

    struct Rules
    {
        QList<BandedColumn*> grouped; // by group index
        QList<BandedColumn*> sorted;  // by sort priority
        QList<BandedColumn*> filtered;
        bool groupFootersWhenCollapsed = false;
        bool groupFooters = false;
        QLocale locale; // whose collation orders texts
    };

    using SummaryKey = QPair<const BandedColumn*, qint64>;

    void setDataSet(db::DataSet* dataSet) { m_dataSet = dataSet; }
    db::DataSet* dataSet() const { return m_dataSet; }

    // What a rebuild keeps of the summaries: the footer's stay right when only the order
    // of the same records changed (a sort), the group summaries never do (groups are
    // counted anew).
    enum class Summaries { Recompute, KeepFooter };
    // Recomputes order, groups and rows from the data set.
    void rebuild(const Rules& rules, Summaries summaries = Summaries::Recompute);
    // Lays the rows out again after a group was expanded or collapsed.
    void setGroupExpanded(int group, bool expanded);
    void invalidateSummaries() { m_summaryCache.clear(); }

    int rowCount() const;
    RowKind rowKind(int row) const;
    // The record shown in a data row, -1 for a group row or group footer.
    int recordOfRow(int row) const;
    // The group of a group row or group footer; -1 for a data row.
    int groupOfRow(int row) const;
    // The row that shows a record, -1 when it is filtered out or in a collapsed group.
    int rowOfRecord(int record) const;
    int groupCount() const { return int(m_groups.size()); }
    const Group& group(int index) const { return m_groups.at(index); }
    const QList<BandedColumn*>& groupedColumns() const { return m_rules.grouped; }

    // Records that pass the filters, in display order.
    int recordCount() const;
    int recordAt(int position) const;

    // Value of a column's field in a record; null when the field is missing.
    QVariant value(int record, const BandedColumn* column) const;
    int fieldOf(const BandedColumn* column) const;

    QVariant footerSummary(const BandedColumn* column);
    QVariant groupSummary(int group, const BandedColumn* column);
    QVariant groupFooterSummary(int group, const BandedColumn* column);
    // The summary of one kind over the record positions first..last.
    QVariant summarize(SummaryKind kind, int field, int first, int last) const;

private:
    struct DisplayRow
    {
        RowKind kind;
        int index; // record or group
    };

    bool passesFilters(int record) const;
    void buildOrder();
    void buildGroups();
    void layoutRows();
    void appendGroupRows(int group, int& nextGroup);
    QVariant cachedSummary(const SummaryKey& key, SummaryKind kind, const BandedColumn* column,
                           int first, int last);
    std::optional<QVariant> summarizeWholeUnits(SummaryKind kind, int field, int first,
                                                int last) const;

    db::DataSet* m_dataSet = nullptr;
    Rules m_rules;
    bool m_identity = true;
    QVector<int> m_order;
    QVector<Group> m_groups;
    QVector<DisplayRow> m_rows;
    QVector<int> m_rowOfRecord;
    QHash<SummaryKey, QVariant> m_summaryCache;
    // Each text column is collated once, not at every header click.
    widgets::TextRankCache m_textRanks;
};

} // namespace grid
