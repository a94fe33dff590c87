#pragma once

#include <exception>
#include <functional>

namespace widgets {

// Runs an entry from the event loop (a slot, an event handler) so that no exception
// leaves it: ActionAborted ends it silently; any other exception goes to the
// unhandled-error handler. The platform controls run their handlers' callbacks
// through it; the framework installs its message display as the handler.
void runGuarded(const std::function<void()>& entry);

// Replaces the handler for exceptions that reach runGuarded. The default writes the
// message to the Qt log. Pass an empty function to get the default back.
void setUnhandledErrorHandler(std::function<void(const std::exception&)> handler);

} // namespace widgets
