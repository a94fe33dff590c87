#pragma once

#include <QTableView>

namespace grid {

class BandedTableView;

// The table of a grid's rows, under the fixed part that the grid lays over its left edge.
// Bringing a cell into view knows that part: a cell of a fixed column is always in view
// sideways, so only the rows scroll for it; a cell of a scrolling column is in view when
// it lies right of the fixed part, not merely inside the viewport.
class RowsTable : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;

    void setView(BandedTableView* view) { m_view = view; }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    // The horizontal scroll value that shows a scrolling column whole right of the
    // fixed part, or as much of its left side as fits; the current one when it shows.
    int horizontalValueShowing(int column) const;

    BandedTableView* m_view = nullptr;
};

} // namespace grid
