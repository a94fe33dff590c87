#include "platform/print/PrintPreview.h"

#include "platform/widgets/ModalRunner.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace print {

void showPrintPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint,
                      QWidget* parent)
{
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    widgets::ModalRunner::exec(dialog);
}

} // namespace print
