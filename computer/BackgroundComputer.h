#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;

namespace computer {

struct ComputerSettings
{
    // Sessions computing side by side; each claims the days no other is computing.
    int sessions = 4;
    // The business days computed: this many up to the current one.
    int days = 31;
};

// Computes the recent business days of the venue in the background whenever a change of
// the commission settings commits (the database announces it on a channel), so that the
// next report finds them up to date instead of computing them itself. Several sessions
// compute side by side through the procedure the report forms call first, which claims
// free days a few at a time and commits each transaction: they share the days with one
// another and with any workstation's report asking at the same moment.
class BackgroundComputer
{
public:
    using Log = std::function<void(const std::string&)>;

    BackgroundComputer(std::string conninfo, ComputerSettings settings, Log log);
    ~BackgroundComputer();
    BackgroundComputer(const BackgroundComputer&) = delete;
    BackgroundComputer& operator=(const BackgroundComputer&) = delete;

    // One pass: every session computes until no day of the window is left. False when a
    // session failed (the database out of reach, a statement failed); a refusal of the
    // settings or of a checkout's figures, which the reports give too, is logged only.
    bool runPass();
    // A pass at start and after every announced change, until `stop` is set (checked at
    // least twice a second). A connection lost is opened again a second later.
    void serve(const std::atomic<bool>& stop);

private:
    using Session = std::unique_ptr<pg_conn, void (*)(pg_conn*)>;

    Session open() const;
    bool computeWindow(Session& session) const;
    std::string computeCall() const;

    std::string m_conninfo;
    ComputerSettings m_settings;
    Log m_log;
    std::vector<Session> m_sessions;
};

} // namespace computer
