#pragma once

// The suite's own database with the venue objects the common services call, and a
// host context whose Connection is open on it.

#include "TestHost.h"
#include "platform/db/Connection.h"

#include <QString>
#include <memory>

class FrameworkDatabase
{
public:
    // Opens a connection on the suite database and creates the fixture objects once.
    FrameworkDatabase();

    db::Connection& connection() { return *m_connection; }
    // Runs administrative SQL of a test (fixture rows, objects dropped for a case).
    void exec(const QString& sql);
    // Withholds the function key from every staff member (KQ_FN_CheckFunc returns 1).
    void denyFunction(const QString& funcKey);
    void allowEverything();

    static QString connectionString();

private:
    std::unique_ptr<db::Connection> m_connection;
};
