#pragma once

#include "platform/grid/RowsTable.h"

#include <QWidget>

class QMenu;
class QWheelEvent;

namespace grid {
class BandedHeader;
class BandedTableView;
class FooterBar;
class GridCellDelegate;
class GroupByBox;
class IndicatorHeader;
} // namespace grid

// The grid control: shows one banded table view with its group-by box, band and column
// headers, row indicator, rows and footer. Rows are painted from the view's model as
// they scroll into sight; no widget exists per row or cell.
class TcxGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TcxGrid(QWidget* parent = nullptr);

    // The view the grid shows; the grid does not take ownership.
    void setView(grid::BandedTableView* view);
    grid::BandedTableView* view() const { return m_view; }

    QTableView* table() const { return m_table; }
    // The columns of bands fixed at the left, laid over the rows so that they stay in
    // place when the rows scroll sideways; hidden when no band is fixed.
    QTableView* fixedTable() const { return m_fixed; }
    grid::BandedHeader* bandedHeader() const { return m_header; }
    grid::IndicatorHeader* indicator() const { return m_indicator; }
    grid::FooterBar* footerBar() const { return m_footer; }
    grid::GroupByBox* groupByBox() const { return m_groupBox; }
    // The menu shown on a right click in the rows.
    void setPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    QMenu* popupMenu() const { return m_popupMenu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyOptions();
    void applyHeaderHeight();
    void applyWidths();
    int leastWidth(int displayColumn) const;
    void applyGroupSpans();
    void onStructureChanged();
    void onUserResizedSection(int logicalIndex, int newSize);
    void onRowClicked(const QModelIndex& index);
    void setUpFixedTable();
    void placeFixedTable();
    void scrollSideways(const QWheelEvent* wheel);

    grid::RowsTable* m_table;
    QTableView* m_fixed;
    grid::BandedHeader* m_header;
    grid::BandedHeader* m_fixedHeader;
    grid::IndicatorHeader* m_indicator;
    grid::FooterBar* m_footer;
    grid::GroupByBox* m_groupBox;
    grid::GridCellDelegate* m_delegate;
    grid::GridCellDelegate* m_fixedDelegate;
    grid::BandedTableView* m_view = nullptr;
    QMenu* m_popupMenu = nullptr;
    bool m_applyingWidths = false;
    bool m_applyingRowHeight = false;
};
