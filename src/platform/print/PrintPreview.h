#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace print {

// The module's print preview of a printer's pages: modal (through widgets::ModalRunner, so
// tests answer it), titled "打印预览", with printing and page setup; `paint` paints every
// page on the printer it is given, again after each change of the page setup, which stays
// in `printer` afterwards.
void showPrintPreview(QPrinter& printer, const std::function<void(QPrinter&)>& paint,
                      QWidget* parent);

} // namespace print
