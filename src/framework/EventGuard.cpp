/*
 * Connects the platform layer's guard to the module's own dialogs. A click wired by OnClick passes
 * through Guarded into RunGuarded, which installs the error handler before it runs the action, so
 * even the first failure finds it in place. The handler sends errors of the server to ShowFailure
 * and the rest to a plain message box.
 */
#include "framework/EventGuard.h"

#include "framework/Failures.h"
#include "platform/db/Error.h"
#include "platform/widgets/EventGuard.h"
#include "platform/widgets/ModalRunner.h"
#include "shell/UnitSysParameter.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>

namespace framework {

void InstallDefaultErrorDisplay()
{
    // The initialiser of a function's static runs once, so later calls set nothing and leave a
    // handler installed since then alone.
    static const bool installed = [] {
        widgets::setUnhandledErrorHandler([](const std::exception& error) {
            if (IsServerError(error))
                ShowFailure(error, 0);
            else
                ShowDefaultError(ExceptionText(error));
        });
        return true;
    }();
    (void)installed;
}

void RunGuarded(const std::function<void()>& action)
{
    InstallDefaultErrorDisplay();
    widgets::runGuarded(action);
}

void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler)
{
    // With `context` as the receiver, Qt drops the connection when that object is destroyed, so
    // the handler cannot run after it.
    QObject::connect(button, &QAbstractButton::clicked, context,
                     Guarded([handler = std::move(handler)](bool) { handler(); }));
}

void OnClick(QAction* item, QObject* context, std::function<void()> handler)
{
    QObject::connect(item, &QAction::triggered, context,
                     Guarded([handler = std::move(handler)](bool) { handler(); }));
}

void ShowDefaultError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok, ApplicationWindow());
    box.setObjectName(QStringLiteral("DefaultErrorDisplay"));
    widgets::ModalRunner::exec(box);
}

QString ExceptionText(const std::exception& error)
{
    if (const auto* dbError = dynamic_cast<const db::Error*>(&error))
        return dbError->message();
    return QString::fromUtf8(error.what());
}

} // namespace framework
