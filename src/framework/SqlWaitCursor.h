#pragma once

#include "platform/db/WaitObserver.h"
#include "platform/widgets/LongTask.h"

namespace framework {

// The SQL-wait cursor while the database works, and, once a call has taken half a
// second, a progress dialog over the active window. Where the calls only read, stopping
// them loses nothing: the dialog ("查询") has a "取消" that has the server cancel the
// statement, and the call fails with "查询已取消". Calls that write run to their end under
// a dialog without it ("处理"). The default cursor comes back however the calls end.
class SqlWaitCursor
{
public:
    explicit SqlWaitCursor(widgets::LongTask::Stop stop = widgets::LongTask::Stop::Cancelable);
    SqlWaitCursor(const SqlWaitCursor&) = delete;
    SqlWaitCursor& operator=(const SqlWaitCursor&) = delete;

    // True once the user cancelled.
    bool cancelled() const { return m_task.cancelled(); }

private:
    widgets::LongTask m_task;
    db::WaitObserverScope m_observing;
};

} // namespace framework
