/*
 * Shows the grouped columns as a row of chips and ungroups the column whose chip is pressed.
 * chipRect works out the positions from the view's current grouping on each call, and painting and
 * hit testing both use it, so a press lands on what is drawn.
 */
#include "platform/grid/GroupByBox.h"

#include "platform/grid/BandedTableView.h"

#include <QMouseEvent>
#include <QPainter>

namespace grid {

GroupByBox::GroupByBox(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GroupByBox::setView(BandedTableView* view)
{
    m_view = view;
    connect(view, &BandedTableView::rowsChanged, this, [this] { update(); });
    connect(view, &BandedTableView::appearanceChanged, this, [this] { update(); });
}

QSize GroupByBox::sizeHint() const
{
    return QSize(200, fontMetrics().height() * 2 + 8);
}

// Walks the chips from the left and needs the view to be set. For texts 50 and 30 wide the first
// chip starts at 6 and is 62 wide, the second starts at 6 + 62 + 8 = 76 and is 42 wide. An index
// out of range gives a null rectangle, which contains no point.
QRect GroupByBox::chipRect(int groupIndex) const
{
    const QList<BandedColumn*> grouped = m_view->groupedColumns();
    int x = 6;
    const int h = fontMetrics().height() + 6;
    for (int i = 0; i < int(grouped.size()); ++i) {
        const int w =
            fontMetrics().horizontalAdvance(grouped.at(i)->caption() + QStringLiteral(" ×")) + 12;
        if (i == groupIndex)
            return QRect(x, (height() - h) / 2, w, h);
        x += w + 8;
    }
    return QRect();
}

void GroupByBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid).lighter(150));
    if (!m_view)
        return;
    const QList<BandedColumn*> grouped = m_view->groupedColumns();
    if (grouped.isEmpty()) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("拖动列标题至此处，按该列分组"));
        return;
    }
    for (int i = 0; i < int(grouped.size()); ++i) {
        HeaderPainter::Cell cell;
        cell.bounds = chipRect(i);
        cell.textArea = cell.bounds.adjusted(4, 0, -4, 0);
        // Must be the same text that chipRect measures, or it would not fit its chip.
        cell.text = grouped.at(i)->caption() + QStringLiteral(" ×");
        m_view->lookAndFeelPainter()->drawHeader(&painter, cell);
    }
}

void GroupByBox::mousePressEvent(QMouseEvent* event)
{
    if (!m_view)
        return;
    const QList<BandedColumn*> grouped = m_view->groupedColumns();
    for (int i = 0; i < int(grouped.size()); ++i) {
        if (chipRect(i).contains(event->position().toPoint())) {
            m_view->ungroup(grouped.at(i));
            // The list was taken before the ungrouping while chipRect reads the new one, so going
            // on could match the wrong column.
            return;
        }
    }
}

} // namespace grid
