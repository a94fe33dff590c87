#pragma once

#include "platform/widgets/ActionAborted.h"

// The silent abort: ends the current action without a message, because what stopped it
// has been shown already. The guard of every event entry and the navigator drop the
// action when they catch it. A failure not yet shown is thrown as itself (a
// db::Refusal, a db::Error) for the guard to show.
class SilentAbort : public widgets::ActionAborted
{
public:
    const char* what() const noexcept override { return "silent abort"; }
};
