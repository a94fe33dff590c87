#pragma once

#include <QWidget>

class QTableView;

namespace grid {

class BandedTableView;

// The footer row under the rows of a banded view: each column's footer summary,
// aligned with the column above it as the rows scroll sideways. The cells of the columns
// fixed at the left stay in place with them; the others scroll and pass under them.
// A summary is never cut: the grid gives each column at least the width its summary
// needs (wholeWidth) on screen.
class FooterBar : public QWidget
{
    Q_OBJECT

public:
    FooterBar(QTableView* table, QWidget* parent = nullptr);

    void setView(BandedTableView* view);
    QSize sizeHint() const override;
    // Where a display column's footer cell is, in this widget's coordinates.
    QRect cellRect(int displayColumn) const;
    // The text the cell shows: the whole summary.
    QString shownText(int displayColumn) const;
    // The least width of a display column whose summary shows whole in its cell; 0
    // without a summary.
    int wholeWidth(int displayColumn) const;
    // The display column whose cell is under a point, or -1.
    int columnAt(const QPoint& pos) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Left edge of the rows' viewport in this widget's coordinates.
    int rowsLeft() const;
    int fixedColumns() const;
    int fixedWidth() const;
    QRect textRect(int displayColumn) const;
    void paintCells(QPainter& painter, int first, int last, const QRect& clip) const;

    QTableView* m_table;
    BandedTableView* m_view = nullptr;
};

} // namespace grid
