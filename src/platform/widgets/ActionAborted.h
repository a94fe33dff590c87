#pragma once

#include <exception>

namespace widgets {

// Thrown by an event handler to drop the action that called it without a message.
// The framework's silent abort derives from it, so the controls of the platform
// layer (the navigator dropping its own action, the guarded event entries) can
// recognise it without depending on the framework.
struct ActionAborted : std::exception
{
    const char* what() const noexcept override { return "action aborted"; }
};

} // namespace widgets
