#include "platform/print/PrintPreview.h"

#include "platform/widgets/LongTask.h"
#include "platform/widgets/ModalRunner.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <algorithm>

namespace print {

namespace {

// The dialog's frame around its tool bar.
constexpr int toolBarMargin = 24;

// The preview takes most of its screen's work area, and the whole width where its tool
// bar needs it: printing and the page setup are at the bar's end, where a bar too narrow
// would fold them away behind its extension button. The page reads the better for it.
void sizeToScreen(QDialog& dialog, const QWidget* parent)
{
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    QSize size = area.size() * 9 / 10;
    if (const auto* bar = dialog.findChild<QToolBar*>())
        size.setWidth(std::clamp(bar->sizeHint().width() + toolBarMargin, size.width(), area.width()));
    dialog.resize(size);
    dialog.move(area.left() + (area.width() - size.width()) / 2,
                area.top() + (area.height() - size.height()) / 2);
}

} // namespace

void showPrintPreview(QPrinter& printer, const std::function<bool(QPrinter&)>& paint,
                      QWidget* parent)
{
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    sizeToScreen(dialog, parent);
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
