/*
 * Calls one database procedure over a window of recent business days on several libpq sessions at
 * once, and again whenever a notification arrives. runPass gives each session its own thread in
 * computeWindow and joins them all; serve starts passes from its loop and listens on a further
 * session of its own. A connection that fails in the constructor raises no error there:
 * computeWindow tries it again and logs the failure.
 */
#include "computer/BackgroundComputer.h"

#include <libpq-fe.h>
#include <poll.h>
#include <thread>

namespace computer {
namespace {

// The channel of kq_fn_qmx7_settingschannel().
constexpr const char* settingsChannel = "kq_commission_settings";
constexpr int checkStopMilliseconds = 500;

bool usable(const pg_conn* connection)
{
    return connection != nullptr && PQstatus(connection) == CONNECTION_OK;
}

} // namespace

BackgroundComputer::BackgroundComputer(std::string conninfo, ComputerSettings settings, Log log)
    : m_conninfo(std::move(conninfo)), m_settings(settings), m_log(std::move(log))
{
    for (int i = 0; i < m_settings.sessions; ++i)
        m_sessions.push_back(open());
}

BackgroundComputer::~BackgroundComputer() = default;

BackgroundComputer::Session BackgroundComputer::open() const
{
    return Session(PQconnectdb(m_conninfo.c_str()), &PQfinish);
}

std::string BackgroundComputer::computeCall() const
{
    // Both ends of the range count, so 31 days run from the current business day minus 30 up to
    // that day itself.
    return "CALL kq_hv_qmx7_computedays(kq_fn_businessdateof(kq_fn_now()) - " +
           std::to_string(m_settings.days - 1) + ", kq_fn_businessdateof(kq_fn_now()))";
}

// The window's days through one session, opened again first when it was lost; false
// when it failed.
bool BackgroundComputer::computeWindow(Session& session) const
{
    if (!usable(session.get()))
        session = open();
    if (!usable(session.get())) {
        m_log(std::string("无法连接门店数据库：") + PQerrorMessage(session.get()));
        return false;
    }
    const std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        PQexec(session.get(), computeCall().c_str()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        m_log(std::string("计算提成失败：") + PQerrorMessage(session.get()));
        return false;
    }
    // Column 0 is the procedure's code, column 1 its message. A code other than 0 is logged, yet
    // the session still counts as having run.
    const std::string code = PQgetvalue(result.get(), 0, 0);
    if (code != "0")
        m_log("计算提成未完成（代码" + code + "）：" + PQgetvalue(result.get(), 0, 1));
    return true;
}

bool BackgroundComputer::runPass()
{
    // Not vector<bool>, which packs its flags into shared bits: the threads write their own
    // elements at the same time without a lock.
    std::vector<char> done(m_sessions.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < m_sessions.size(); ++i)
        threads.emplace_back([this, &done, i] { done[i] = computeWindow(m_sessions[i]) ? 1 : 0; });
    for (std::thread& thread : threads)
        thread.join();
    for (const char ok : done) {
        if (!ok)
            return false;
    }
    return true;
}

void BackgroundComputer::serve(const std::atomic<bool>& stop)
{
    Session listener = open();
    bool listening = false;
    bool pending = true;
    while (!stop.load()) {
        if (!listening) {
            if (!usable(listener.get()))
                listener = open();
            const std::unique_ptr<PGresult, void (*)(PGresult*)> listened(
                PQexec(listener.get(), (std::string("LISTEN ") + settingsChannel).c_str()), &PQclear);
            listening = PQresultStatus(listened.get()) == PGRES_COMMAND_OK;
            if (!listening) {
                m_log(std::string("无法监听提成设置的变更：") + PQerrorMessage(listener.get()));
                std::this_thread::sleep_for(std::chrono::seconds(1));
                continue;
            }
            // Whatever changed while no one listened is computed too.
            pending = true;
        }
        if (pending) {
            // Cleared before the pass, not after: a change announced meanwhile waits on the
            // listener's connection and brings another pass.
            pending = false;
            runPass();
        }
        pollfd readable{PQsocket(listener.get()), POLLIN, 0};
        // The timeout lets the loop look at `stop` while no notification comes.
        poll(&readable, 1, checkStopMilliseconds);
        if (!PQconsumeInput(listener.get()) || !usable(listener.get())) {
            listening = false;
            continue;
        }
        // Emptying the queue first turns several announcements into a single pass.
        while (PGnotify* notice = PQnotifies(listener.get())) {
            pending = true;
            PQfreemem(notice);
        }
    }
}

} // namespace computer
