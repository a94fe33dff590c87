#pragma once

#include <QStyledItemDelegate>

class TDBGridEh;
class TMemTableEh;

namespace widgets {

struct CellDrawArgs;
struct CellParams;

// Draws the data cells of a TDBGridEh: asks the grid's cell-parameters and
// cell-drawing events, then (unless a handler drew the cell) paints the background,
// the tree part of a tree grid's first column, the image and the text, and the
// column and row lines that are switched on.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridDelegate(TDBGridEh* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Width of the tree part before a node's image and text.
    static int treeIndent(int level) { return (level + 1) * treeStep; }
    static constexpr int treeStep = 16;

private:
    CellParams cellParams(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void drawDefault(QPainter* painter, const CellDrawArgs& args, const CellParams& params,
                     bool treeColumn) const;
    void drawTree(QPainter* painter, const QRect& rect, int row, const TMemTableEh& tree) const;
    void drawLines(QPainter* painter, const QRect& rect) const;
    bool isTreeColumn(int column) const;

    TDBGridEh* m_grid;
};

} // namespace widgets
