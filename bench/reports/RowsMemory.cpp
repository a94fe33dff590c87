/*
 * Starts two child processes on one database, this same executable in its host role and a plain
 * libpq helper, and compares the peak memory each prints. The parent first settles the days and
 * the expected row count, then parses each child's standard output and prints a ratio only if both
 * hold that many rows. In the host role the same executable opens the report, keeps it alive and
 * reports its figures. A failure on either side travels back as an exit status and standard error
 * text.
 */
#include "RowsMemory.h"

#include "PeakMemory.h"
#include "ReportWindowHost.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Every checkout of the large venue: its 120 business days.
constexpr int allBusinessDays = 120;
// This is 600,000 ms for each wait. The two sides are awaited one after the other, so the bench
// can wait up to twice as long.
constexpr int processTimeoutMs = 10 * 60 * 1000;

struct Peak
{
    // Stays -1 until a "rows " line is seen, which keeps a reported count of 0 apart from no
    // report.
    int rows = -1;
    long kilobytes = 0;
};

Peak readPeak(QProcess& process, const char* side)
{
    if (!process.waitForFinished(processTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(std::string("the ") + side + " side failed: " +
                                 process.readAllStandardError().toStdString());
    // Lines with other prefixes are skipped. "rows 100000" gives 100000 from position 5, "peak_kb
    // 2048" gives 2048 from position 8.
    Peak peak;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("rows "))
            peak.rows = line.mid(5).toInt();
        else if (line.startsWith("peak_kb "))
            peak.kilobytes = line.mid(8).toLong();
    }
    if (peak.rows < 0 || peak.kilobytes <= 0)
        throw std::runtime_error(std::string("the ") + side + " side reported no peak");
    return peak;
}

QStringList transactionStatements(const bench::BusinessDays& days)
{
    // The text is cut at every semicolon, so no statement may carry one inside a literal.
    QStringList statements;
    for (const QString& statement :
         QString::fromStdString(bench::detailReportTransaction(days)).split(u';'))
        statements.append(statement.trimmed());
    return statements;
}

} // namespace

int runRowsMemoryBench()
{
    try {
        testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Large);
        db::Connection connection;
        connection.open(database.connectionString());
        const bench::BusinessDays days = bench::lastBusinessDays(connection, allBusinessDays);
        // What the load left to compute is computed before either side asks.
        const int rows = bench::detailRows(connection, days);
        connection.close();

        const QString folder = QCoreApplication::applicationDirPath() + u'/';
        // Both processes are declared after the database and so destroyed before it. QProcess
        // kills a child that still runs, so an early throw leaves none behind.
        QProcess host;
        // Only the dates are passed; the host side rebuilds both days at midnight.
        host.start(QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(rowsMemoryHostArgument()), database.connectionString(),
                    days.first.date().toString(Qt::ISODate), days.last.date().toString(Qt::ISODate)});
        QProcess libpq;
        libpq.start(folder + QStringLiteral("libpq_rows_holder"),
                    QStringList{database.connectionString()} + transactionStatements(days));
        // Both children are already running here, so waiting for one first does not hold up the
        // other.
        const Peak ours = readPeak(host, "host");
        const Peak theirs = readPeak(libpq, "libpq");
        if (ours.rows != rows || theirs.rows != rows)
            throw std::runtime_error("the host shows " + std::to_string(ours.rows) +
                                     " rows, libpq holds " + std::to_string(theirs.rows) +
                                     ", the report has " + std::to_string(rows));
        std::printf("reports.rows_memory_rows: %d\n", rows);
        std::printf("reports.rows_memory_host_mb: %.1f\n", double(ours.kilobytes) / 1024.0);
        std::printf("reports.rows_memory_libpq_mb: %.1f\n", double(theirs.kilobytes) / 1024.0);
        // Below 1 the host needs less memory than libpq: 150,000 kB against 200,000 kB prints
        // 0.750.
        std::printf("reports.rows_memory_ratio: %.3f\n",
                    double(ours.kilobytes) / double(theirs.kilobytes));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench reports (rows memory): %s\n", error.what());
        return 1;
    }
}

int showRowsAndReportPeak(const QString& connectionString, const QString& firstDay,
                          const QString& lastDay)
{
    try {
        CommissionModule module;
        if (!module.load())
            throw std::runtime_error(module.errorText().toStdString());
        db::Connection connection;
        connection.open(connectionString);
        QTemporaryDir baseDir;
        bench::ReportWindowHost host(connection, module, baseDir.path() + u'/');
        const bench::BusinessDays days{
            QDateTime(QDate::fromString(firstDay, Qt::ISODate), QTime(0, 0)),
            QDateTime(QDate::fromString(lastDay, Qt::ISODate), QTime(0, 0))};
        // The report is held until the function returns, so its rows are still in memory when the
        // peak is read.
        const std::unique_ptr<QWidget> report = bench::openDetailOnDays(host, days);
        QCoreApplication::processEvents();
        bench::reportRowsAndPeak(bench::shownRows(report.get()));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "rows memory host: %s\n", error.what());
        return 1;
    }
}
