#pragma once

#include <QtGlobal>
#include <functional>

namespace db {

// Told, a few times a second, while a call of this thread waits for the server or reads
// its rows: how many rows the call has read so far. Answering false asks the server to
// cancel the statement; the call then fails with the message "查询已取消" (SQLSTATE 57014).
using WaitObserver = std::function<bool(qint64 rowsRead)>;

// Installs an observer for the calls of this thread while it lives; an inner scope stands
// in for the outer one until it ends.
class WaitObserverScope
{
public:
    explicit WaitObserverScope(WaitObserver observer);
    ~WaitObserverScope();
    WaitObserverScope(const WaitObserverScope&) = delete;
    WaitObserverScope& operator=(const WaitObserverScope&) = delete;

    // The observer of this thread's innermost scope, or null.
    static const WaitObserver* current();

private:
    WaitObserver m_observer;
    WaitObserverScope* m_outer;
};

} // namespace db
