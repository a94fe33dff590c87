#include "platform/print/ComponentPrinter.h"

#include "platform/grid/TcxGrid.h"
#include "platform/print/GridReportLink.h"
#include "platform/print/GridReportRenderer.h"
#include "platform/widgets/LongTask.h"
#include "platform/widgets/ModalRunner.h"

#include <QPaintEngine>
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
    // A preview records its pages as pictures: stopping it loses nothing.
    const bool preview = printer.paintEngine()->type() == QPaintEngine::Picture;
    widgets::LongTask task(link->component()->window(), QStringLiteral("打印"),
                           QStringLiteral("正在生成打印页面，请稍候…"),
                           preview ? widgets::LongTask::Stop::Cancelable
                                   : widgets::LongTask::Stop::NotCancelable);
    GridReportRenderer renderer(*link->component()->view(), link->pageSetup(),
                                link->leadingImage());
    const bool whole = renderer.render(
        printer, [&task](int page, int pages) { return task.advance(page, pages); });
    return whole ? renderer.pageCount() : -1;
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
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &dialog](QPrinter* target) {
        if (paint(*target) < 0)
            QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
    });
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
