/*
 * Turns the records of a data set into the display rows of a grid and computes their summaries. A
 * rebuild runs in a fixed order: records are filtered and sorted into m_order, runs of equal keys
 * in that order become groups, and groups are laid out as rows with a reverse map from record to
 * row. Three numberings must be kept apart: records in the data set, positions in the sorted
 * order, and display rows. Groups and summaries work on positions, so collapsing a group changes
 * rows but no summary.
 */
#include "platform/grid/DataController.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/widgets/RowSorter.h"

#include <algorithm>
#include <array>

namespace grid {

namespace {

// Which summary of a column a cache entry holds: the footer's or one group's.
DataController::SummaryKey summaryKey(qint64 group, qint64 which, const BandedColumn* column)
{
    // Each group gets a block of four numbers, so the slots never collide: group 5 uses 21 for its
    // group row and 22 for its footer, while the grid footer, group -1 with slot 0, gets -4.
    return {column, group * 4 + which};
}

constexpr qint64 footerGroup = -1;

} // namespace

void DataController::rebuild(const Rules& rules, Summaries summaries)
{
    m_rules = rules;
    if (summaries == Summaries::KeepFooter) {
        // The second half of the key does not depend on the column, so this one number, -4,
        // matches the footer entries of all columns.
        const qint64 footer = summaryKey(footerGroup, 0, nullptr).second;
        m_summaryCache.removeIf(
            [footer](const auto& entry) { return entry.key().second != footer; });
    } else {
        m_summaryCache.clear();
    }
    // Each step reads the result of the one before: groups are runs in the order, and rows are
    // laid out from the groups.
    buildOrder();
    buildGroups();
    layoutRows();
}

int DataController::fieldOf(const BandedColumn* column) const
{
    if (!m_dataSet || !column)
        return -1;
    return m_dataSet->fieldIndex(column->fieldName());
}

QVariant DataController::value(int record, const BandedColumn* column) const
{
    const int field = fieldOf(column);
    if (field < 0 || record < 0 || record >= m_dataSet->rowCount())
        return QVariant();
    return m_dataSet->value(record, field);
}

bool DataController::passesFilters(int record) const
{
    // A record must match in every filtered column. The comparison is on formatted text, not on
    // raw values: with the pattern "0.00" both 1.5 and 1.504 read "1.50" and pass or fail
    // together. A null value is compared as an empty text.
    for (const BandedColumn* column : m_rules.filtered) {
        const QString text =
            formatValue(value(record, column), column->numberPattern(), column->datePattern());
        if (!column->filterValues().contains(text))
            return false;
    }
    return true;
}

void DataController::buildOrder()
{
    m_order.clear();
    const int records = m_dataSet && m_dataSet->isOpen() ? m_dataSet->rowCount() : 0;
    // Grouped columns lead the sort so that equal group values end up next to each other, which
    // buildGroups relies on. A column in both lists keeps its grouping place: grouped A with
    // sorted B, A gives the keys A, B.
    QList<BandedColumn*> keys = m_rules.grouped;
    for (BandedColumn* column : m_rules.sorted)
        if (!keys.contains(column))
            keys.append(column);
    // In this state m_order stays empty and a position is the record number itself; recordCount
    // and recordAt must both honour the flag.
    m_identity = keys.isEmpty() && m_rules.filtered.isEmpty();
    if (m_identity)
        return;
    m_order.reserve(records);
    for (int record = 0; record < records; ++record)
        if (m_rules.filtered.isEmpty() || passesFilters(record))
            m_order.append(record);
    if (keys.isEmpty())
        return;
    QVector<widgets::FieldSortKey> sortKeys;
    for (const BandedColumn* column : keys)
        sortKeys.append({fieldOf(column), column->sortOrder() == BandedColumn::soDescending
                                              ? Qt::DescendingOrder
                                              : Qt::AscendingOrder});
    m_order = widgets::sortedRowOrder(*m_dataSet, m_order, sortKeys, m_rules.locale, &m_textRanks);
}

void DataController::buildGroups()
{
    // Copied before the list is cleared, because the collapsed state is carried over from it at
    // the end.
    const QVector<Group> previous = m_groups;
    m_groups.clear();
    const int levels = int(m_rules.grouped.size());
    if (levels == 0)
        return;
    const int count = recordCount();
    // For each level, the index in m_groups of the group that is currently growing.
    QVector<int> open(levels, -1);
    for (int position = 0; position < count; ++position) {
        const int record = recordAt(position);
        // Once a level changes, the flag stays set for the deeper levels, so they start new groups
        // even on an equal value. With two levels and the records (A,1), (A,1), (B,1), the first
        // opens groups 0 and 1, the second extends both to position 1, and the third opens groups
        // 2 and 3 although its inner value is still 1. Each group is thus followed directly by its
        // subgroups, the order appendGroupRows needs.
        bool changed = position == 0;
        for (int level = 0; level < levels; ++level) {
            const QVariant key = value(record, m_rules.grouped.at(level));
            if (!changed) {
                const Group& current = m_groups.at(open[level]);
                changed = db::compareValues(current.value, key) != 0;
            }
            if (changed) {
                Group group;
                group.level = level;
                group.first = position;
                group.last = position;
                group.column = level;
                group.value = key;
                open[level] = int(m_groups.size());
                m_groups.append(group);
            } else {
                m_groups[open[level]].last = position;
            }
        }
    }
    // Keep the expanded state of groups that are still there.
    for (Group& group : m_groups)
        for (const Group& old : previous)
            if (old.level == group.level && !old.expanded &&
                db::compareValues(old.value, group.value) == 0)
                group.expanded = false;
}

// Adds the rows of one group and, by recursion, of its subgroups. On return nextGroup is the first
// group outside this one, whether or not the subgroups were shown. The group index is passed by
// value, so callers may hand in the same variable for both arguments.
void DataController::appendGroupRows(int group, int& nextGroup)
{
    const Group& g = m_groups.at(group);
    m_rows.append({RowKind::Group, group});
    ++nextGroup;
    const bool innermost = g.level + 1 == int(m_rules.grouped.size());
    if (g.expanded) {
        if (innermost) {
            for (int position = g.first; position <= g.last; ++position)
                m_rows.append({RowKind::Data, recordAt(position)});
        } else {
            while (nextGroup < int(m_groups.size()) && m_groups.at(nextGroup).level > g.level)
                appendGroupRows(nextGroup, nextGroup);
        }
    } else {
        // Subgroups of a collapsed group get no rows but must still be stepped over, or the caller
        // would lay them out as groups of their own.
        while (nextGroup < int(m_groups.size()) && m_groups.at(nextGroup).level > g.level)
            ++nextGroup;
    }
    if (m_rules.groupFooters && (g.expanded || m_rules.groupFootersWhenCollapsed))
        m_rows.append({RowKind::GroupFooter, group});
}

void DataController::layoutRows()
{
    m_rows.clear();
    m_rowOfRecord.clear();
    if (m_groups.isEmpty() && m_identity)
        return;
    if (m_groups.isEmpty()) {
        // Without groups m_rows stays empty and a row equals a position, so only the reverse map
        // is filled. For five records and the order 4, 1 it becomes -1, 1, -1, -1, 0, where -1
        // marks a record that was filtered out.
        m_rowOfRecord.fill(-1, m_dataSet ? m_dataSet->rowCount() : 0);
        for (int position = 0; position < int(m_order.size()); ++position)
            m_rowOfRecord[m_order[position]] = position;
        return;
    }
    int next = 0;
    while (next < int(m_groups.size()))
        appendGroupRows(next, next);
    // Only data rows are entered below, so records in collapsed groups keep -1, as filtered ones
    // do.
    m_rowOfRecord.fill(-1, m_dataSet ? m_dataSet->rowCount() : 0);
    for (int row = 0; row < int(m_rows.size()); ++row)
        if (m_rows[row].kind == RowKind::Data)
            m_rowOfRecord[m_rows[row].index] = row;
}

void DataController::setGroupExpanded(int group, bool expanded)
{
    if (group < 0 || group >= int(m_groups.size()) || m_groups[group].expanded == expanded)
        return;
    m_groups[group].expanded = expanded;
    // Order and groups are unaffected, so cached summaries stay valid; only row numbers after the
    // group shift.
    layoutRows();
}

int DataController::recordCount() const
{
    if (m_identity)
        return m_dataSet && m_dataSet->isOpen() ? m_dataSet->rowCount() : 0;
    return int(m_order.size());
}

int DataController::recordAt(int position) const
{
    return m_identity ? position : m_order.at(position);
}

int DataController::rowCount() const
{
    if (!m_groups.isEmpty())
        return int(m_rows.size());
    return recordCount();
}

DataController::RowKind DataController::rowKind(int row) const
{
    // With groups the row must be in range, as it is not checked here.
    return m_groups.isEmpty() ? RowKind::Data : m_rows.at(row).kind;
}

int DataController::recordOfRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    if (m_groups.isEmpty())
        return recordAt(row);
    return m_rows.at(row).kind == RowKind::Data ? m_rows.at(row).index : -1;
}

