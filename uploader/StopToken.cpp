/*
 * Carries a stop request both as an atomic flag, for code that checks between steps, and as a byte
 * in a pipe, for code asleep in poll. The byte is never read back, so one request ends all current
 * and later waits on the token. Signals reach the token through a file-wide pointer, which the
 * destructor clears if it still points there.
 */
#include "uploader/StopToken.h"

#include <QDeadlineTimer>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace uploader {
namespace {

StopToken* signalled = nullptr;

void onSignal(int)
{
    if (signalled)
        signalled->request();
}

} // namespace

StopToken::StopToken()
{
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("no pipe for the stop request");
}

StopToken::~StopToken()
{
    if (signalled == this)
        signalled = nullptr;
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void StopToken::request() noexcept
{
    m_requested.store(true);
    const char wake = 1;
    // A full pipe is already awake.
    [[maybe_unused]] const ssize_t written = write(m_pipe[1], &wake, 1);
}

bool StopToken::waitFor(int milliseconds) const
{
    QDeadlineTimer deadline(milliseconds);
    // A poll interrupted by a signal comes back here, where the flag is checked again and only the
    // time left is waited.
    while (!requested()) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0)
            return true;
        pollfd wake{m_pipe[0], POLLIN, 0};
        if (poll(&wake, 1, int(remaining)) < 0 && errno != EINTR)
            throw std::runtime_error("waiting for the stop request failed");
    }
    return false;
}

void StopToken::stopOnSignals()
{
    signalled = this;
    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace uploader
