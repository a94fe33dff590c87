/*
 * Copies the rows of an open provider into memory and, for a tree, puts them in depth-first order
 * before the base data set takes them. The same pass fills four arrays indexed by the new row
 * positions, and the node queries read these instead of searching the rows. The queries go through
 * isTree first, so a flat or closed table gives neutral answers.
 */
#include "platform/widgets/TMemTableEh.h"

#include "platform/db/Error.h"
#include "platform/widgets/TDataSetDriverEh.h"

#include <QHash>

TMemTableEh::TMemTableEh(QObject* parent) : db::DataSet(parent) {}

namespace {

// A key as a hash key: whole numbers alike whatever their width, texts as texts.
QString nodeKey(const QVariant& value)
{
    // A null and an empty text give equal hash keys, so a null parent makes a top node unless some
    // row's own key is null or empty.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

void TMemTableEh::open()
{
    const db::DataSet* provider = m_driver ? m_driver->providerDataSet() : nullptr;
    if (!provider)
        throw db::Error(QStringLiteral("内存表 %1 没有数据驱动").arg(objectName()));
    if (!provider->isOpen())
        throw db::Error(QStringLiteral("内存表 %1 的数据源没有打开").arg(objectName()));
    QVector<QVector<QVariant>> rows;
    rows.reserve(provider->rowCount());
    for (int row = 0; row < provider->rowCount(); ++row)
        rows.append(provider->row(row));
    // Empty levels make isTree false, so node facts from an earlier open are not used if a tree
    // field is missing and requireField throws.
    m_levels.clear();
    if (m_treeActive) {
        const int keyIndex = provider->requireField(m_keyField);
        const int parentIndex = provider->requireField(m_parentField);
        buildTree(rows, keyIndex, parentIndex);
    }
    db::DataSet::open(provider->fields(), std::move(rows));
}

void TMemTableEh::buildTree(QVector<QVector<QVariant>>& rows, int keyIndex, int parentIndex)
{
    const int count = int(rows.size());
    QHash<QString, int> rowOfKey;
    // With duplicate keys the last row wins and receives the children.
    for (int row = 0; row < count; ++row)
        rowOfKey.insert(nodeKey(rows.at(row).at(keyIndex)), row);

    // Children of each row in provider order; rows whose parent is missing (or is
    // the row itself) are top nodes.
    QVector<QVector<int>> children(count);
    QVector<int> tops;
    for (int row = 0; row < count; ++row) {
        const auto parent = rowOfKey.constFind(nodeKey(rows.at(row).at(parentIndex)));
        if (parent == rowOfKey.constEnd() || *parent == row)
            tops.append(row);
        else
            children[*parent].append(row);
    }

    QVector<int> order;
    QVector<int> levels, parents;
    QVector<bool> hasChildren, lastChild;
    QVector<bool> visited(count, false);
    order.reserve(count);
    // Depth first without recursion: (row, parent position in order, level, last).
    struct Pending
    {
        int row;
        int parent;
        int level;
        bool last;
    };
    QVector<Pending> stack;
    // Pushes in reverse because takeLast pops from the end, so the first child is placed first.
    const auto pushChildren = [&stack](const QVector<int>& rowsBelow, int parent, int level) {
        for (int i = int(rowsBelow.size()) - 1; i >= 0; --i)
            stack.append({rowsBelow.at(i), parent, level, i == rowsBelow.size() - 1});
    };
    pushChildren(tops, -1, 0);
    while (!stack.isEmpty()) {
        const Pending node = stack.takeLast();
        // A cycle in the parent links: each row is placed once.
        if (visited[node.row])
            continue;
        visited[node.row] = true;
        // Parents are recorded as positions in the new order, not provider rows. Keys A, B, C with
        // parents none, C, A give order 0, 2, 1, levels 0, 1, 2 and parents -1, 0, 1.
        const int position = int(order.size());
        order.append(node.row);
        levels.append(node.level);
        parents.append(node.parent);
        hasChildren.append(!children.at(node.row).isEmpty());
        lastChild.append(node.last);
        pushChildren(children.at(node.row), position, node.level + 1);
    }
    // Rows only reachable through a cycle become top nodes at the end.
    for (int row = 0; row < count; ++row) {
        if (!visited[row]) {
            order.append(row);
            levels.append(0);
            parents.append(-1);
            hasChildren.append(false);
            lastChild.append(true);
        }
    }

    QVector<QVector<QVariant>> sorted;
    sorted.reserve(count);
    // The order holds each row exactly once, so no row is moved from twice.
    for (int row : order)
        sorted.append(std::move(rows[row]));
    rows = std::move(sorted);
    m_levels = std::move(levels);
    m_parents = std::move(parents);
    m_hasChildren = std::move(hasChildren);
    m_lastChild = std::move(lastChild);
}

bool TMemTableEh::isTree() const
{
    return m_treeActive && isOpen() && m_levels.size() == rowCount() && !m_levels.isEmpty();
}

int TMemTableEh::nodeLevel(int row) const
{
    return isTree() ? m_levels.at(row) : 0;
}

bool TMemTableEh::nodeHasChildren(int row) const
{
    return isTree() && m_hasChildren.at(row);
}

bool TMemTableEh::nodeIsLastChild(int row) const
{
    return !isTree() || m_lastChild.at(row);
}

int TMemTableEh::parentRow(int row) const
{
    return isTree() ? m_parents.at(row) : -1;
}

bool TMemTableEh::nodeLineContinues(int row, int level) const
{
    if (!isTree())
        return false;
    // Climbs to the ancestor at the given level. A parent's position is always below its child's,
    // so the loop ends.
    int node = row;
    while (node >= 0 && m_levels.at(node) > level)
        node = m_parents.at(node);
    return node >= 0 && m_levels.at(node) == level && !m_lastChild.at(node);
}
