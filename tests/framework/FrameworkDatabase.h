#pragma once

// A connection on a venue database of the tests (the suite's clone unless another is
// named) as the module's login role, and the fixture statements the tests of the common
// services need, run as the owner of the database's objects.

#include "TestHost.h"
#include "platform/db/Connection.h"
#include "support/TestDatabase.h"

#include <QString>
#include <memory>

class FrameworkDatabase
{
public:
    FrameworkDatabase();
    explicit FrameworkDatabase(const testsupport::TestDatabase& database);

    db::Connection& connection() { return *m_connection; }
    // Runs administrative SQL of a test (fixture rows, objects dropped for a case).
    void exec(const QString& sql);
    // Withdraws the function key from the staff member (KQ_FN_CheckFunc returns 1).
    void denyFunction(const QString& funcKey, int staffId);
    void allowEverything();

    // A staff member of the venue's data.
    static constexpr int staffId = 1001;

private:
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::Connection> m_owner;
};
