// The detail report procedure over 30 business days of the large data set (about
// 25,000 checkouts), called the way the detail form calls it, against a plain select
// of the same checkouts on the same connection. Both are fetched whole into data sets;
// the figure is the median time of the procedure over the median time of the select,
// the two alternating (the machine is shared).

#include "DetailReportBench.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "support/DetailReportCall.h"
#include "support/Measure.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <cstdio>

namespace {

using bench::BusinessDays;
using bench::detailRows;
using bench::lastThirtyDays;
using bench::median;
using bench::nanosecondsOf;

constexpr int rounds = 9;

int plainRows(db::Connection& connection, const BusinessDays& days)
{
    db::Query query(&connection);
    query.setSql(QStringLiteral(
        "SELECT * FROM KQ_TBL_OpenBarCheckout WHERE BusinessDate BETWEEN :first AND :last"));
    query.bindValue(QStringLiteral("first"), days.first.date());
    query.bindValue(QStringLiteral("last"), days.last.date());
    query.open();
    return query.rowCount();
}

} // namespace

int runDetailReportBench()
{
    try {
        testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Large);
        db::Connection connection;
        connection.open(database.connectionString());
        const BusinessDays days = lastThirtyDays(connection);
        // The first call computes what the load left to compute; the figure is the
        // report as users open it again and again.
        const int reportRows = detailRows(connection, days);
        const int selectRows = plainRows(connection, days);
        if (reportRows != selectRows)
            throw db::Error(QStringLiteral("the report has %1 rows, the select %2")
                                .arg(reportRows)
                                .arg(selectRows));
        QVector<qint64> reportTimes;
        QVector<qint64> selectTimes;
        for (int round = 0; round < rounds; ++round) {
            reportTimes.append(nanosecondsOf([&] { detailRows(connection, days); }));
            selectTimes.append(nanosecondsOf([&] { plainRows(connection, days); }));
        }
        std::printf("db.detail_30_days_rows: %d\n", reportRows);
        std::printf("db.detail_30_days_ratio: %.3f\n",
                    double(median(reportTimes)) / double(median(selectTimes)));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench db (detail report): %s\n", error.what());
        return 1;
    }
}
