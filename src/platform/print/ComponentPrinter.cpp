/*
 * Turns the current link into pages for a preview, a PDF file or a given printer. Both preview()
 * and printToPdf() make a high-resolution printer, pass it through preparePrinter() and end in
 * paint(), which renders the view of the link's grid. Without a current link the operations do
 * nothing, or return 0 or false.
 */
#include "platform/print/ComponentPrinter.h"

#include "platform/grid/TcxGrid.h"
#include "platform/print/GridReportLink.h"
#include "platform/print/GridReportRenderer.h"
#include "platform/print/PrintPreview.h"

#include <QPrinter>

namespace print {

ComponentPrinter::ComponentPrinter(QObject* parent) : QObject(parent) {}

GridReportLink* ComponentPrinter::addGridLink(TcxGrid* grid)
{
    // The link is a child of this object, which deletes it. The first link added becomes the
    // current one.
    auto* link = new GridReportLink(this);
    link->setComponent(grid);
    m_links.append(link);
    if (m_current < 0)
        m_current = 0;
    return link;
}

void ComponentPrinter::setCurrentLinkIndex(int index)
{
    // An index out of range leaves the current link as it was.
    if (index >= 0 && index < int(m_links.size()))
        m_current = index;
}

void ComponentPrinter::preparePrinter(QPrinter& printer) const
{
    const GridReportLink* link = currentLink();
    if (!link)
        return;
    printer.setFullPage(true);
    printer.setPageLayout(link->pageSetup().pageLayout());
}

int ComponentPrinter::paint(QPrinter& printer) const
{
    const GridReportLink* link = currentLink();
    // The link holds its grid weakly, so the grid may be gone by now; then nothing is painted and
    // the result is 0.
    if (!link || !link->component() || !link->component()->view())
        return 0;
    GridReportRenderer renderer(*link->component()->view(), link->pageSetup(),
                                link->leadingImage());
    const bool whole = paintWithProgress(link->component()->window(), printer,
                                         [&](const PageProgress& progress) {
                                             return renderer.render(printer, progress);
                                         });
    return whole ? renderer.pageCount() : -1;
}

void ComponentPrinter::preview(QWidget* parent)
{
    GridReportLink* link = currentLink();
    if (!link)
        return;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    // A result of 0, nothing to print, counts as success here; only the -1 of a cancelled run
    // makes the callback return false.
    showPrintPreview(printer, [this](QPrinter& target) { return paint(target) >= 0; }, parent);
    // However the preview ended, the link takes over the layout the printer has now.
    link->pageSetup().takePageLayout(printer.pageLayout());
}

int ComponentPrinter::printToPdf(const QString& fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    preparePrinter(printer);
    return paint(printer);
}

bool ComponentPrinter::loadPageSetup(const QString& fileName)
{
    GridReportLink* link = currentLink();
    return link && link->pageSetup().load(fileName);
}

void ComponentPrinter::savePageSetup(const QString& fileName) const
{
    if (const GridReportLink* link = currentLink())
        link->pageSetup().save(fileName);
}

} // namespace print
