#pragma once

#include <QString>
#include <functional>

class QDialog;

namespace widgets {

// The one way the platform layer and the forms above it show a window modally.
//
// Normally exec(dialog) is dialog.exec(). When a test has installed a responder,
// exec shows the dialog (not modal, no nested event loop), calls the responder with
// it, and returns dialog.result(). The responder drives the dialog as a user would
// (QTest clicks, typing, closing it); a responder that leaves the dialog open gets it
// rejected, so that a test never hangs on a window. The responder is called for
// every dialog shown while it is installed, nested ones included; it tells them apart
// by objectName() or class.
class ModalRunner
{
public:
    using Responder = std::function<void(QDialog&)>;

    static int exec(QDialog& dialog);

    static void setResponder(Responder responder);
    static void clearResponder();
    static bool hasResponder();

    // The dialog's title and the texts of its labels, joined by " | ": what a log
    // says of a dialog nobody was there to answer.
    static QString describe(const QDialog& dialog);
};

// Installs a responder for the lifetime of the object and restores the previous one.
class ScopedModalResponder
{
public:
    explicit ScopedModalResponder(ModalRunner::Responder responder);
    ~ScopedModalResponder();
    ScopedModalResponder(const ScopedModalResponder&) = delete;
    ScopedModalResponder& operator=(const ScopedModalResponder&) = delete;

private:
    ModalRunner::Responder m_previous;
};

} // namespace widgets
