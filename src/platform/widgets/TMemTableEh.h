#pragma once

#include "platform/db/DataSet.h"

#include <QPointer>
#include <QString>
#include <QVector>

#include "platform/widgets/TDataSetDriverEh.h"

// An in-memory table that fetches all rows of its driver's provider when opened. With
// the tree view active it works as a tree: the key field names a node, the parent
// field its parent node; rows are held in tree order (each node followed by its
// children, depth first, children in the provider's order), and every node is
// expanded. Rows whose parent is not in the table are top nodes. Opening makes the
// first node current.
//
// Node facts per row serve the grid's tree drawing: level (0 for top nodes),
// whether the node has children, whether it is the last child of its parent, and
// for each ancestor level whether a line continues below.
class TMemTableEh : public db::DataSet
{
    Q_OBJECT

public:
    explicit TMemTableEh(QObject* parent = nullptr);

    void setDataDriver(TDataSetDriverEh* driver) { m_driver = driver; }
    void setTreeKeyField(const QString& name) { m_keyField = name; }
    void setTreeParentField(const QString& name) { m_parentField = name; }
    void setTreeViewActive(bool active) { m_treeActive = active; }

    // Fetches every row of the driver's provider (which must be open) and opens on
    // the first node. Throws db::Error without a driver, provider or tree field.
    void open();
    using db::DataSet::open;

    bool isTree() const;
    int nodeLevel(int row) const;
    bool nodeHasChildren(int row) const;
    bool nodeIsLastChild(int row) const;
    // For ancestor level `level` (< nodeLevel(row)): a line of that level passes
    // by this row (the ancestor at that level has siblings below).
    bool nodeLineContinues(int row, int level) const;
    // The row of the node's parent, -1 for a top node.
    int parentRow(int row) const;

private:
    void buildTree(QVector<QVector<QVariant>>& rows, int keyIndex, int parentIndex);

    QPointer<TDataSetDriverEh> m_driver;
    QString m_keyField;
    QString m_parentField;
    bool m_treeActive = true;
    QVector<int> m_levels;
    QVector<int> m_parents;
    QVector<bool> m_hasChildren;
    QVector<bool> m_lastChild;
};