int DataController::groupOfRow(int row) const
{
    if (m_groups.isEmpty() || row < 0 || row >= int(m_rows.size()))
        return -1;
    return m_rows.at(row).kind == RowKind::Data ? -1 : m_rows.at(row).index;
}

int DataController::rowOfRecord(int record) const
{
    if (record < 0)
        return -1;
    if (m_identity && m_groups.isEmpty())
        return record < recordCount() ? record : -1;
    return record < int(m_rowOfRecord.size()) ? m_rowOfRecord.at(record) : -1;
}

// Sums and averages of a decimal or whole-number column, added up as whole numbers of
// the largest scale among the values: the same exact decimal as adding the values one by
// one, without making a decimal of each. None for other columns, or scales too far apart
// to add up that way.
std::optional<QVariant> DataController::summarizeWholeUnits(SummaryKind kind, int field,
                                                            int first, int last) const
{
    using Storage = db::Column::Storage;
    if (kind != SummaryKind::Sum && kind != SummaryKind::Average)
        return std::nullopt;
    const db::Column& column = m_dataSet->rows().column(field);
    const bool decimals = column.storage() == Storage::Decimal;
    if (!decimals && column.storage() != Storage::Integer &&
        column.storage() != Storage::BigInteger)
        return std::nullopt;
    constexpr int widestScale = 18;
    // The first pass finds the largest scale, the second adds at that scale. For 1.5 and 2.25 the
    // scale is 2, so 15 units times 10 plus 225 units give 375, which is 3.75. Whole-number
    // columns keep scale 0.
    int scale = 0;
    long long count = 0;
    for (int position = first; position <= last; ++position) {
        const int record = recordAt(position);
        if (column.isNull(record))
            continue;
        ++count;
        if (decimals)
            scale = std::max(scale, column.scale(record));
    }
    if (scale > widestScale)
        return std::nullopt;
    // Powers of ten from 10^0 to 10^18, indexed by how many digits a value's scale falls short of
    // the common one.
    std::array<db::Int128, widestScale + 1> factors{};
    factors[0] = 1;
    for (std::size_t i = 1; i < factors.size(); ++i)
        factors[i] = factors[i - 1] * 10;
    db::Int128 units = 0;
    for (int position = first; position <= last; ++position) {
        const int record = recordAt(position);
        if (column.isNull(record))
            continue;
        units += decimals ? db::Int128(column.units(record)) *
                                factors[std::size_t(scale - column.scale(record))]
                          : db::Int128(column.number(record));
    }
    const db::Decimal total = db::Decimal::fromUnits(units, scale);
    if (kind == SummaryKind::Sum)
        return QVariant::fromValue(total);
    // The average of no values is a null QVariant inside the optional. That is a finished answer,
    // unlike nullopt, which sends summarize on to its general loop.
    return count == 0 ? QVariant() : QVariant::fromValue(total.dividedBy(count, scale + 4));
}

