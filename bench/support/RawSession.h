#pragma once

// A connection of its own on raw libpq, for timing what the database does without our
// client in between: statements go as text, their rows are fetched whole by libpq and
// dropped, and an error of the server is thrown.

#include <libpq-fe.h>
#include <memory>
#include <string>

namespace bench {

class RawSession
{
public:
    explicit RawSession(const std::string& conninfo);

    // Runs the statements (several may be joined by ";"), fetching every row.
    void run(const std::string& sql);
    // The rows of a single statement's result.
    int rowCount(const std::string& sql);
    // The first column of the first row of a single statement.
    std::string value(const std::string& sql);
    // Sends the statements without waiting; finish() then fetches every result.
    void send(const std::string& sql);
    void finish();

private:
    struct Closer
    {
        void operator()(PGconn* conn) const { PQfinish(conn); }
    };
    struct Clearer
    {
        void operator()(PGresult* result) const { PQclear(result); }
    };
    using Result = std::unique_ptr<PGresult, Clearer>;

    Result checked(PGresult* result) const;

    std::unique_ptr<PGconn, Closer> m_conn;
};

} // namespace bench
