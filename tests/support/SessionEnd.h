#pragma once

#include "platform/db/Connection.h"
#include "support/TestDatabase.h"

namespace testsupport {

// Ends the connection's session from another one, as a restart of the server does (the
// server says "terminating connection due to administrator command" either way), without
// touching the sessions of other suites on the shared cluster. Waits until the backend is
// gone, so that its last words are there to read.
inline void terminateSession(db::Connection& connection)
{
    const int pid = connection.run(QStringLiteral("SELECT pg_backend_pid()"))
                        .first()
                        .rows.first()
                        .first()
                        .toInt();
    // The cluster's administrator may end a session of any role.
    db::Connection admin;
    admin.open(TestDatabase::baseConnectionString() + QStringLiteral(" dbname=postgres"));
    admin.run(QStringLiteral("SELECT pg_terminate_backend($1, 5000)"), {pid});
}

} // namespace testsupport
