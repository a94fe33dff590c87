#pragma once

#include <QWidget>

class QTableView;

namespace grid {

class BandedTableView;

// The footer row under the rows of a banded view: each column's footer summary,
// aligned with the column above it as the rows scroll sideways. The cells of the columns
// fixed at the left stay in place with them; the others scroll and pass under them.
// A summary wider than its cell is cut at its end with an ellipsis mark, as the data
// cells are, and shows whole as the cell's tooltip.
class FooterBar : public QWidget
{
    Q_OBJECT

public:
    FooterBar(QTableView* table, QWidget* parent = nullptr);

    void setView(BandedTableView* view);
    QSize sizeHint() const override;
    // Where a display column's footer cell is, in this widget's coordinates.
    QRect cellRect(int displayColumn) const;
    // The text the cell shows: the summary, elided when it does not fit.
    QString shownText(int displayColumn) const;
    // The display column whose cell is under a point, or -1.
    int columnAt(const QPoint& pos) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Left edge of the rows' viewport in this widget's coordinates.
    int rowsLeft() const;
    int fixedColumns() const;
    int fixedWidth() const;
    QRect textRect(int displayColumn) const;
    QString summaryText(int displayColumn) const;
    void paintCells(QPainter& painter, int first, int last, const QRect& clip) const;

    QTableView* m_table;
    BandedTableView* m_view = nullptr;
};

} // namespace grid
