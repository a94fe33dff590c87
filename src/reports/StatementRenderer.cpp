/*
 * Lays commission statements out on pages and paints them on any painter. paginate() turns each
 * statement into a list of placed parts, with tops and heights in millimetres below the content's
 * top; paintPage() later draws a page from that list through Painting, which converts to the
 * device's pixels. Layout therefore has to come before painting, and the constructor does a first
 * one. render() lays out again for its device and then paints page after page, and
 * WriteStatementsPdf() runs it on a PDF writer.
 */
#include "reports/StatementRenderer.h"

#include "framework/ReportFormParts.h"
#include "framework/UnitPub.h"
#include "platform/print/PageFrame.h"
#include "platform/print/PrintShades.h"
#include "platform/print/WritableFile.h"
#include "platform/widgets/Fonts.h"
#include "reports/StatementTexts.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <iterator>
#include <numeric>

namespace reports {

namespace {

const QString dateFormat = QStringLiteral("yyyy-MM-dd");

// Heights in millimetres; the page header's last line ends where the content begins, so
// every page's content starts a little below.
constexpr double pageTopGap = 2;
// These heights are used twice, by the layout to reserve room and by Painting to draw. A part that
// draws more than its reserved height runs into the next one, so a change has to be made on both
// sides.
constexpr double venueHeight = 9;
constexpr double infoHeight = 6;
constexpr double rateRowHeight = 4.8;
constexpr double noteHeight = 6;
// Only reserved, not drawn: the space between the opening part and the table.
constexpr double openingGap = 3;
constexpr double headerHeight = 6.5;
constexpr double lineHeight = 5;
constexpr double correctionHeight = 4.2;
constexpr double subtotalHeight = 5.5;
constexpr double totalHeight = 6.5;
// A fixed reserve for closing(), whatever it draws. With three settlement lines it uses 4 + 6 + 3
// * 6 + 14 + 6 = 48 mm, so a further line or a taller signature needs a larger value here.
constexpr double closingHeight = 50;
constexpr double cellPadding = 1;

const QColor noteColour(0xc0, 0x00, 0x00);
const QColor correctionColour(0x40, 0x40, 0x40);

// The columns of the table, their widths relative to each other (in millimetres of an A4
// portrait page), and where their texts sit.
struct Column
{
    const char* caption;
    // The widths add up to 184 and are scaled to the content's width, so only their proportions
    // matter.
    double width;
    Qt::Alignment alignment;
};
// These positions have to follow the order of the array below. The money columns run from 3 to 7,
// one for each amount of moneyColumns(), and the status column comes right after them.
constexpr int dayColumn = 0;
constexpr int voucherColumn = 1;
constexpr int roomColumn = 2;
constexpr int firstMoneyColumn = 3;
constexpr int statusColumn = 8;
const Column columns[] = {
    {"营业日", 19, Qt::AlignHCenter},  {"开台单号", 31, Qt::AlignLeft},
    {"房台", 12, Qt::AlignHCenter},    {"消费金额", 21, Qt::AlignRight},
    {"商品扣减", 19, Qt::AlignRight},  {"业绩金额", 21, Qt::AlignRight},
    {"应得提成", 19, Qt::AlignRight},  {"实际提成", 20, Qt::AlignRight},
    {"审核状态", 22, Qt::AlignHCenter},
};
constexpr int columnCount = int(std::size(columns));

// The amounts in the order of the money columns.
QList<db::Decimal> moneyColumns(const StatementAmounts& amounts)
{
    // The order has to match the captions of columns 3 to 7, since amounts() pairs them by
    // position alone.
    return {amounts.consume, amounts.deduction, amounts.performance, amounts.commission,
            amounts.real};
}

QFont pointFont(double points, bool bold = false)
{
    QFont font = widgets::makePointFont(QString::fromLatin1(widgets::cjkFallbackFamily), 10, bold);
    // Replaces the size of 10 given above, so that fractions such as 7.5 points are possible.
    font.setPointSizeF(points);
    return font;
}

} // namespace

// One page being painted: millimetres of the page's content turned into the device's
// pixels, the fonts of the statement and the drawing of its cells.
struct StatementRenderer::Painting
{
    // Held by reference: a Painting must not outlive its painter, and the pens and fonts it sets
    // stay on that painter until paintPage() restores it.
    QPainter& painter;
    const print::PageFrame frame;
    // Computed from the frame, which therefore has to be declared before it. At 600 dpi one
    // millimetre is about 23.6 pixels.
    const double pxPerMm;
    QList<double> columnLeft; // millimetres from the content's left, one more than columns
    QFont text = pointFont(7.5);
    QFont bold = pointFont(7.5, true);
    QFont small = pointFont(6.8);
    QFont info = pointFont(9.5);
    QFont infoBold = pointFont(9.5, true);
    QFont venue = pointFont(14, true);

