#pragma once

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace print {

// Told the pages made so far and the count; false once the user stopped the making.
using PageProgress = std::function<bool(int page, int pages)>;

// The module's print preview of a printer's pages: modal (through widgets::ModalRunner, so
// tests answer it), titled "打印预览", with printing and page setup. `paint` paints every
// page on the printer it is given, again after each change of the page setup (which stays
// in `printer` afterwards); when it answers false, the making of the pages was stopped and
// the preview closes.
void showPrintPreview(QPrinter& printer, const std::function<bool(QPrinter&)>& paint,
                      QWidget* parent);

// Paints a printout under the printing's wait cursor and, once that takes half a second, a
// progress dialog over `window` (widgets::LongTask). Only the pages of a preview may be
// stopped (they are pictures, stopping loses nothing); a print run to paper or to a file is
// never left half done. `paint` is given the progress to tell; the result is its answer.
bool paintWithProgress(QWidget* window, QPagedPaintDevice& device,
                       const std::function<bool(const PageProgress&)>& paint);

} // namespace print
