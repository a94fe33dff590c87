// The baseline of reports.rows_memory_ratio: a plain libpq program that fetches the
// detail report's rows as one result and holds them, then reports its peak memory.
//   libpq_rows_holder CONNINFO "TRANSACTION STATEMENTS"...
// Each statement is run in turn and every result kept until the end; the rows counted
// are those of the first FETCH.

#include "PeakMemory.h"

#include <cstring>
#include <libpq-fe.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: libpq_rows_holder CONNINFO STATEMENT...\n");
        return 2;
    }
    PGconn* conn = PQconnectdb(argv[1]);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "libpq_rows_holder: %s", PQerrorMessage(conn));
        return 1;
    }
    std::vector<PGresult*> held;
    int rows = 0;
    bool fetched = false;
    for (int i = 2; i < argc; ++i) {
        PGresult* result = PQexec(conn, argv[i]);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "libpq_rows_holder: %s", PQerrorMessage(conn));
            return 1;
        }
        if (!fetched && std::strncmp(argv[i], "FETCH", 5) == 0) {
            rows = PQntuples(result);
            fetched = true;
        }
        held.push_back(result);
    }
    bench::reportRowsAndPeak(rows);
    for (PGresult* result : held)
        PQclear(result);
    PQfinish(conn);
    return 0;
}
