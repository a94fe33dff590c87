/*
 * Paints a row of summary cells under a table, lined up with the table's header sections.
 * Positions are read anew from the header and the rows' viewport on each paint or hit test, so the
 * connected signals only have to ask for a repaint or a new size. cellRect is the common base of
 * painting, text placement and hit testing, which keeps the three in step. Until setView has been
 * called only the background is painted.
 */
#include "platform/grid/FooterBar.h"

#include "platform/grid/BandedTableView.h"
#include "platform/grid/FixedPart.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace grid {

FooterBar::FooterBar(QTableView* table, QWidget* parent) : QWidget(parent), m_table(table)
{
    // The fixed vertical policy makes the height from sizeHint binding for a layout.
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
    // The options hold the footer height, which sizeHint reads, so the layout has to ask for the
    // size again; a repaint would not be enough.
    connect(view, &BandedTableView::optionsChanged, this, [this] { updateGeometry(); });
    update();
}

QSize FooterBar::sizeHint() const
{
    // A footer height of 0 or less means automatic: the font's height plus 10.
    const int height = m_view && m_view->optionsView()->footerHeight() > 0
                           ? m_view->optionsView()->footerHeight()
                           : fontMetrics().height() + 10;
    return QSize(200, height);
}

int FooterBar::rowsLeft() const
{
    // The table's viewport need not be a child of this widget, so both origins are mapped to the
    // window they share and subtracted. A viewport at x 40 and a bar at x 10 give 30.
    return m_table->viewport()->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
}

int FooterBar::fixedColumns() const
{
    return fixedPartColumns(m_view);
}

int FooterBar::fixedWidth() const
{
    return fixedPartWidth(m_view, m_table->horizontalHeader());
}

QRect FooterBar::cellRect(int displayColumn) const
{
    const QHeaderView* header = m_table->horizontalHeader();
    int left = header->sectionViewportPosition(displayColumn);
    // The header's position includes the sideways scroll, which must not move a fixed column, so
    // its left edge is summed from the widths before it. With widths 50 and 80, both fixed, column
    // 1 starts at 50 from the rows' left edge however far the rows are scrolled.
    if (displayColumn < fixedColumns()) {
        left = 0;
        for (int i = 0; i < displayColumn; ++i)
            left += header->sectionSize(i);
    }
    return QRect(rowsLeft() + left, 0, header->sectionSize(displayColumn), height());
}

namespace {

// The text stands this far inside its cell on either side.
constexpr int textInset = 4;

} // namespace

QRect FooterBar::textRect(int displayColumn) const
{
    return cellRect(displayColumn).adjusted(textInset, 2, -textInset, -2);
}

QString FooterBar::shownText(int displayColumn) const
{
    // An index out of range yields a null column and so an empty text.
    const BandedColumn* column = m_view ? m_view->visibleColumns().value(displayColumn) : nullptr;
    return column ? m_view->footerText(column) : QString();
}

int FooterBar::wholeWidth(int displayColumn) const
{
    const QString text = shownText(displayColumn);
    // One pixel more: the advance is rounded, the painted glyphs are not.
    return text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text) + 2 * textInset + 1;
}

int FooterBar::columnAt(const QPoint& pos) const
{
    if (!m_view)
        return -1;
    const int fixed = fixedColumns();
    const bool inFixedPart = pos.x() < rowsLeft() + fixedWidth();
    // A scrolled column can lie beneath the fixed part, where two cells contain the same point.
    // Only columns of the part the point is in are considered, so the one on top is found.
    for (int i = 0; i < int(m_view->visibleColumns().size()); ++i)
        if ((i < fixed) == inFixedPart && cellRect(i).contains(pos))
            return i;
    return -1;
}

void FooterBar::paintCells(QPainter& painter, int first, int last, const QRect& clip) const
{
    painter.save();
    painter.setClipRect(clip);
    // The range includes last; a last of -1 paints nothing.
    for (int i = first; i <= last; ++i) {
        const QRect cell = cellRect(i).adjusted(1, 2, -1, -2);
        if (!cell.intersects(clip))
            continue;
        const QString text = shownText(i);
        if (text.isEmpty())
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's size, hence the
        // smaller one.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(
            textRect(i),
            int(m_view->visibleColumns().at(i)->cellAlignment() & Qt::AlignHorizontal_Mask) |
                Qt::AlignVCenter,
            text);
    }
    painter.restore();
}

void FooterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!m_view)
        return;
    const int columns = int(m_view->visibleColumns().size());
    const int left = rowsLeft();
    const int fixed = fixedWidth();
    const int rowsWidth = m_table->viewport()->width();
    // The clip keeps scrolled cells out of the fixed part. With rows 300 wide and 100 fixed it is
    // 200 wide; with rows only 80 wide it is empty and the fixed cells get all 80.
    paintCells(painter, fixedColumns(), columns - 1,
               QRect(left + fixed, 0, std::max(0, rowsWidth - fixed), height()));
    paintCells(painter, 0, fixedColumns() - 1,
               QRect(left, 0, std::min(fixed, rowsWidth), height()));
}

} // namespace grid
