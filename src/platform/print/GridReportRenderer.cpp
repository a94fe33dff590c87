/*
 * Lays a view out on printer pages and paints them. render() first calls paginate(), which stores
 * the paper geometry, the column edges and the rows per page, and then paints page after page from
 * these results; the view's rows and columns must not change in between. Headers and rows are
 * measured in grid units and scaled by the painter, while page titles and the leading image are
 * placed in printer pixels. Heights reserved by paginate() have to match those the paint methods
 * use.
 */
#include "platform/print/GridReportRenderer.h"

#include "platform/grid/BandedTableView.h"
#include "platform/print/PageFrame.h"
#include "platform/print/PrintShades.h"

#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace print {

namespace {

// Heights in grid units (screen pixels at 96 dpi).
constexpr double rowHeight = 20;
constexpr double headerRowHeight = 22;
constexpr double footerRowHeight = 22;
constexpr double screenDpi = 96;

Qt::Alignment horizontalOf(Qt::Alignment alignment)
{
    return alignment & Qt::AlignHorizontal_Mask;
}

} // namespace

GridReportRenderer::GridReportRenderer(grid::BandedTableView& view, const PageSetup& setup,
                                       const QImage& leadingImage)
    : m_view(view), m_setup(setup), m_leadingImage(leadingImage)
{
    m_gridFont = QFont(QStringLiteral("WenQuanYi Zen Hei"));
    m_gridFont.setPixelSize(12);
    m_boldFont = m_gridFont;
    m_boldFont.setBold(true);
}

GridReportRenderer::Geometry GridReportRenderer::geometryFor(const QPrinter& printer) const
{
    const PageFrame frame = pageFrameOf(printer.pageLayout(), printer.resolution(), m_setup);
    Geometry g;
    g.dpi = frame.dpi;
    g.paper = frame.paper;
    g.content = frame.content;
    g.header = frame.header;
    g.footer = frame.footer;
    double gridWidth = 0;
    for (const grid::BandedColumn* column : m_view.visibleColumns())
        gridWidth += column->width();
    // Screen size is kept where it fits: at 1200 dpi the scale is 12.5, but a grid 1000 units wide
    // on 9000 printer pixels of content gets 9.
    g.scale = g.dpi / screenDpi;
    if (gridWidth > 0)
        g.scale = std::min(g.scale, g.content.width() / gridWidth);
    return g;
}

// Space the headers take on each page; paintGridHeader() returns the same figure after painting.
// Two band levels and the column captions give 3 * 22 = 66 units.
double GridReportRenderer::headerBlockHeight() const
{
    const bool bands = m_view.optionsView()->bandHeaders() && m_view.bandLevelCount() > 0;
    return (bands ? m_view.bandLevelCount() * headerRowHeight : 0) +
           (m_view.optionsView()->header() ? headerRowHeight : 0);
}

QRectF GridReportRenderer::leadingImageRect() const
{
    if (m_leadingImage.isNull() || m_leadingImage.width() <= 0)
        return QRectF();
    // An image pixel is printed as large as a screen pixel, 12.5 printer pixels at 1200 dpi. An
    // image of 800 by 400 then wants 10000 by 5000; where 9000 by 6500 is allowed it shrinks to
    // 9000 by 4500.
    const double pixelsPerScreenPixel = m_geometry.dpi / screenDpi;
    QSizeF size(m_leadingImage.width() * pixelsPerScreenPixel,
                m_leadingImage.height() * pixelsPerScreenPixel);
    const QSizeF room(m_geometry.content.width(), m_geometry.content.height() / 2);
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room, Qt::KeepAspectRatio);
    return QRectF(QPointF((room.width() - size.width()) / 2, 0), size);
}

// With 30 rows on the first page and 48 on later ones, page 2 starts at row 30 + 48 = 78. The
// result may lie past the last row; paintPage() cuts it back.
int GridReportRenderer::firstRowOfPage(int page) const
{
    return page == 0 ? 0 : m_rowsOnFirstPage + (page - 1) * m_rowsPerPage;
}

int GridReportRenderer::rowsOfPage(int page) const
{
    return page == 0 ? m_rowsOnFirstPage : m_rowsPerPage;
}

