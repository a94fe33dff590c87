// 100 small queries sent one by one against the same queries in one batch, on one
// connection to a clone of the venue database. Prints the round trips of each way and
// the time of the batch over the time of the sequence (the median of several rounds,
// the two ways alternating, because the machine is shared).

#include "ClientDecodeBench.h"
#include "ReportQueryBench.h"
#include "platform/db/Connection.h"
#include "support/Measure.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

using bench::median;
using bench::nanosecondsOf;
using bench::roundTripsOf;

constexpr int queryCount = 100;
constexpr int rounds = 41;

QVector<db::BatchStatement> smallQueries()
{
    QVector<db::BatchStatement> statements;
    for (int i = 0; i < queryCount; ++i)
        statements.append({QStringLiteral("SELECT $1::int AS n, 'x' AS tag"), {i}});
    return statements;
}

void runSequentially(db::Connection& connection, const QVector<db::BatchStatement>& statements)
{
    for (const db::BatchStatement& statement : statements)
        connection.run(statement.sql, statement.params);
}

void runBatch(db::Connection& connection, const QVector<db::BatchStatement>& statements)
{
    for (const db::BatchResult& result : connection.batch(statements)) {
        if (!result.ok())
            throw *result.error;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        testsupport::TestDatabase database;
        db::Connection connection;
        connection.open(database.connectionString());
        const QVector<db::BatchStatement> statements = smallQueries();
        const auto sequence = [&] { runSequentially(connection, statements); };
        const auto batch = [&] { runBatch(connection, statements); };

        const qint64 sequentialTrips = roundTripsOf(connection, sequence);
        const qint64 batchTrips = roundTripsOf(connection, batch);
        QVector<qint64> sequentialTimes;
        QVector<qint64> batchTimes;
        for (int round = 0; round < rounds; ++round) {
            sequentialTimes.append(nanosecondsOf(sequence));
            batchTimes.append(nanosecondsOf(batch));
        }
        std::printf("db.sequential_round_trips: %lld\n", sequentialTrips);
        std::printf("db.batch_round_trips: %lld\n", batchTrips);
        std::printf("db.batch_time_ratio: %.3f\n",
                    double(median(batchTimes)) / double(median(sequentialTimes)));
        const int reportStatus = runReportQueryBench();
        return runClientDecodeBench() != 0 ? 1 : reportStatus;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench db: %s\n", error.what());
        return 1;
    }
}