QVariant DataController::summarize(SummaryKind kind, int field, int first, int last) const
{
    if (kind == SummaryKind::None || field < 0)
        return QVariant();
    if (std::optional<QVariant> whole = summarizeWholeUnits(kind, field, first, last))
        return *whole;
    db::Decimal total;
    long long count = 0;
    QVariant extreme;
    int scale = 0;
    for (int position = first; position <= last; ++position) {
        const QVariant v = m_dataSet->value(recordAt(position), field);
        if (v.isNull())
            continue;
        ++count;
        if (kind == SummaryKind::Sum || kind == SummaryKind::Average) {
            if (!isNumber(v))
                continue;
            const db::Decimal d = toDecimal(v);
            scale = std::max(scale, d.scale());
            total += d;
        } else if (kind == SummaryKind::Max || kind == SummaryKind::Min) {
            // The first non-null value is taken as it is; later ones replace it only when strictly
            // greater or smaller, so the earliest of equal values stays.
            const int order = extreme.isNull() ? 0 : db::compareValues(v, extreme);
            if (extreme.isNull() || (kind == SummaryKind::Max ? order > 0 : order < 0))
                extreme = v;
        }
    }
    switch (kind) {
    case SummaryKind::Sum:
        return QVariant::fromValue(total);
    case SummaryKind::Average:
        return count == 0 ? QVariant() : QVariant::fromValue(total.dividedBy(count, scale + 4));
    case SummaryKind::Count:
        return QVariant::fromValue(count);
    case SummaryKind::Max:
    case SummaryKind::Min:
        return extreme;
    case SummaryKind::None:
        break;
    }
    return QVariant();
}

