#include "platform/grid/IndicatorHeader.h"

#include "platform/grid/BandedTableView.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>

namespace grid {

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
    IndicatorCellInfo cell;
    cell.kind = IndicatorCellInfo::Kind::Row;
    cell.bounds = rect;
    cell.contentBounds = rect;
    cell.rowIndex = logicalIndex;
    cell.recordSelected = m_view->isRowSelected(logicalIndex);
    painter->save();
    painter->setFont(font());
    const bool done = m_view->customDrawIndicatorCell(painter, cell);
    painter->restore();
    if (done)
        return;
    HeaderPainter::Cell header;
    header.bounds = rect;
    header.textArea = rect.adjusted(1, 1, -1, -1);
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
    IndicatorCellInfo cell;
    cell.kind = IndicatorCellInfo::Kind::Header;
    cell.bounds = bounds;
    cell.contentBounds = bounds;
    painter->save();
    painter->setFont(font());
    const bool done = m_view->customDrawIndicatorCell(painter, cell);
    painter->restore();
    if (done)
        return;
    HeaderPainter::Cell header;
    header.bounds = bounds;
    header.textArea = bounds.adjusted(1, 1, -1, -1);
    m_view->lookAndFeelPainter()->drawHeader(painter, header);
}

} // namespace grid