int GridReportRenderer::paginate(const QPrinter& printer)
{
    m_geometry = geometryFor(printer);
    // Starting with 0 makes entry i the left edge of column i, entry i + 1 its right edge and the
    // last entry the width of the grid.
    m_columnLeft = {0};
    for (const grid::BandedColumn* column : m_view.visibleColumns())
        m_columnLeft.append(m_columnLeft.last() + column->width());
    m_leadingRect = leadingImageRect();
    // The image was sized in printer pixels, so its height is divided by the scale before one row
    // height is added as the gap.
    m_leadingHeight =
        m_leadingRect.isEmpty() ? 0 : (m_leadingRect.height() / m_geometry.scale) + rowHeight;
    const double area = m_geometry.content.height() / m_geometry.scale;
    const double forRows = area - headerBlockHeight();
    // At least one row per page, even when the headers leave no room: this keeps the division
    // below from being by zero.
    m_rowsPerPage = std::max(1, int(std::floor(forRows / rowHeight)));
    m_rowsOnFirstPage = std::max(1, int(std::floor((forRows - m_leadingHeight) / rowHeight)));
    const int rows = m_view.rowCount();
    // Rounded up: 100 rows with 30 on the first page and 48 on the others give 1 + (70 + 47) / 48
    // = 3 pages.
    m_pages = rows <= m_rowsOnFirstPage
                  ? 1
                  : 1 + (rows - m_rowsOnFirstPage + m_rowsPerPage - 1) / m_rowsPerPage;
    m_footerOnOwnPage = false;
    if (m_view.optionsView()->footer() && rows > 0) {
        const int last = m_pages - 1;
        const int onLast = rows - firstRowOfPage(last);
        const double room = forRows - (last == 0 ? m_leadingHeight : 0);
        // With room for 970 units, 48 rows take 960 and the footer would end at 982, so it moves
        // to an extra page without rows.
        if (onLast * rowHeight + footerRowHeight > room) {
            ++m_pages;
            m_footerOnOwnPage = true;
        }
    }
    return m_pages;
}

bool GridReportRenderer::render(QPrinter& printer, const Progress& progress)
{
    paginate(printer);
    QPainter painter(&printer);
    for (int page = 0; page < m_pages; ++page) {
        if (progress && !progress(page, m_pages))
            return false;
        if (page > 0)
            printer.newPage();
        paintPage(painter, page);
    }
    return true;
}

void GridReportRenderer::paintCellText(QPainter& painter, const QRectF& cell, const QString& text,
                                       Qt::Alignment alignment)
{
    if (text.isEmpty())
        return;
    // Three units of padding are kept on each side. Line breaks are drawn as spaces, and text that
    // does not fit is cut off.
    painter.drawText(cell.adjusted(3, 0, -3, 0),
                     int(horizontalOf(alignment) | Qt::AlignVCenter | Qt::TextSingleLine), text);
}

double GridReportRenderer::paintGridHeader(QPainter& painter)
{
    const QList<grid::BandedColumn*>& columns = m_view.visibleColumns();
    const QColor fill = m_setup.grayShading ? headingShade : QColor(Qt::white);
    double top = 0;
    if (m_view.optionsView()->bandHeaders() && m_view.bandLevelCount() > 0) {
        const int levels = m_view.bandLevelCount();
        for (const grid::BandSpan& span : m_view.bandSpans()) {
            const double y = span.level * headerRowHeight;
            // A band that reaches the columns is stretched down to them: at level 1 of 3 levels it
            // starts at 22 and is 44 high.
            const double h =
                span.reachesColumns ? (levels - span.level) * headerRowHeight : headerRowHeight;
            const QRectF cell(m_columnLeft[span.firstColumn], y,
                              m_columnLeft[span.lastColumn + 1] - m_columnLeft[span.firstColumn],
                              h);
            painter.fillRect(cell, fill);
            painter.drawRect(cell);
            paintCellText(painter, cell, m_view.band(span.band)->caption(), Qt::AlignHCenter);
        }
        top = levels * headerRowHeight;
    }
    if (m_view.optionsView()->header()) {
        for (int i = 0; i < int(columns.size()); ++i) {
            const QRectF cell(m_columnLeft[i], top, columns[i]->width(), headerRowHeight);
            painter.fillRect(cell, fill);
            painter.drawRect(cell);
            paintCellText(painter, cell, columns[i]->caption(), columns[i]->headerAlignment());
        }
        top += headerRowHeight;
    }
    return top;
}