    Painting(QPainter& p, const QPageLayout& layout, const print::PageSetup& setup)
        : painter(p), frame(print::pageFrameOf(layout, p.device()->logicalDpiX(), setup)),
          pxPerMm(frame.dpi / 25.4)
    {
        const double total = std::accumulate(std::begin(columns), std::end(columns), 0.0,
                                             [](double sum, const Column& c) { return sum + c.width; });
        // With a content width of 190 mm the scale is 190 / 184, and the day column of 19 becomes
        // about 19.6 mm.
        const double scale = contentWidth() / total;
        // The list starts at 0 and gains each column's right edge, which is also the next column's
        // left one. The last entry is thus the table's full width.
        columnLeft.append(0);
        for (const Column& column : columns)
            columnLeft.append(columnLeft.last() + column.width * scale);
    }

    double contentWidth() const { return frame.content.width() / pxPerMm; }

    QRectF rect(double left, double top, double width, double height) const
    {
        return QRectF(frame.content.left() + left * pxPerMm, frame.content.top() + top * pxPerMm,
                      width * pxPerMm, height * pxPerMm);
    }
    // The cells of columns first to last of a row.
    QRectF cells(int first, int last, double top, double height) const
    {
        // last + 1 is valid for the last column too, because columnLeft has one entry more than
        // there are columns.
        return rect(columnLeft[first], top, columnLeft[last + 1] - columnLeft[first], height);
    }

    void write(const QRectF& area, const QString& value, Qt::Alignment alignment, const QFont& font,
               bool elide = false)
    {
        painter.setFont(font);
        // The padding is taken off on both sides, so text starts 1 mm inside the area. Code that
        // places something right after a text has to count that millimetre.
        const QRectF inner = area.adjusted(cellPadding * pxPerMm, 0, -cellPadding * pxPerMm, 0);
        const QString shown =
            elide ? QFontMetricsF(font, painter.device()).elidedText(value, Qt::ElideRight, inner.width())
                  : value;
        // The text is drawn with the painter's current pen, which is how callers colour it.
        // Without clipping, a text wider than its area runs over the edge instead of being cut;
        // signature() relies on that.
        painter.drawText(inner, int(alignment | Qt::AlignVCenter | Qt::TextDontClip), shown);
    }

    void line(double left, double top, double right, double bottom, double widthMm = 0.15)
    {
        QPen pen(Qt::black);
        pen.setWidthF(widthMm * pxPerMm);
        painter.setPen(pen);
        painter.drawLine(QPointF(frame.content.left() + left * pxPerMm, frame.content.top() + top * pxPerMm),
                         QPointF(frame.content.left() + right * pxPerMm,
                                 frame.content.top() + bottom * pxPerMm));
        // The pen is black again afterwards, so a colour set before a line does not last beyond
        // it.
        painter.setPen(Qt::black);
    }

    void rule(double top, double widthMm = 0.15) { line(0, top, columnLeft.last(), top, widthMm); }

    // A value in its column of a row, where the column puts its texts; a text that does not
    // fit ends in "…" (amounts always fit their columns).
    void cell(int column, double top, double height, const QString& value, const QFont& font)
    {
        // Only the day, voucher, room and status texts may be shortened; a shortened amount would
        // read as a different number.
        write(cells(column, column, top, height), value, columns[column].alignment, font,
              column < firstMoneyColumn || column == statusColumn);
    }

    void tableHeader(double top)
    {
        // The shading goes down before the captions and rules, which would otherwise be covered.
        painter.fillRect(cells(0, columnCount - 1, top, headerHeight), print::headingShade);
        for (int c = 0; c < columnCount; ++c)
            write(cells(c, c, top, headerHeight), QString::fromUtf8(columns[c].caption),
                  Qt::AlignHCenter, bold);
        rule(top, 0.3);
        rule(top + headerHeight, 0.3);
    }

