/*
 * Shows dialogs either with their own event loop or, while a responder is stored, by showing them
 * and calling it directly. There is one responder for the whole process; ScopedModalResponder
 * swaps it, so nested scopes must end in reverse order.
 */
#include "platform/widgets/ModalRunner.h"

#include <QDialog>
#include <QLabel>
#include <QStringList>

namespace widgets {

namespace {

ModalRunner::Responder& installedResponder()
{
    static ModalRunner::Responder responder;
    return responder;
}

int runWithResponder(QDialog& dialog, const ModalRunner::Responder& responder)
{
    // Clears the result of an earlier run of the same dialog.
    dialog.setResult(0);
    dialog.show();
    responder(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

} // namespace

int ModalRunner::exec(QDialog& dialog)
{
    // A copy: the responder may replace itself while it runs.
    const Responder responder = installedResponder();
    if (responder)
        return runWithResponder(dialog, responder);
    return dialog.exec();
}

void ModalRunner::setResponder(Responder responder)
{
    installedResponder() = std::move(responder);
}

void ModalRunner::clearResponder()
{
    installedResponder() = nullptr;
}

bool ModalRunner::hasResponder()
{
    return bool(installedResponder());
}

QString ModalRunner::describe(const QDialog& dialog)
{
    QStringList texts{dialog.windowTitle()};
    // The search is recursive, so labels inside nested widgets count, and hidden ones too.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QStringLiteral(" | "));
}

// The old responder is moved out before the new one overwrites it. It may be empty, and restoring
// it then brings back the normal exec().
ScopedModalResponder::ScopedModalResponder(ModalRunner::Responder responder)
    : m_previous(std::move(installedResponder()))
{
    ModalRunner::setResponder(std::move(responder));
}

ScopedModalResponder::~ScopedModalResponder()
{
    ModalRunner::setResponder(std::move(m_previous));
}

} // namespace widgets
