#include "platform/print/PrintPreview.h"

#include "platform/widgets/LongTask.h"
#include "platform/widgets/ModalRunner.h"

#include <QMetaObject>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace print {

void showPrintPreview(QPrinter& printer, const std::function<bool(QPrinter&)>& paint,
                      QWidget* parent)
{
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint, &dialog](QPrinter* target) {
                         if (!paint(*target))
                             QMetaObject::invokeMethod(&dialog, &QDialog::reject,
                                                       Qt::QueuedConnection);
                     });
    widgets::ModalRunner::exec(dialog);
}

bool paintWithProgress(QWidget* window, QPagedPaintDevice& device,
                       const std::function<bool(const PageProgress&)>& paint)
{
    const bool preview = device.paintEngine()->type() == QPaintEngine::Picture;
    widgets::LongTask task(window, QStringLiteral("打印"),
                           QStringLiteral("正在生成打印页面，请稍候…"),
                           preview ? widgets::LongTask::Stop::Cancelable
                                   : widgets::LongTask::Stop::NotCancelable);
    return paint([&task](int page, int pages) { return task.advance(page, pages); });
}

} // namespace print