    // The money columns of a row.
    void amounts(const StatementAmounts& values, double top, double height, const QFont& font)
    {
        const QList<db::Decimal> shown = moneyColumns(values);
        // The row's caller sets the font, so checkouts, subtotals and totals share this placing of
        // the amounts.
        for (int i = 0; i < int(shown.size()); ++i)
            cell(firstMoneyColumn + i, top, height, StatementMoney(shown[i]), font);
    }

    void checkoutLine(const StatementLine& line, double top)
    {
        cell(dayColumn, top, lineHeight, line.day.toString(dateFormat), text);
        cell(voucherColumn, top, lineHeight, line.voucher, text);
        cell(roomColumn, top, lineHeight, line.room, text);
        amounts(line.amounts, top, lineHeight, text);
        cell(statusColumn, top, lineHeight, line.checkStatusName, text);
        // The corrections go below the line, each taking correctionHeight. layOut() reserves the
        // same sum: a line with two corrections takes 5 + 2 * 4.2 = 13.4 mm.
        double below = top + lineHeight;
        // Set after the row's cells, because write() uses the current pen and the cells have to
        // stay black.
        painter.setPen(correctionColour);
        for (const StatementCorrection& correction : line.corrections) {
            // Corrections start at the voucher column, which leaves the day column free, and run
            // to the table's right edge before they are shortened.
            write(cells(voucherColumn, columnCount - 1, below, correctionHeight),
                  StatementCorrectionText(correction), Qt::AlignLeft, small, true);
            below += correctionHeight;
        }
        painter.setPen(Qt::black);
        QPen thin(QColor(0xb0, 0xb0, 0xb0));
        thin.setWidthF(0.1 * pxPerMm);
        painter.setPen(thin);
        // An area of height 0 serves only to give the table's left and right ends at this height.
        painter.drawLine(cells(0, columnCount - 1, below, 0).topLeft(),
                         cells(0, columnCount - 1, below, 0).topRight());
        painter.setPen(Qt::black);
    }

    void subtotal(const StatementDay& day, double top)
    {
        painter.fillRect(cells(0, columnCount - 1, top, subtotalHeight), print::groupShade);
        // Columns 0 to 2, everything before the first money column, are joined for the caption.
        write(cells(0, 2, top, subtotalHeight), StatementSubtotalText(day), Qt::AlignLeft, bold);
        amounts(day.subtotal, top, subtotalHeight, bold);
        rule(top + subtotalHeight);
    }

    void total(const CommissionStatement& statement, double top)
    {
        rule(top, 0.3);
        write(cells(0, 2, top, totalHeight), StatementTotalText(statement), Qt::AlignLeft, bold);
        amounts(statement.total, top, totalHeight, bold);
        rule(top + totalHeight, 0.3);
        // The second line of the double rule lies 0.6 mm below the reserved row; the 4 mm that
        // closing() leaves at its top keep it clear of the text.
        rule(top + totalHeight + 0.6, 0.3);
    }

    void opening(const CommissionStatement& statement, double top)
    {
        const double width = contentWidth();
        write(rect(0, top, width, venueHeight), statement.venueName, Qt::AlignHCenter, venue);
        top += venueHeight;
        // The lambda reads top by reference, so each increase of top below moves the fields that
        // follow to the next line.
        const auto field = [&](double left, const QString& caption, const QString& value) {
            write(rect(left, top, 24, infoHeight), caption, Qt::AlignLeft, infoBold);
            // The boxes overlap by 2 mm, but with the padding the caption's room ends and the
            // value's text starts at the same point, 23 mm from the left. The value is shortened
            // at the end of its half of the page.
            write(rect(left + 22, top, width / 2 - 22, infoHeight), value, Qt::AlignLeft, info, true);
        };
        field(0, QStringLiteral("销售经理："), StatementManagerText(statement));
        field(width / 2, QStringLiteral("部门："), statement.deptName);
        top += infoHeight;
        field(0, QStringLiteral("对账期间："), StatementPeriodText(statement));
        field(width / 2, QStringLiteral("提成比例："), StatementRateSummary(statement));
        top += infoHeight;
        // The table and the note are optional, and openingHeight() tests the same two conditions.
        // Both have to change together, or the table below starts at the wrong height.
        if (statement.mixedRate())
            top = rateTable(statement, top);
        if (!statement.summaryDifferences.isEmpty()) {
            painter.setPen(noteColour);
            write(rect(0, top, width, noteHeight), StatementSummaryNote(statement), Qt::AlignLeft,
                  infoBold, true);
            painter.setPen(Qt::black);
        }
    }