void GridReportRenderer::paintRow(QPainter& painter, int row, double top)
{
    const QList<grid::BandedColumn*>& columns = m_view.visibleColumns();
    const double width = m_columnLeft.last();
    const grid::DataController::RowKind kind = m_view.rowKind(row);
    if (kind == grid::DataController::RowKind::Group) {
        const QRectF cell(0, top, width, rowHeight);
        if (m_setup.grayShading)
            painter.fillRect(cell, groupShade);
        painter.drawRect(cell);
        painter.setFont(m_boldFont);
        paintCellText(painter, cell.adjusted(12 * m_view.groupLevelOfRow(row), 0, 0, 0),
                      m_view.groupRowText(row), Qt::AlignLeft);
        painter.setFont(m_gridFont);
        return;
    }
    const bool groupFooter = kind == grid::DataController::RowKind::GroupFooter;
    if (groupFooter && m_setup.grayShading)
        painter.fillRect(QRectF(0, top, width, rowHeight), groupShade);
    for (int i = 0; i < int(columns.size()); ++i) {
        const QRectF cell(m_columnLeft[i], top, columns[i]->width(), rowHeight);
        paintCellText(painter, cell,
                      groupFooter ? m_view.groupFooterText(row, columns[i])
                                  : m_view.displayText(row, columns[i]),
                      columns[i]->cellAlignment());
    }
    // Data rows and group footers get only this lower line here; paintPage() adds the vertical
    // lines afterwards, so shading does not cover them.
    painter.drawLine(QPointF(0, top + rowHeight), QPointF(width, top + rowHeight));
}

void GridReportRenderer::paintFooterRow(QPainter& painter, double top)
{
    const QList<grid::BandedColumn*>& columns = m_view.visibleColumns();
    const QRectF bar(0, top, m_columnLeft.last(), footerRowHeight);
    painter.fillRect(bar, m_setup.grayShading ? headingShade : QColor(Qt::white));
    painter.drawRect(bar);
    for (int i = 0; i < int(columns.size()); ++i) {
        const QRectF cell(m_columnLeft[i], top, columns[i]->width(), footerRowHeight);
        paintCellText(painter, cell, m_view.footerText(columns[i]), columns[i]->cellAlignment());
    }
}

void GridReportRenderer::paintPage(QPainter& painter, int page)
{
    paintPageTitle(painter, m_geometry.header, m_setup.header, m_setup, page, m_pages);
    paintPageTitle(painter, m_geometry.footer, m_setup.footer, m_setup, page, m_pages);
    painter.save();
    painter.translate(m_geometry.content.topLeft());
    const bool leading = page == 0 && !m_leadingRect.isEmpty();
    if (leading)
        painter.drawImage(m_leadingRect, m_leadingImage);
    // From here on coordinates are grid units. The image had to be drawn before, as its rectangle
    // is in printer pixels.
    painter.scale(m_geometry.scale, m_geometry.scale);
    if (leading)
        painter.translate(0, m_leadingHeight);
    QPen pen(Qt::black);
    // A cosmetic pen keeps its width in printer pixels; otherwise the scale would widen every
    // line.
    pen.setCosmetic(true);
    pen.setWidthF(0.5);
    painter.setPen(pen);
    painter.setFont(m_gridFont);
    const double rowsTop = paintGridHeader(painter);
    // On a page made only for the footer both bounds come to the row count, so no row is painted.
    const int first = std::min(m_view.rowCount(), firstRowOfPage(page));
    const int last = std::min(m_view.rowCount(), first + rowsOfPage(page));
    double top = rowsTop;
    // Column lines are drawn once per run of rows between group rows, which span the width.
    double runTop = rowsTop;
    // For the rows group, data, data, group under a header of 22, the first call draws nothing,
    // the second draws from 42 to 82, and the last again nothing.
    const auto drawColumnLines = [&](double bottom) {
        if (bottom > runTop)
            for (double x : m_columnLeft)
                painter.drawLine(QPointF(x, runTop), QPointF(x, bottom));
    };
    for (int row = first; row < last; ++row, top += rowHeight) {
        paintRow(painter, row, top);
        if (m_view.rowKind(row) == grid::DataController::RowKind::Group) {
            drawColumnLines(top);
            runTop = top + rowHeight;
        }
    }
    drawColumnLines(top);
    const bool lastPage = page + 1 == m_pages;
    if (lastPage && m_view.optionsView()->footer())
        paintFooterRow(painter, m_footerOnOwnPage ? rowsTop : top);
    painter.restore();
}

} // namespace print
