#include "platform/grid/IndicatorHeader.h"

#include "platform/grid/BandedTableView.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>

namespace grid {

namespace {

IndicatorCellInfo cellOf(IndicatorCellInfo::Kind kind, const QRect& bounds)
{
    IndicatorCellInfo cell;
    cell.kind = kind;
    cell.bounds = bounds;
    cell.contentBounds = bounds;
    return cell;
}

HeaderPainter::Cell headerOf(const QRect& bounds)
{
    HeaderPainter::Cell header;
    header.bounds = bounds;
    header.textArea = bounds.adjusted(1, 1, -1, -1);
    return header;
}

// The view's own drawing of an indicator cell, in the header's font; true when it drew
// the cell and the header's look is not to be painted over it.
bool drawnByTheView(BandedTableView& view, QPainter* painter, const QFont& font,
                    IndicatorCellInfo cell)
{
    painter->save();
    painter->setFont(font);
    const bool done = view.customDrawIndicatorCell(painter, cell);
    painter->restore();
    return done;
}

} // namespace

IndicatorHeader::IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    // A click on a row number selects its row as the table does: Shift extends the
    // selection to it, Ctrl adds or removes it.
    setSectionsClickable(true);
    setHighlightSections(false);
}

// The table reads only the width of its rows' header, and that is the view's option:
// nothing is measured (the header's own hint reads up to 200 row numbers' texts, anew
// after every change of the rows).
QSize IndicatorHeader::sizeHint() const
{
    const int width = m_view ? std::max(8, m_view->optionsView()->indicatorWidth())
                             : QHeaderView::sizeHint().width();
    return QSize(width, defaultSectionSize());
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!m_view)
        return;
    IndicatorCellInfo cell = cellOf(IndicatorCellInfo::Kind::Row, rect);
    cell.rowIndex = logicalIndex;
    cell.recordSelected = m_view->isRowSelected(logicalIndex);
    if (drawnByTheView(*m_view, painter, font(), cell))
        return;
    HeaderPainter::Cell header = headerOf(rect);
    header.text = logicalIndex == m_view->focusedRow() ? QStringLiteral("▶") : QString();
    header.borders = HeaderPainter::Borders(HeaderPainter::LeftBorder | HeaderPainter::RightBorder |
                                            HeaderPainter::BottomBorder);
    m_view->lookAndFeelPainter()->drawHeader(painter, header);
}

template <typename Handle> void IndicatorHeader::keepingSidewaysScroll(Handle handle)
{
    auto* rows = qobject_cast<QAbstractScrollArea*>(parentWidget());
    const int sideways = rows != nullptr ? rows->horizontalScrollBar()->value() : 0;
    handle();
    if (rows != nullptr)
        rows->horizontalScrollBar()->setValue(sideways);
}

void IndicatorHeader::mousePressEvent(QMouseEvent* event)
{
    keepingSidewaysScroll([&] { QHeaderView::mousePressEvent(event); });
}

void IndicatorHeader::mouseMoveEvent(QMouseEvent* event)
{
    keepingSidewaysScroll([&] { QHeaderView::mouseMoveEvent(event); });
}

void IndicatorHeader::paintCorner(QPainter* painter, const QRect& bounds) const
{
    if (!m_view)
        return;
    const IndicatorCellInfo corner = cellOf(IndicatorCellInfo::Kind::Header, bounds);
    if (drawnByTheView(*m_view, painter, font(), corner))
        return;
    m_view->lookAndFeelPainter()->drawHeader(painter, headerOf(bounds));
}

} // namespace grid
