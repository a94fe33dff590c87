#pragma once

// A connection on a venue database of the tests (the suite's clone unless another is
// named) and the fixture statements the tests of the common services need.

#include "TestHost.h"
#include "platform/db/Connection.h"

#include <QString>
#include <memory>

class FrameworkDatabase
{
public:
    FrameworkDatabase();
    explicit FrameworkDatabase(const QString& connectionString);

    db::Connection& connection() { return *m_connection; }
    // Runs administrative SQL of a test (fixture rows, objects dropped for a case).
    void exec(const QString& sql);
    // Withdraws the function key from the staff member (KQ_FN_CheckFunc returns 1).
    void denyFunction(const QString& funcKey, int staffId);
    void allowEverything();

    static QString suiteConnectionString();

    // A staff member of the venue's data.
    static constexpr int staffId = 1001;

private:
    QString m_connectionString;
    std::unique_ptr<db::Connection> m_connection;
};
