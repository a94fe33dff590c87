/*
 * Shows one statement's pages as a scrolled column. Sizes follow from the viewport's width and the
 * renderer's paper, and both the scroll ranges and the painting are derived from them, so the two
 * have to use the same gaps. A new renderer, statement or layout goes through pagesChanged(),
 * which sets the ranges again and asks for a repaint; a resize sets the ranges again.
 */
#include "reports/StatementPageView.h"

#include "reports/StatementRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace reports {

namespace {

constexpr int gap = 12;
const QColor backdrop(0x80, 0x80, 0x80);

} // namespace

StatementPageView::StatementPageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // paintEvent() fills the exposed area with the backdrop itself.
    viewport()->setAutoFillBackground(false);
    // The pages' width does not change when the pages become longer than the view.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

void StatementPageView::setRenderer(const StatementRenderer* renderer)
{
    m_renderer = renderer;
    showStatement(0);
}

void StatementPageView::showStatement(int statement)
{
    m_statement = statement;
    pagesChanged();
    verticalScrollBar()->setValue(0);
}

void StatementPageView::pagesChanged()
{
    updateScrollBars();
    viewport()->update();
}

int StatementPageView::pageCount() const
{
    // Without a renderer, or with a statement index past its list, there are no pages, and
    // paintEvent() stops after the backdrop.
    if (m_renderer == nullptr || m_statement >= int(m_renderer->statements().size()))
        return 0;
    return m_renderer->pagesOf(m_statement);
}

QSizeF StatementPageView::pageSize() const
{
    if (m_renderer == nullptr)
        return QSizeF();
    const QSizeF paper =
        m_renderer->pageLayout().fullRect(QPageLayout::Millimeter).size();
    // The height follows the paper's proportions: a view 1000 wide gives a page of 976, and on A4
    // portrait a height of about 1380.
    const double width = std::max(minimumPageWidth, viewport()->width() - 2 * gap);
    return QSizeF(width, width * paper.height() / paper.width());
}

void StatementPageView::updateScrollBars()
{
    const QSizeF page = pageSize();
    // A gap stands above each page and one below the last: two pages of 800 need 2 * 812 + 12 =
    // 1636.
    const int contentHeight = int(pageCount() * (page.height() + gap)) + gap;
    const int contentWidth = int(page.width()) + 2 * gap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
}

void StatementPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void StatementPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), backdrop);
    if (pageCount() == 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF page = pageSize();
    // The renderer paints at the viewport's resolution; the page is scaled to the view.
    const QSizeF paperMm =
        m_renderer->pageLayout().fullRect(QPageLayout::Millimeter).size();
    // For paper 210 mm wide at 96 dpi the renderer paints about 794 pixels, so a page 560 wide is
    // scaled by about 0.71.
    const double scale = page.width() / (paperMm.width() / 25.4 * viewport()->logicalDpiX());
    // The renderer counts pages through all its statements, so the index within this one is added
    // to its first page.
    const int first = m_renderer->firstPageOf(m_statement);
    for (int index = 0; index < pageCount(); ++index) {
        const QRectF area(gap - horizontalScrollBar()->value(),
                          gap + index * (page.height() + gap) - verticalScrollBar()->value(),
                          page.width(), page.height());
        if (!area.intersects(event->rect()))
            continue;
        painter.fillRect(area, Qt::white);
        painter.save();
        painter.translate(area.topLeft());
        painter.scale(scale, scale);
        m_renderer->paintPage(painter, first + index);
        painter.restore();
    }
}

} // namespace reports
