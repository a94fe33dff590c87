#pragma once

// The guard every entry from the event loop into the module runs through (slots and
// event handlers of the forms). A SilentAbort ends the action without a word (what
// made it stop has been shown already); an error of the server, a procedure's refusal
// among them, is shown the module's one way (framework/Failures.h); any other exception
// goes to the default error display, a modal message box with the exception's text. No
// exception leaves the guard, so none crosses the Qt event loop.
// It is the platform layer's guard (widgets::runGuarded) with the module's error
// display installed.

#include <QString>
#include <exception>
#include <functional>
#include <utility>

class QAbstractButton;
class QAction;
class QObject;

namespace framework {

void RunGuarded(const std::function<void()>& action);

// A callable for QObject::connect that runs `handler` through the guard with the
// signal's arguments.
template <typename Handler> auto Guarded(Handler handler)
{
    return [handler = std::move(handler)](auto&&... args) {
        RunGuarded([&] { handler(std::forward<decltype(args)>(args)...); });
    };
}

// Wires a button's click, or a menu item's, to `handler` run through the guard.
void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler);
void OnClick(QAction* item, QObject* context, std::function<void()> handler);

// Makes the default error display the handler of the platform's guard (done by
// RunGuarded and by every form; idempotent).
void InstallDefaultErrorDisplay();

// The default error display: a modal message box with the text.
void ShowDefaultError(const QString& text);

// The text of an exception as the user sees it.
QString ExceptionText(const std::exception& error);

} // namespace framework
