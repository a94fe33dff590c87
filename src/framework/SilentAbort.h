#pragma once

#include "platform/widgets/ActionAborted.h"

// The silent abort: ends the current action without a message. The guard of every
// event entry and the navigator drop the action when they catch it.
class SilentAbort : public widgets::ActionAborted
{
public:
    const char* what() const noexcept override { return "silent abort"; }
};