QVariant DataController::cachedSummary(const SummaryKey& key, SummaryKind kind,
                                       const BandedColumn* column, int first, int last)
{
    if (kind == SummaryKind::None)
        return QVariant();
    // Looked up with an iterator so that a cached null result counts as found. The key does not
    // include the summary kind, so an entry is returned until a rebuild or invalidateSummaries
    // drops it.
    const auto found = m_summaryCache.constFind(key);
    if (found != m_summaryCache.constEnd())
        return *found;
    const QVariant result = summarize(kind, fieldOf(column), first, last);
    m_summaryCache.insert(key, result);
    return result;
}

QVariant DataController::footerSummary(const BandedColumn* column)
{
    const int count = recordCount();
    // Without records a sum shows zero and an average, maximum or minimum is null. Count goes on
    // to the normal path, where the range 0 to -1 is empty and counts 0.
    if (count == 0 && column->footerSummary().kind != SummaryKind::Count)
        return column->footerSummary().kind == SummaryKind::Sum ? QVariant::fromValue(db::Decimal())
                                                                : QVariant();
    return cachedSummary(summaryKey(footerGroup, 0, column), column->footerSummary().kind, column,
                         0, count - 1);
}

QVariant DataController::groupSummary(int group, const BandedColumn* column)
{
    const Group& g = m_groups.at(group);
    // Slot 1 here and slot 2 in groupFooterSummary let a column show different summaries in the
    // group row and in the group footer.
    return cachedSummary(summaryKey(group, 1, column), column->groupSummary().kind, column, g.first,
                         g.last);
}

QVariant DataController::groupFooterSummary(int group, const BandedColumn* column)
{
    const Group& g = m_groups.at(group);
    return cachedSummary(summaryKey(group, 2, column), column->groupFooterSummary().kind, column,
                         g.first, g.last);
}

} // namespace grid
