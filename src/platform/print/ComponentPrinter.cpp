#include "platform/print/ComponentPrinter.h"

#include "platform/grid/TcxGrid.h"
#include "platform/print/GridReportLink.h"
#include "platform/print/GridReportRenderer.h"
#include "platform/widgets/ModalRunner.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace print {

ComponentPrinter::ComponentPrinter(QObject* parent) : QObject(parent) {}

GridReportLink* ComponentPrinter::addGridLink(TcxGrid* grid)
{
    auto* link = new GridReportLink(this);
    link->setComponent(grid);
    m_links.append(link);
    if (m_current < 0)
        m_current = 0;
    return link;
}

void ComponentPrinter::setCurrentLinkIndex(int index)
{
    if (index >= 0 && index < int(m_links.size()))
        m_current = index;
}

void ComponentPrinter::preparePrinter(QPrinter& printer) const
{
    const GridReportLink* link = currentLink();
    if (!link)
        return;
    const PageSetup& setup = link->pageSetup();
    printer.setFullPage(true);
    QPageLayout layout(setup.pageSize(), setup.orientation,
                       QMarginsF(setup.marginLeft / 1000.0, setup.marginTop / 1000.0,
                                 setup.marginRight / 1000.0, setup.marginBottom / 1000.0),
                       QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    printer.setPageLayout(layout);
}

int ComponentPrinter::paint(QPrinter& printer) const
{
    const GridReportLink* link = currentLink();
    if (!link || !link->component() || !link->component()->view())
        return 0;
    GridReportRenderer renderer(*link->component()->view(), link->pageSetup(),
                                link->leadingImage());
    renderer.render(printer);
    return renderer.pageCount();
}

void ComponentPrinter::takeBackLayout(const QPrinter& printer)
{
    GridReportLink* link = currentLink();
    if (!link)
        return;
    PageSetup& setup = link->pageSetup();
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    setup.orientation = layout.orientation();
    setup.marginLeft = int(std::lround(margins.left() * 1000));
    setup.marginTop = int(std::lround(margins.top() * 1000));
    setup.marginRight = int(std::lround(margins.right() * 1000));
    setup.marginBottom = int(std::lround(margins.bottom() * 1000));
}

void ComponentPrinter::preview(QWidget* parent)
{
    if (!currentLink())
        return;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { paint(*target); });
    widgets::ModalRunner::exec(dialog);
    takeBackLayout(printer);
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
