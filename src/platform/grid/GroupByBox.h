#pragma once

#include <QWidget>

namespace grid {

class BandedTableView;

// The box above the headers that shows the columns the rows are grouped by, in
// group order; clicking one removes its grouping.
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
