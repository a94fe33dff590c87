/*
 * Turns a page layout and a setup into pixel rectangles for the parts of a printed page, and
 * paints header or footer text into one. The rectangles start at the paper's corner, so they fit a
 * layout in full-page mode, as PageSetup::pageLayout gives. Painting takes its area as an argument
 * and keeps no state.
 */
#include "platform/print/PageFrame.h"

#include <QPainter>

namespace print {

namespace {

const QColor titleShadeColor(0xee, 0xee, 0xee);

double millimetres(int thousandths)
{
    return thousandths / 1000.0;
}

} // namespace

PageFrame pageFrameOf(const QPageLayout& layout, double dpi, const PageSetup& setup)
{
    PageFrame frame;
    frame.dpi = dpi;
    const double pxPerMm = dpi / 25.4;
    frame.paper = QRectF(layout.fullRectPixels(int(dpi)));
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    frame.content = frame.paper.adjusted(margins.left() * pxPerMm, margins.top() * pxPerMm,
                                         -margins.right() * pxPerMm, -margins.bottom() * pxPerMm);
    const double headerTop = millimetres(setup.marginHeader) * pxPerMm;
    // The height stops at zero when the header margin reaches below the content's top. At 254 dpi
    // a pixel is 0.1 mm, so the default 6350 gives a top of 63.5, and a 25.4 mm top margin leaves
    // 190.5 pixels.
    frame.header = QRectF(frame.content.left(), headerTop, frame.content.width(),
                          std::max(0.0, frame.content.top() - headerTop));
    const double footerBottom = frame.paper.height() - millimetres(setup.marginFooter) * pxPerMm;
    frame.footer = QRectF(frame.content.left(), frame.content.bottom(), frame.content.width(),
                          std::max(0.0, footerBottom - frame.content.bottom()));
    return frame;
}

void paintPageTitle(QPainter& painter, const QRectF& area, const PageTitle& title,
                    const PageSetup& setup, int page, int pages)
{
    painter.setFont(title.font);
    painter.setPen(Qt::black);
    const auto part = [&](const TitlePart& p, Qt::Alignment horizontal) {
        if (p.lines.isEmpty())
            return;
        const QString text = PageSetup::expand(p.lines.join(u'\n'), page + 1, pages, setup);
        // The mask drops horizontal bits from the stored alignment, which would otherwise clash
        // with the side given by the caller.
        painter.drawText(area, int(horizontal | (p.vertical & Qt::AlignVertical_Mask)), text);
    };
    // The shade must go down before the text, which it would cover; with no lines in the three
    // parts, nothing is filled.
    if (setup.grayShading && (!title.left.lines.isEmpty() || !title.center.lines.isEmpty() ||
                              !title.right.lines.isEmpty()))
        painter.fillRect(area, titleShadeColor);
    part(title.left, Qt::AlignLeft);
    part(title.center, Qt::AlignHCenter);
    part(title.right, Qt::AlignRight);
}

} // namespace print
