#include "platform/grid/RowsTable.h"

#include "platform/grid/FixedPart.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>

namespace grid {

void RowsTable::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int fixedColumns = fixedPartColumns(m_view);
    QScrollBar* sideways = horizontalScrollBar();
    if (index.isValid() && index.column() < fixedColumns) {
        // Only the rows scroll: Qt's sideways step, which treats the fixed column as if it
        // moved with the rows, is taken back before the view has followed it.
        const int kept = sideways->value();
        const QSignalBlocker blocker(sideways);
        QTableView::scrollTo(index, hint);
        sideways->setValue(kept);
        return;
    }
    QTableView::scrollTo(index, hint);
    if (index.isValid() && fixedColumns > 0)
        sideways->setValue(horizontalValueShowing(index.column()));
}

int RowsTable::horizontalValueShowing(int column) const
{
    const QHeaderView* header = horizontalHeader();
    const int value = horizontalScrollBar()->value();
    const int left = header->sectionViewportPosition(column);
    const int right = left + header->sectionSize(column);
    const int fixedEdge = fixedPartWidth(m_view, header);
    const int viewRight = viewport()->width();
    if (left < fixedEdge)
        return value - (fixedEdge - left);
    if (right > viewRight)
        return value + std::min(right - viewRight, left - fixedEdge);
    return value;
}

} // namespace grid