    // The rates of a statement computed at several: each rate, its checkouts, performance,
    // share of the performance and commission due.
    double rateTable(const CommissionStatement& statement, double top)
    {
        // The same indent as the values of the fields above. The five widths add up to 116 mm, so
        // the table ends 138 mm from the content's left; unlike the main table it is not scaled.
        const double left = 22;
        const double widths[] = {24, 18, 28, 20, 26};
        const char* captions[] = {"提成比例", "开台数", "业绩金额", "业绩占比", "应得提成"};
        // Each call starts again at the left and moves the shared top down by one row, so the rows
        // have to be drawn in order.
        const auto row = [&](const QStringList& values, const QFont& font, bool shaded) {
            double x = left;
            if (shaded)
                painter.fillRect(rect(left, top, std::accumulate(std::begin(widths), std::end(widths), 0.0),
                                      rateRowHeight),
                                 print::groupShade);
            for (int c = 0; c < int(values.size()); ++c) {
                write(rect(x, top, widths[c], rateRowHeight), values[c],
                      c == 0 ? Qt::AlignHCenter : Qt::AlignRight, font);
                x += widths[c];
            }
            top += rateRowHeight;
        };
        QStringList header;
        for (const char* caption : captions)
            header.append(QString::fromUtf8(caption));
        row(header, bold, true);
        for (const StatementRate& rate : statement.rates)
            row({StatementRateText(rate.rate), QString::number(rate.checkouts), StatementMoney(rate.performance),
                 QString::number(rate.share, 'f', 1) + u'%', StatementMoney(rate.commission)},
                text, false);
        // The extra millimetre is part of the height in openingHeight(): three rates take (3 + 1)
        // * 4.8 + 1 = 20.2 mm.
        return top + 1;
    }

    void closing(const CommissionStatement& statement, double top)
    {
        const double width = contentWidth();
        top += 4;
        write(rect(0, top, width, infoHeight), QStringLiteral("结算情况"), Qt::AlignLeft, infoBold);
        top += infoHeight;
        const QStringList lines = StatementSettlementLines(statement);
        for (const QString& text : lines) {
            write(rect(0, top, width, infoHeight), text, Qt::AlignLeft, info, true);
            top += infoHeight;
        }
        // Blank room above the signatures for writing.
        top += 14;
        signature(0, top, QStringLiteral("销售经理签字："));
        // A signature block reaches 88 mm to the right, so half the content's width has to be more
        // than that. At 184 mm the second block starts at 92.
        signature(width / 2, top, QStringLiteral("财务签字："));
    }

    // A caption with a line to sign on, and the date with its line beside it.
    void signature(double left, double top, const QString& caption)
    {
        const double bottom = top + infoHeight;
        // The text starts after 1 mm of padding, so it ends exactly here, where the line to sign
        // on begins. The area given to write() is narrower than the text by the padding on its
        // right, which is harmless as text is not clipped.
        const double captionEnd = left + textWidth(caption, infoBold) + 1;
        write(rect(left, top, captionEnd - left, infoHeight), caption, Qt::AlignLeft, infoBold);
        line(captionEnd, bottom, left + 55, bottom);
        const QString date = QStringLiteral("日期：");
        write(rect(left + 58, top, 14, infoHeight), date, Qt::AlignLeft, infoBold);
        // The date's text starts at 58 plus 1 mm of padding, hence 59 for the start of its line.
        line(left + 59 + textWidth(date, infoBold), bottom, left + 88, bottom);
    }

