// 100 small queries sent one by one against the same queries in one batch, on one
// connection to a clone of the venue database. Prints the round trips of each way and
// the time of the batch over the time of the sequence (the median of several rounds,
// the two ways alternating, because the machine is shared).

#include "DetailReportBench.h"
#include "platform/db/Connection.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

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

template <typename Action> qint64 roundTripsOf(db::Connection& connection, Action action)
{
    connection.resetRoundTrips();
    action();
    return connection.roundTrips();
}

template <typename Action> qint64 nanosecondsOf(Action action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return timer.nsecsElapsed();
}

qint64 median(QVector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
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
        return runDetailReportBench();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench db: %s\n", error.what());
        return 1;
    }
}
