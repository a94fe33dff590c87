#pragma once

#include <QHeaderView>

namespace grid {

class BandedTableView;

// The row indicator at the left of a banded view: one cell per row, painted by the
// view's custom-draw event when one is attached, otherwise with a mark at the
// focused row.
class IndicatorHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit IndicatorHeader(QWidget* parent = nullptr);

    void setView(BandedTableView* view) { m_view = view; }
    QSize sizeHint() const override;
    // Paints the corner cell above the indicator into a widget of its own size.
    void paintCorner(QPainter* painter, const QRect& bounds) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    // A row number pressed, or dragged over, selects its row; the rows stay where they
    // were scrolled sideways (the table would bring the column at its left edge into view).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    template <typename Handle> void keepingSidewaysScroll(Handle handle);

    BandedTableView* m_view = nullptr;
};

} // namespace grid
