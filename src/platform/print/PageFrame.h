#pragma once

#include "platform/print/PageSetup.h"

#include <QPageLayout>
#include <QRectF>

class QPainter;

namespace print {

// Where the parts of a printed page lie, in pixels of a device of `dpi`: the paper, the
// content inside the page layout's margins, the page header from the setup's header margin
// down to the content, and the page footer from the content down to the footer margin.
struct PageFrame
{
    QRectF paper;
    QRectF content;
    QRectF header;
    QRectF footer;
    double dpi = 96;
};

PageFrame pageFrameOf(const QPageLayout& layout, double dpi, const PageSetup& setup);

// Paints a page header or footer in its area: the left, centre and right parts with their
// place-holders filled for page `page` (counted from 0) of `pages`, on grey when the setup
// shades them.
void paintPageTitle(QPainter& painter, const QRectF& area, const PageTitle& title,
                    const PageSetup& setup, int page, int pages);

} // namespace print
