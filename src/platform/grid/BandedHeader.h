#pragma once

#include <QHeaderView>

namespace grid {

class BandedTableView;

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

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintBands(QPainter* painter, const QRect& rect, int logicalIndex) const;
    void paintColumnHeader(QPainter* painter, const QRect& rect, int logicalIndex) const;
    bool filterButtonShown(int logicalIndex) const;
    void onSectionClicked(int logicalIndex);
    void onSectionMoved(int logicalIndex, int oldVisual, int newVisual);

    BandedTableView* m_view = nullptr;
};

} // namespace grid
