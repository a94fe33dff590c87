/*
 * Paints one grid cell per paint() call, in a fixed order: default colours and text, the
 * getCellParams event, the drawColumnCell event, the default drawing, the lines. Handlers change
 * the two argument structs in place, and the default drawing takes colours and font from
 * CellDrawArgs but text and image index from CellParams. The settings are read from the grid on
 * each call, so the delegate has no state to keep in step with it.
 */
#include "platform/widgets/GridDelegate.h"

#include "platform/widgets/GridCellEvents.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TMemTableEh.h"

#include <QHeaderView>
#include <QPainter>

namespace widgets {

GridDelegate::GridDelegate(TDBGridEh* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// The size comes from the grid's settings and not from the content, so a long text is elided when
// drawn and does not widen its column.
QSize GridDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return QSize(m_grid->columnWidthOf(index.column()), m_grid->rowHeight());
}

// The tree belongs to the first visible column in visual order: with the order 2, 0, 1 and column
// 2 hidden, that is column 0. True also implies that treeTable() is not null, which drawDefault()
// relies on.
bool GridDelegate::isTreeColumn(int column) const
{
    const TMemTableEh* tree = m_grid->treeTable();
    if (!tree || !tree->isTree())
        return false;
    const QVector<int> order = m_grid->visualOrder();
    for (int shown : order) {
        if (m_grid->columnVisible(shown))
            return shown == column;
    }
    return false;
}

CellParams GridDelegate::cellParams(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    CellParams params;
    params.row = index.row();
    params.column = index.column();
    params.columnDef = &m_grid->column(index.column());
    const bool selected = option.state & QStyle::State_Selected;
    const QColor even = m_grid->evenRowColor();
    // Selection wins over the row stripe, and the stripe over the data colour. Rows count from 0,
    // so the stripe falls on rows 1, 3, 5; an invalid stripe colour turns striping off.
    if (selected)
        params.background = option.palette.color(QPalette::Highlight);
    else if (even.isValid() && index.row() % 2 == 1)
        params.background = even;
    else
        params.background = m_grid->dataColor();
    params.foreground =
        selected ? option.palette.color(QPalette::HighlightedText) : m_grid->dataTextColor();
    params.font = m_grid->font();
    params.text = index.data(Qt::DisplayRole).toString();
    return params;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    CellParams params = cellParams(option, index);
    emit m_grid->getCellParams(params);

    CellDrawArgs args;
    args.painter = painter;
    args.rect = option.rect;
    args.row = index.row();
    args.column = index.column();
    args.columnDef = params.columnDef;
    args.selected = option.state & QStyle::State_Selected;
    // With whole-row selection every cell of the current row counts as focused, otherwise only the
    // current cell.
    args.focused = m_grid->currentIndex().row() == index.row() &&
                   (m_grid->rowSelect() || m_grid->currentIndex().column() == index.column());
    // Copied after getCellParams, so that drawColumnCell starts from the colours and font the
    // first event left.
    args.background = params.background;
    args.foreground = params.foreground;
    args.font = params.font;
    // Keeps a pen, brush or clip that a handler sets out of the drawing that follows.
    painter->save();
    emit m_grid->drawColumnCell(args);
    painter->restore();
    if (!args.handled)
        drawDefault(painter, args, params, isTreeColumn(index.column()));
    // Outside the check of `handled`: cells painted by a handler get their grid lines too.
    drawLines(painter, option.rect);
}

// Fills the background, then works from left to right: tree, image, text. Each part moves the left
// edge of `area`, so the next one gets the space that remains.
void GridDelegate::drawDefault(QPainter* painter, const CellDrawArgs& args,
                               const CellParams& params, bool treeColumn) const
{
    painter->save();
    painter->fillRect(args.rect, args.background);
    QRect area = args.rect.adjusted(2, 0, -2, 0);
    if (treeColumn) {
        const TMemTableEh& tree = *m_grid->treeTable();
        drawTree(painter, args.rect, args.row, tree);
        // At level 2 the tree part is (2 + 1) * 16 = 48 pixels wide, so the content starts 50
        // pixels from the cell's left edge.
        area.setLeft(args.rect.left() + treeIndent(tree.nodeLevel(args.row)) + 2);
    }
    const GridColumn& def = *args.columnDef;
    if (def.imageList && params.imageIndex >= 0) {
        const QPixmap image = def.imageList->image(params.imageIndex);
        if (!image.isNull()) {
            // The 1 makes up for QRect::center() rounding down: in a cell 20 high from y 0 the
            // centre is 9, and a 16-pixel image gets top 2, with 2 pixels free above and below.
            const int top = area.center().y() - image.height() / 2 + 1;
            // An image without text is centred and ends the drawing. In the tree column it stays
            // at the left and the text follows, whatever showImageAndText says.
            const bool alone = !def.showImageAndText && !treeColumn;
            const int left = alone ? area.center().x() - image.width() / 2 : area.left();
            painter->drawPixmap(left, top, image);
            if (alone) {
                // This early exit needs its own restore() to match the save() above.
                painter->restore();
                return;
            }
            area.setLeft(left + image.width() + 3);
        }
    }
    painter->setFont(args.font);
    painter->setPen(args.foreground);
    // The tree and image parts can use up a narrow column and make the width negative, hence the
    // lower bound of 0.
    const QString text =
        painter->fontMetrics().elidedText(params.text, Qt::ElideRight, qMax(0, area.width()));
    painter->drawText(area, int(def.alignment), text);
    painter->restore();
}

// Draws the branch lines and the node box in steps of 16 pixels per level. It changes pen and
// brush without restoring them; the save() and restore() in drawDefault() cover that.
void GridDelegate::drawTree(QPainter* painter, const QRect& rect, int row,
                            const TMemTableEh& tree) const
{
    const int level = tree.nodeLevel(row);
    const int middle = rect.center().y();
    painter->setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    // One vertical line per ancestor level that still has to reach a node further down; the line
    // of level 1 is at 16 + 8 = 24 pixels.
    for (int ancestor = 0; ancestor < level; ++ancestor) {
        if (tree.nodeLineContinues(row, ancestor)) {
            const int x = rect.left() + ancestor * treeStep + treeStep / 2;
            painter->drawLine(x, rect.top(), x, rect.bottom());
        }
    }
    const int x = rect.left() + level * treeStep + treeStep / 2;
    // The very first row has nothing above it to connect to, so its line starts at the middle. A
    // last child's line ends there.
    const bool firstTopNode = level == 0 && tree.parentRow(row) < 0 && row == 0;
    painter->drawLine(x, firstTopNode ? middle : rect.top(), x,
                      tree.nodeIsLastChild(row) ? middle : rect.bottom());
    painter->drawLine(x, middle, x + treeStep / 2, middle);
    if (!tree.nodeHasChildren(row))
        return;
    // Every node is expanded: a box with a minus.
    const QRect box(x - 4, middle - 4, 8, 8);
    painter->setPen(QPen(QColor(128, 128, 128), 1, Qt::SolidLine));
    // The white fill covers the dotted lines that cross under the box.
    painter->setBrush(Qt::white);
    painter->drawRect(box);
    painter->setPen(QColor(51, 51, 51));
    painter->drawLine(box.left() + 2, middle, box.right() - 2, middle);
}

// Draws only the right and bottom edges, inside the cell, so that neighbouring cells do not double
// a line.
void GridDelegate::drawLines(QPainter* painter, const QRect& rect) const
{
    if (!m_grid->columnLinesVisible() && !m_grid->rowLinesVisible())
        return;
    painter->save();
    painter->setPen(m_grid->lineColor());
    if (m_grid->columnLinesVisible())
        painter->drawLine(rect.topRight(), rect.bottomRight());
    if (m_grid->rowLinesVisible())
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

} // namespace widgets
