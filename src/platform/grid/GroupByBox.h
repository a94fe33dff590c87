#pragma once

#include <QWidget>

namespace grid {

class BandedTableView;

// The box above the headers that shows the columns the rows are grouped by, in
// group order. A column header dropped on it groups by that column (the grid handles
// the drop); clicking a grouped column here removes its grouping.
class GroupByBox : public QWidget
{
    Q_OBJECT

public:
    explicit GroupByBox(QWidget* parent = nullptr);

    void setView(BandedTableView* view);
    QSize sizeHint() const override;
    QRect chipRect(int groupIndex) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    BandedTableView* m_view = nullptr;
};

} // namespace grid
