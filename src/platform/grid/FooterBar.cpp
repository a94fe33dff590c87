#include "platform/grid/FooterBar.h"

#include "platform/grid/BandedTableView.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace grid {

FooterBar::FooterBar(QTableView* table, QWidget* parent) : QWidget(parent), m_table(table)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QHeaderView* header = table->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { update(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { update(); });
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

void FooterBar::setView(BandedTableView* view)
{
    m_view = view;
    connect(view, &BandedTableView::summariesChanged, this, [this] { update(); });
    connect(view, &BandedTableView::structureChanged, this, [this] { update(); });
    connect(view, &BandedTableView::optionsChanged, this, [this] { updateGeometry(); });
    update();
}

QSize FooterBar::sizeHint() const
{
    const int height = m_view && m_view->optionsView()->footerHeight() > 0
                           ? m_view->optionsView()->footerHeight()
                           : fontMetrics().height() + 10;
    return QSize(200, height);
}

QRect FooterBar::cellRect(int displayColumn) const
{
    const QHeaderView* header = m_table->horizontalHeader();
    const int origin =
        m_table->frameWidth() +
        (m_table->verticalHeader()->isVisible() ? m_table->verticalHeader()->width() : 0);
    return QRect(origin + header->sectionViewportPosition(displayColumn), 0,
                 header->sectionSize(displayColumn), height());
}

void FooterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!m_view)
        return;
    const int origin =
        m_table->frameWidth() +
        (m_table->verticalHeader()->isVisible() ? m_table->verticalHeader()->width() : 0);
    painter.setClipRect(QRect(origin, 0, m_table->viewport()->width(), height()));
    const QList<BandedColumn*>& columns = m_view->visibleColumns();
    for (int i = 0; i < int(columns.size()); ++i) {
        const QRect cell = cellRect(i).adjusted(1, 2, -1, -2);
        if (cell.right() < origin || cell.left() > origin + m_table->viewport()->width())
            continue;
        const QString text = m_view->footerText(columns.at(i));
        if (text.isEmpty())
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(cell.adjusted(3, 0, -3, 0),
                         int(columns.at(i)->cellAlignment() & Qt::AlignHorizontal_Mask) |
                             Qt::AlignVCenter,
                         text);
    }
}

} // namespace grid
