#pragma once

#include <atomic>

namespace uploader {

// A request to stop, from a signal or another thread, that also ends a wait at once.
class StopToken
{
public:
    StopToken();
    ~StopToken();
    StopToken(const StopToken&) = delete;
    StopToken& operator=(const StopToken&) = delete;

    // Safe in a signal handler.
    void request() noexcept;
    bool requested() const noexcept { return m_requested.load(); }
    // Waits up to `milliseconds`; false when a stop was requested before or during the wait.
    bool waitFor(int milliseconds) const;

    // Makes SIGINT and SIGTERM request a stop of this token.
    void stopOnSignals();

private:
    std::atomic<bool> m_requested{false};
    int m_pipe[2] = {-1, -1};
};

} // namespace uploader
