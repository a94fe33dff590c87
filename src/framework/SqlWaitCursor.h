#pragma once

#include <QApplication>

namespace framework {

// The SQL-wait cursor while the database works; the default cursor comes back however
// the call ends.
class SqlWaitCursor
{
public:
    SqlWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~SqlWaitCursor() { QApplication::restoreOverrideCursor(); }
    SqlWaitCursor(const SqlWaitCursor&) = delete;
    SqlWaitCursor& operator=(const SqlWaitCursor&) = delete;
};

} // namespace framework
