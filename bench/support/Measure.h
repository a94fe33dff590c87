#pragma once

// What the benchmarks measure an action by: the round trips it costs on a connection,
// its wall time, and the median of repeated timings (the machines are shared and noisy).

#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <QVector>
#include <algorithm>

namespace bench {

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

inline qint64 median(QVector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace bench
