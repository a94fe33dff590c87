#pragma once

#include "platform/grid/HeaderPainter.h"

#include <QHeaderView>
#include <functional>

namespace grid {

class BandedColumn;
class BandedTableView;
struct BandSpan;

// The column header of a banded view with the band rows above it: bands of every level
// are painted over the sections of their columns. A click on a column header sorts,
// the arrow at its right edge opens the column's filter, a right click offers sorting
// and grouping, and columns are moved by dragging their headers.
class BandedHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit BandedHeader(QWidget* parent = nullptr);

    void setView(BandedTableView* view);
    int bandAreaHeight() const;
    int columnHeaderHeight() const;
    QSize sizeHint() const override;
    // The filter button of a section, in header coordinates.
    QRect filterButtonRect(int logicalIndex) const;
    // The filter choices of a column as the header's filter menu offers them.
    void showFilterMenu(int logicalIndex, const QPoint& globalPos);
    void showColumnMenu(int logicalIndex, const QPoint& globalPos);
    // Where a column header dragged out of the header may be dropped (the group-by box):
    // the target takes the column and the global position and tells whether it took it.
    using DropTarget = std::function<bool(BandedColumn* column, const QPoint& globalPos)>;
    void setDropTarget(DropTarget target) { m_dropTarget = std::move(target); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int bandRowHeight() const;
    HeaderPainter::Cell bandCell(const BandSpan& span) const;
    void paintBands(QPainter* painter, const QRect& rect, int logicalIndex) const;
    void paintColumnHeader(QPainter* painter, const QRect& rect, int logicalIndex) const;
    bool filterButtonShown(int logicalIndex) const;
    void onSectionClicked(int logicalIndex);
    void onSectionMoved(int logicalIndex, int oldVisual, int newVisual);
    void restoreSectionOrder();

    BandedTableView* m_view = nullptr;
    DropTarget m_dropTarget;
    int m_pressedColumn = -1;
    // While a drop outside the header is handled: no click, no move.
    bool m_droppedOutside = false;
};

} // namespace grid
