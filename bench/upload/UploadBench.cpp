// The upload of 100,000 approved records of the large data set to the head office: the
// uploader's time against a plain libpq copy of the same rows in the same run (COPY out of
// the venue database, COPY into the same head-office table), medians of alternating
// rounds, and the round trips the uploader takes per 1,000 records on both connections.
// The uploader runs as it does by default, several batches at once; its time with one
// batch at a time is given too.

#include "platform/db/Connection.h"
#include "support/HeadOfficeDatabase.h"
#include "support/Measure.h"
#include "support/TestDatabase.h"
#include "uploader/Uploader.h"

#include <QCoreApplication>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>

namespace {

using bench::median;
using bench::nanosecondsOf;

// median() sorts and takes index size / 2, here 3 / 2 = 1, the middle time. One slow round
// therefore doesn't move the figure.
constexpr int rounds = 3;
// The records the uploader sends, as the head office keeps them.
const char* const copyOutText =
    "COPY (SELECT (SELECT v.venuecode FROM kq_tbl_venueinfo v), u.openbarcheckoutid, k.openbarcheckoutvoucher, d.businessdate,"
    " d.sellmanagerid, s.staffname, d.performancemoney, d.commissionrate, d.commissionmoney,"
    " d.realcommissionmoney, d.checkstaffid, d.checktime"
    " FROM kq_tbl_qmx7_commissionupload u"
    " JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = u.openbarcheckoutid"
    " JOIN kq_tbl_openbarcheckout k ON k.openbarcheckoutid = u.openbarcheckoutid"
    " JOIN kq_tbl_staff s ON s.staffid = d.sellmanagerid"
    " WHERE u.uploadstatus = 0) TO STDOUT";
// COPY matches fields by position, so these twelve columns must stay in the order of the select
// list in copyOutText. A column added or moved in one text has to change in the other as well.
const char* const copyInText =
    "COPY headoffice.commission (venuecode, openbarcheckoutid, openbarcheckoutvoucher,"
    " businessdate, sellmanagerid, sellmanagername, performancemoney, commissionrate,"
    " commissionmoney, realcommissionmoney, checkstaffid, checktime) FROM STDIN";

using Session = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// libpq hands back a connection object even when connecting failed, and it still needs PQfinish.
// The Session therefore takes it before the status check, and the error text is copied into the
// exception before the object is closed.
Session connect(const QString& conninfo)
{
    Session session(PQconnectdb(conninfo.toUtf8().constData()), &PQfinish);
    if (PQstatus(session.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(session.get()));
    return session;
}

// Both copy directions end here. The server's verdict on a COPY arrives only after the data, so a
// row refused by the head-office table shows up in this result. Reading on until null leaves the
// connection ready for its next command.
void expectEnd(PGconn* conn)
{
    const Result result(PQgetResult(conn), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(PQerrorMessage(conn));
    while (PGresult* rest = PQgetResult(conn))
        PQclear(rest);
}

QByteArray copyOut(PGconn* conn)
{
    const Result started(PQexec(conn, copyOutText), &PQclear);
    if (PQresultStatus(started.get()) != PGRES_COPY_OUT)
        throw std::runtime_error(PQerrorMessage(conn));
    QByteArray rows;
    char* buffer = nullptr;
    int length = 0;
    // Zero as the last argument makes the call wait for a row. A positive return is the row's
    // length, -1 the end of the data and -2 an error. Both negatives leave the loop, and
    // expectEnd() then throws unless the copy completed.
    while ((length = PQgetCopyData(conn, &buffer, 0)) > 0) {
        rows.append(buffer, length);
        // libpq allocates a fresh buffer for each row, so it is released once its bytes are
        // appended.
        PQfreemem(buffer);
    }
    expectEnd(conn);
    return rows;
}

void copyIn(PGconn* conn, const QByteArray& rows)
{
    const Result started(PQexec(conn, copyInText), &PQclear);
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        throw std::runtime_error(PQerrorMessage(conn));
    // The data may go over in one piece, as libpq doesn't need it split at row ends. The null
    // passed to PQputCopyEnd ends the copy normally; a text there would make the server fail it.
    if (PQputCopyData(conn, rows.constData(), int(rows.size())) != 1 || PQputCopyEnd(conn, nullptr) != 1)
        throw std::runtime_error(PQerrorMessage(conn));
    expectEnd(conn);
}

QVariant scalar(db::Connection& connection, const QString& sql, const QVector<QVariant>& params = {})
{
    return connection.run(sql, params).first().rows.value(0).value(0);
}

// Every row of the large data set approved (the managers without a rate get one first),
// and the head office knows the venue with its uploader's login, and its managers. The login.
QString prepare(db::Connection& venueOwner, db::Connection& module, testsupport::HeadOfficeDatabase& headOffice,
                db::Connection& headOfficeOwner)
{
    // DISTINCT keeps this to one rate per manager, however many of the manager's detail rows lack
    // one.
    venueOwner.run(QStringLiteral(
        "INSERT INTO kq_tbl_qmx7_staffcommissionrate (staffid, commissionrate)"
        " SELECT DISTINCT d.sellmanagerid, 3.00 FROM kq_tbl_sellmanagercommissiondetail d"
        " WHERE d.commissionrate IS NULL"));
    // With no row left to approve, string_agg gives NULL, which becomes an empty string here and
    // skips the approval call.
    const QString ids = scalar(module, QStringLiteral(
        "SELECT string_agg(openbarcheckoutid::text || '|', '') FROM kq_tbl_sellmanagercommissiondetail"
        " WHERE checkstatus = 0")).toString();
    if (!ids.isEmpty()) {
        // A CALL answers its output parameters as one row. The code below takes the first as the
        // status, where 0 means success, and the second as the message to throw.
        const QVector<QVariant> approval = module.run(QStringLiteral(
            "CALL kq_hv_qmx7_sellmanagercommissiondetailcheckbatch($1, 2002, NULL, NULL, NULL)"), {ids})
            .first().rows.first();
        if (approval.first().toInt() != 0)
            throw std::runtime_error(approval.at(1).toString().toStdString());
    }
    const QString venueCode = scalar(module, QStringLiteral("SELECT venuecode FROM kq_tbl_venueinfo")).toString();
    // The login has to exist before the venue is registered, since register_venue takes its name.
    const QString login = headOffice.createUploaderLogin(venueCode);
    headOfficeOwner.run(QStringLiteral("CALL headoffice.register_venue($1, '基准门店', $2)"), {venueCode, login});
    const db::ResultSet managers = module.run(QStringLiteral(
        "SELECT DISTINCT s.staffid, s.staffname FROM kq_tbl_sellmanagercommissiondetail d"
        " JOIN kq_tbl_staff s ON s.staffid = d.sellmanagerid")).first();
    for (const QVector<QVariant>& manager : managers.rows)
        headOfficeOwner.run(QStringLiteral(
            "INSERT INTO headoffice.manager (venuecode, staffid, staffname) VALUES ($1, $2, $3)"),
            {venueCode, manager.at(0), manager.at(1)});
    return login;
}

// Every approved record queued again, and the head office emptied.
void requeue(db::Connection& venueOwner, db::Connection& headOfficeOwner)
{
    // The UPDATE has no WHERE, so rows an earlier pass marked as uploaded go back to status 0, the
    // only status copyOutText selects.
    venueOwner.run(QStringLiteral(
        "UPDATE kq_tbl_qmx7_commissionupload SET uploadstatus = 0, attemptcount = 0, failreason = '',"
        " lastattemptat = NULL, uploadedat = NULL"));
    // Rewriting the whole queue leaves a dead version of each row behind. Vacuuming here, outside
    // the timed sections, keeps later rounds from paying for it. VACUUM can't run inside a
    // transaction block, hence a call of its own.
    venueOwner.run(QStringLiteral("VACUUM ANALYZE kq_tbl_qmx7_commissionupload"));
    // Only deliveries and refusals are emptied. The venue and its managers, registered once by
    // prepare(), stay for the following rounds.
    headOfficeOwner.run(QStringLiteral("TRUNCATE headoffice.commission, headoffice.refusal"));
    headOfficeOwner.run(QStringLiteral("VACUUM ANALYZE headoffice.commission"));
}

qint64 count(db::Connection& connection, const QString& sql)
{
    return scalar(connection, sql).toLongLong();
}

struct Delivery
{
    qint64 nanoseconds = 0;
    qint64 roundTrips = 0;
};

// One pass of the uploader over every queued record, checked: each record at the head
// office, none left queued or failed.
Delivery deliver(const testsupport::TestDatabase& venue, const QString& headOfficeUploader, int workers,
                 qint64 records, db::Connection& venueOwner, db::Connection& headOfficeOwner)
{
    uploader::UploaderSettings settings;
    settings.workers = workers;
    uploader::StopToken stop;
    uploader::Uploader uploader({venue.uploaderConnectionString(), headOfficeUploader, 60},
                                settings, stop, [](const QString&) {});
    Delivery delivery;
    // The uploader is built before the timer starts, so the time covers runPass() alone. A pass
    // that ends in another way than Drained throws and yields no figure.
    delivery.nanoseconds = nanosecondsOf([&] {
        if (uploader.runPass() != uploader::PassEnd::Drained)
            throw std::runtime_error("the uploader's pass did not drain the queue");
    });
    delivery.roundTrips = uploader.roundTrips();
    // The first count relies on an empty head-office table: with 100,000 records, rows left from
    // the copy would push it above 100,000 and fail the run. The second catches queue rows in a
    // status other than 1.
    if (count(headOfficeOwner, QStringLiteral("SELECT count(*) FROM headoffice.commission")) != records ||
        count(venueOwner, QStringLiteral("SELECT count(*) FROM kq_tbl_qmx7_commissionupload WHERE uploadstatus <> 1")) != 0)
        throw std::runtime_error("the uploader did not deliver every record once");
    return delivery;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        // Both databases are declared before the connections, so the connections are destroyed
        // first when the block is left.
        testsupport::TestDatabase venue(testsupport::TestDatabase::Kind::Large);
        testsupport::HeadOfficeDatabase headOffice;
        db::Connection venueOwner;
        db::Connection module;
        db::Connection headOfficeOwner;
        venueOwner.open(venue.ownerConnectionString());
        module.open(venue.connectionString());
        headOfficeOwner.open(headOffice.ownerConnectionString());
        const QString headOfficeUploader =
            headOffice.uploaderConnectionString(prepare(venueOwner, module, headOffice, headOfficeOwner));
        // Counted once, after prepare() has done its approvals; each delivery is checked against
        // this number.
        const qint64 records = count(venueOwner, QStringLiteral("SELECT count(*) FROM kq_tbl_qmx7_commissionupload"));

        // Rounds of the copy, the uploader as it runs and the uploader with one batch at a time.
        QVector<qint64> copyTimes;
        QVector<qint64> uploaderTimes;
        QVector<qint64> oneWorkerTimes;
        qint64 roundTrips = 0;
        for (int round = 0; round < rounds; ++round) {
            requeue(venueOwner, headOfficeOwner);
            // Both sessions are opened before the timing, so connecting isn't part of the copy's
            // time. The copy runs in sequence: copyOut() gathers all rows in memory before
            // copyIn() sends them.
            const Session copySource = connect(venue.connectionString());
            const Session copyTarget = connect(headOffice.ownerConnectionString());
            copyTimes.append(nanosecondsOf([&] { copyIn(copyTarget.get(), copyOut(copySource.get())); }));
            // The copy only reads the queue, which is still at status 0, so emptying its target is
            // enough before the uploader runs.
            headOfficeOwner.run(QStringLiteral("TRUNCATE headoffice.commission"));
            const Delivery delivery =
                deliver(venue, headOfficeUploader, uploader::UploaderSettings().workers, records, venueOwner,
                        headOfficeOwner);
            uploaderTimes.append(delivery.nanoseconds);
            // Overwritten each round, so the printed figure comes from the last round with the
            // default workers, not from a median.
            roundTrips = delivery.roundTrips;
            // The delivery above left the queue uploaded and the head office full, so the
            // single-worker pass needs a full reset to do the same work.
            requeue(venueOwner, headOfficeOwner);
            oneWorkerTimes.append(deliver(venue, headOfficeUploader, 1, records, venueOwner, headOfficeOwner).nanoseconds);
        }
        std::printf("upload.records: %lld\n", records);
        std::printf("upload.copy_ms: %.0f\n", median(copyTimes) / 1e6);
        std::printf("upload.uploader_ms: %.0f\n", median(uploaderTimes) / 1e6);
        // Above 1 the uploader is slower than the copy: 3,000 ms against 1,500 ms prints 2.000.
        std::printf("upload.ratio: %.3f\n", double(median(uploaderTimes)) / double(median(copyTimes)));
        std::printf("upload.one_worker_ratio: %.3f\n", double(median(oneWorkerTimes)) / double(median(copyTimes)));
        // For example, 500 round trips for 100,000 records print 5.00.
        std::printf("upload.round_trips_per_1000: %.2f\n", double(roundTrips) * 1000.0 / double(records));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench upload: %s\n", error.what());
        return 1;
    }
}
