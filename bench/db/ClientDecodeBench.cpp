// What the client adds to a fetch: the detail report's rows of 30 business days of the
// large data set, loaded through db::Query into a data set, against the same text run
// with raw libpq and every value's length and first byte read from the result. Each
// side has its own session with its own temporary copy of the rows, so that the server's
// part is a plain scan on both sides and the figure is the client's decoding. The two
// sides alternate, and the figure is the median of one over the median of the other.

#include "ClientDecodeBench.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "support/Measure.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

namespace {

using bench::median;
using bench::nanosecondsOf;

constexpr int rounds = 15;

// The detail report's columns for the business days from $1 to $2, as the report
// procedure selects them, once its commission rows are computed.
const char* const detailRowsSql = R"(
CREATE TEMPORARY TABLE detail_rows AS
SELECT c.openbarcheckoutid, c.openbarcheckoutvoucher, c.businessdate, c.roomname,
       c.checkouttime, dp.deptname, c.sellmanagerid AS staffid, s.staffname, c.guestcount,
       c.consumemoney, c.receivedmoney,
       round(coalesce(d.winecommisionmoney, 0), 2) AS winecommisionmoney,
       d.performancemoney, d.commissionrate, d.commissionmoney, d.realcommissionmoney,
       d.correctioncount, d.checkstatus,
       CASE d.checkstatus WHEN 1 THEN '已审核' ELSE '未审核' END AS checkstatusname,
       coalesce(k.staffname, '') AS checkstaffname, d.checktime,
       CASE u.uploadstatus WHEN 0 THEN '待上传' WHEN 1 THEN '已上传' WHEN 2 THEN '上传失败' ELSE '' END
         AS uploadstatusname
  FROM kq_tbl_openbarcheckout c
  JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = c.openbarcheckoutid
  JOIN kq_tbl_staff s ON s.staffid = c.sellmanagerid
  JOIN kq_tbl_dept dp ON dp.deptid = s.deptid
  LEFT JOIN kq_tbl_staff k ON k.staffid = d.checkstaffid
  LEFT JOIN kq_tbl_qmx7_commissionupload u ON u.openbarcheckoutid = c.openbarcheckoutid
 WHERE c.businessdate BETWEEN kq_fn_businessdateof(kq_fn_now()) - 30
                          AND kq_fn_businessdateof(kq_fn_now()) - 1
 ORDER BY c.businessdate, c.checkouttime, c.openbarcheckoutid)";

const char* const readRowsSql = "SELECT * FROM detail_rows";

// Computes the commission of the 30 days, as the first report over them would.
void computeCommission(db::Connection& connection)
{
    connection.run(QStringLiteral(
        "CALL kq_hv_qmx7_computecommission(kq_fn_businessdateof(kq_fn_now()) - 30, "
        "kq_fn_businessdateof(kq_fn_now()) - 1)"));
}

using RawConnection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using RawResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

// A session as db::Connection opens it: the venue's objects first, ISO dates, UTF-8.
RawConnection rawConnection(const QString& connectionString)
{
    const QString conninfo = connectionString +
                             QStringLiteral(" client_encoding=UTF8 options='-c search_path=dbo,public "
                                            "-c DateStyle=ISO'");
    RawConnection conn(PQconnectdb(conninfo.toUtf8().constData()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw db::Error(QString::fromUtf8(PQerrorMessage(conn.get())));
    return conn;
}

RawResult rawExec(PGconn* conn, const char* sql)
{
    RawResult result(PQexec(conn, sql), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw db::Error(QString::fromUtf8(PQerrorMessage(conn)));
    return result;
}

struct Fetched
{
    int rows = 0;
    int columns = 0;
    long long bytes = 0;
};

// The baseline: libpq's result with each value's text and length taken once.
Fetched fetchRaw(PGconn* conn)
{
    const RawResult result = rawExec(conn, readRowsSql);
    Fetched fetched{PQntuples(result.get()), PQnfields(result.get()), 0};
    for (int r = 0; r < fetched.rows; ++r) {
        for (int c = 0; c < fetched.columns; ++c) {
            if (!PQgetisnull(result.get(), r, c))
                fetched.bytes += PQgetlength(result.get(), r, c) + *PQgetvalue(result.get(), r, c);
        }
    }
    return fetched;
}

Fetched loadDataSet(db::Connection& connection)
{
    db::Query query(&connection);
    query.setSql(QString::fromLatin1(readRowsSql));
    query.open();
    return {query.rowCount(), query.fieldCount(), 0};
}

} // namespace

int runClientDecodeBench()
{
    try {
        testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Large);
        db::Connection connection;
        connection.open(database.connectionString());
        computeCommission(connection);
        connection.run(QString::fromUtf8(detailRowsSql));
        const RawConnection raw = rawConnection(database.connectionString());
        rawExec(raw.get(), detailRowsSql);

        const Fetched ours = loadDataSet(connection);
        const Fetched theirs = fetchRaw(raw.get());
        if (ours.rows != theirs.rows || ours.columns != theirs.columns || ours.rows == 0)
            throw db::Error(QStringLiteral("the data set has %1 rows of %2 columns, libpq %3 of %4")
                                .arg(ours.rows)
                                .arg(ours.columns)
                                .arg(theirs.rows)
                                .arg(theirs.columns));
        QVector<qint64> dataSetTimes;
        QVector<qint64> rawTimes;
        for (int round = 0; round < rounds; ++round) {
            dataSetTimes.append(nanosecondsOf([&] { loadDataSet(connection); }));
            rawTimes.append(nanosecondsOf([&] { fetchRaw(raw.get()); }));
        }
        std::printf("db.client_decode_rows: %d\n", ours.rows);
        std::printf("db.client_decode_libpq_ms: %.1f\n", double(median(rawTimes)) / 1e6);
        std::printf("db.client_decode_data_set_ms: %.1f\n", double(median(dataSetTimes)) / 1e6);
        std::printf("db.client_decode_ratio: %.3f\n",
                    double(median(dataSetTimes)) / double(median(rawTimes)));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench db (client decode): %s\n", error.what());
        return 1;
    }
}
