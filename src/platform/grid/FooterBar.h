#pragma once

#include <QWidget>

class QTableView;

namespace grid {

class BandedTableView;

// The footer row under the rows of a banded view: each column's footer summary,
// aligned with the column above it as the rows scroll sideways.
class FooterBar : public QWidget
{
    Q_OBJECT

public:
    FooterBar(QTableView* table, QWidget* parent = nullptr);

    void setView(BandedTableView* view);
    QSize sizeHint() const override;
    // Left edge of a display column in this widget's coordinates.
    QRect cellRect(int displayColumn) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_table;
    BandedTableView* m_view = nullptr;
};

} // namespace grid
