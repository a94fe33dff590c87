#pragma once

// reports.rows_memory_ratio: the peak memory of the host showing the detail report's
// 100,000 rows (all 120 business days of the large venue) over the peak memory of a
// plain libpq program holding the same rows in one result. The two run side by side,
// each as a process of its own, on the same database.

#include <QString>

// The figure, run from the benchmark's main process; the exit status (0 when it ran).
int runRowsMemoryBench();
// The host's side, in a process of its own: opens the report on the days and reports
// its rows and peak memory.
int showRowsAndReportPeak(const QString& connectionString, const QString& firstDay,
                          const QString& lastDay);

// The argument that starts a process as the host's side.
inline const char* rowsMemoryHostArgument() { return "--rows-memory-host"; }