    // A text's width in millimetres.
    double textWidth(const QString& value, const QFont& font) const
    {
        // Measured for the painter's device, as the same point size has a different number of
        // pixels on the screen and in a PDF.
        return QFontMetricsF(font, painter.device()).horizontalAdvance(value) / pxPerMm;
    }
};

StatementRenderer::StatementRenderer(QList<CommissionStatement> statements,
                                     const print::PageSetup& page, const StatementFooters& footers)
    : m_statements(std::move(statements)), m_page(page)
{
    // One page setup is kept for each statement, in the same order, because period and manager in
    // the titles differ. paintPage() finds both by the same index.
    for (const CommissionStatement& statement : m_statements) {
        print::PageSetup titled = m_page;
        SetReportPageTitles(titled, StatementTitle(),
                            QStringLiteral("对账期间:") + statement.begin.toString(dateFormat) +
                                QStringLiteral(" -- ") + statement.end.toString(dateFormat),
                            QStringLiteral("销售经理:") + statement.staffName, footers.printedBy,
                            footers.printTime);
        m_titledPages.append(titled);
    }
    // Makes page counts and painting available at once, on the setup's own paper.
    paginate(m_page.pageLayout());
}

double StatementRenderer::openingHeight(const CommissionStatement& statement) const
{
    // Has to add up what opening() draws, plus the gap. A statement with one rate and no
    // differences takes 9 + 12 + 3 = 24 mm; three rates and a note make it 24 + 20.2 + 6 = 50.2
    // mm.
    double height = venueHeight + 2 * infoHeight + openingGap;
    if (statement.mixedRate())
        height += (statement.rates.size() + 1) * rateRowHeight + 1;
    if (!statement.summaryDifferences.isEmpty())
        height += noteHeight;
    return height;
}

int StatementRenderer::paginate(const QPageLayout& layout)
{
    m_layout = layout;
    // The lists are built anew each time, so the function can be called again for other paper;
    // page indexes taken before are then no longer valid.
    m_pages.clear();
    m_firstPages.clear();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // The room between the margins: A4 portrait with margins of 10 mm above and below leaves 277
    // mm.
    m_contentHeight =
        layout.fullRect(QPageLayout::Millimeter).height() - margins.top() - margins.bottom();
    for (int statement = 0; statement < int(m_statements.size()); ++statement) {
        // Noted before the statement adds its pages, so the current count is the index of its
        // first page.
        m_firstPages.append(int(m_pages.size()));
        layOut(statement);
    }
    return pageCount();
}

// Places a statement's parts on pages from the top down: a row that does not fit goes to
// a new page under the table's header again; the closing part stays whole.
void StatementRenderer::layOut(int statement)
{
    const CommissionStatement& s = m_statements.at(statement);
    const double opening = openingHeight(s);
    // Page numbers start at 0 within each statement. The opening part stands only on the first
    // page.
    Page current{statement, 0, {{Part::Opening, -1, -1, pageTopGap, opening}}};
    double top = pageTopGap + opening;
    bool headed = false;
    const auto newPage = [&] {
        // Finished pages are stored here. Clearing headed makes the next row put the table's
        // header on the new page first.
        m_pages.append(current);
        current = Page{statement, current.number + 1, {}};
        top = pageTopGap;
        headed = false;
    };
    // A page that holds nothing yet but the table's header takes the row whatever its height.
    const auto placeRow = [&](Placed row, double height) {
        const bool holdsRows = !current.parts.isEmpty() && current.parts.last().part != Part::TableHeader;
        // The header's height counts as well when it is still due. With 277 mm of room and a
        // header already placed, a plain line at 268 ends at 273 and stays, while one with a
        // correction would end at 277.2 and moves.
        if (top + (headed ? 0 : headerHeight) + height > m_contentHeight && holdsRows)
            newPage();
        if (!headed) {
            current.parts.append({Part::TableHeader, -1, -1, top, headerHeight});
            top += headerHeight;
            headed = true;
        }
        // Callers give only the kind and the indexes of a row; its place is known only now, after
        // a possible page change and header.
        row.top = top;
        row.height = height;
        current.parts.append(row);
        top += height;
    };
    for (int day = 0; day < int(s.days.size()); ++day) {
        const StatementDay& d = s.days.at(day);
        // A line and its corrections are one row, so a page break cannot come between them.
        for (int line = 0; line < int(d.lines.size()); ++line)
            placeRow({Part::Line, day, line},
                     lineHeight + d.lines.at(line).corrections.size() * correctionHeight);
        placeRow({Part::Subtotal, day}, subtotalHeight);
    }
    // Also placed when a statement has no days, so the table's header and a total still appear.
    placeRow({Part::Total}, totalHeight);
    // Not done through placeRow(), because the closing part needs no table header when it opens a
    // page.
    if (top + closingHeight > m_contentHeight)
        newPage();
    current.parts.append({Part::Closing, -1, -1, top, closingHeight});
    // newPage() stores only pages that are followed by another, so the last one is added here.
    // Each statement thus has at least one page.
    m_pages.append(current);
}

int StatementRenderer::firstPageOf(int statement) const
{
    return m_firstPages.at(statement);
}

int StatementRenderer::pagesOf(int statement) const
{
    // The next statement's first page ends this one, and the total count ends the last. With first
    // pages 0, 3 and 4 of 6 pages, the statements have 3, 1 and 2 pages.
    const int next = statement + 1 < int(m_firstPages.size()) ? m_firstPages.at(statement + 1)
                                                               : pageCount();
    return next - firstPageOf(statement);
}

void StatementRenderer::paintPage(QPainter& painter, int index) const
{
    // The index runs through all statements, whereas the titles below get the page's number and
    // count within its own statement.
    const Page& page = m_pages.at(index);
    const CommissionStatement& statement = m_statements.at(page.statement);
    const print::PageSetup& titled = m_titledPages.at(page.statement);
    // Painting changes pen and font; saving the state keeps that from the caller and from the next
    // page.
    painter.save();
    Painting paint(painter, m_layout, titled);
    const int pages = pagesOf(page.statement);
    print::paintPageTitle(painter, paint.frame.header, titled.header, titled, page.number, pages);
    print::paintPageTitle(painter, paint.frame.footer, titled.footer, titled, page.number, pages);
    painter.setPen(Qt::black);
    for (const Placed& part : page.parts) {
        switch (part.part) {
        case Part::Opening:
            paint.opening(statement, part.top);
            break;
        case Part::TableHeader:
            paint.tableHeader(part.top);
            break;
        case Part::Line:
            paint.checkoutLine(statement.days.at(part.day).lines.at(part.line), part.top);
            break;
        case Part::Subtotal:
            paint.subtotal(statement.days.at(part.day), part.top);
            break;
        case Part::Total:
            paint.total(statement, part.top);
            break;
        case Part::Closing:
            paint.closing(statement, part.top);
            break;
        }
    }
    painter.restore();
}

bool StatementRenderer::render(QPagedPaintDevice& device, const print::PageProgress& progress)
{
    // The device's paper may differ from the setup's, so the pages are laid out for it. This
    // layout stays in the renderer afterwards; a StatementPageView showing the same renderer then
    // needs pagesChanged().
    paginate(device.pageLayout());
    QPainter painter(&device);
    for (int page = 0; page < pageCount(); ++page) {
        // The progress function may be empty. When it returns false, painting stops before this
        // page and the caller gets false.
        if (progress && !progress(page, pageCount()))
            return false;
        // The device already stands on its first page when painting begins, so a new one is needed
        // only from the second on.
        if (page > 0)
            device.newPage();
        paintPage(painter, page);
    }
    return true;
}

void WriteStatementsPdf(const QList<CommissionStatement>& statements, const QString& fileName,
                        const print::PageSetup& page, const StatementFooters& footers,
                        const print::PageProgress& progress)
{
    // Checked before the writer is made for the file, so a problem is reported before any
    // painting.
    print::requireWritableFile(fileName, QStringLiteral("PDF"));
    QPdfWriter writer(fileName);
    writer.setTitle(StatementTitle());
    writer.setCreator(QStringLiteral("销售经理提成"));
    writer.setResolution(600);
    // Resolution and layout have to be set before render(), which reads the writer's layout to
    // paginate and then starts painting on it.
    writer.setPageLayout(page.pageLayout());
    StatementRenderer renderer(statements, page, footers);
    renderer.render(writer, progress);
}

print::PageSetup StatementPageSetup()
{
    print::PageSetup page;
    framework::SetUpReportPage(page);
    // Upright, the same margin on both sides, without the grid's shading.
    page.orientation = QPageLayout::Portrait;
    // These changes come after the shared report setup, so that it cannot overwrite them.
    page.marginRight = page.marginLeft;
    page.grayShading = false;
    return page;
}

} // namespace reports
