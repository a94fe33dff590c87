// The uploader as a process between a venue's server and a head office's server of this
// suite's own, failing in the middle of a batch: the head office stopped, the uploader
// killed, the venue restarted, a stop asked for. Afterwards every approved record is at the
// head office exactly once with the venue's figures, or listed as failed with its reason.
#include "PrivateCluster.h"
#include "UploadSides.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The head-office login of the venue's uploader.
const char* const uploaderLogin = "headoffice_sh0021";

class Reliability : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!PrivateCluster::available())
            return;
        venueCluster = std::make_unique<PrivateCluster>();
        headOfficeCluster = std::make_unique<PrivateCluster>();
        venueCluster->load(QStringLiteral("venue-db/load.sh"), {"venue", "demo"});
        headOfficeCluster->load(QStringLiteral("headoffice/load.sh"), {"headoffice", "empty"});
        db::Connection administrator;
        administrator.open(headOfficeCluster->administrator() + QStringLiteral(" dbname=postgres"));
        administrator.run(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE headoffice_uploader").arg(QLatin1String(uploaderLogin)));
        UploadSides sides(venueString("venue_owner"), venueString("venue_module"), headOfficeString("headoffice_owner"));
        sides.registerVenue(QString::fromLatin1(uploaderLogin));
    }
    static void TearDownTestSuite()
    {
        venueCluster.reset();
        headOfficeCluster.reset();
    }

    void SetUp() override
    {
        if (!PrivateCluster::available())
            GTEST_SKIP() << "no private clusters: run the suite through ./run test";
        openSides();
        sides->queueEverything();
        sides->headOfficeOwner.run(QStringLiteral("TRUNCATE headoffice.commission, headoffice.refusal"));
    }

    static QString venueString(const char* role)
    {
        return venueCluster->administrator() + QStringLiteral(" user=%1 dbname=venue").arg(QLatin1String(role));
    }
    static QString headOfficeString(const char* role)
    {
        return headOfficeCluster->administrator() + QStringLiteral(" user=%1 dbname=headoffice").arg(QLatin1String(role));
    }
    // The test's own connections, opened afresh (after a server they were on went away).
    void openSides()
    {
        sides = std::make_unique<UploadSides>(venueString("venue_owner"), venueString("venue_module"),
                                              headOfficeString("headoffice_owner"));
    }

    // The uploader in batches of 100, one at a time, quick to retry.
    std::unique_ptr<QProcess> startUploader(const QStringList& more = {"--once"})
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/commission-uploader"),
                       QStringList{"--venue-db", venueString("venue_uploader"), "--head-office",
                                   headOfficeString(uploaderLogin), "--batch",
                                   "100", "--workers", "1", "--retries", "3", "--retry-delay", "300"} +
                           more);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }
    QString finish(QProcess& process, int expectedExit = 0)
    {
        EXPECT_TRUE(process.waitForFinished(60000));
        const QString output = QString::fromUtf8(process.readAll());
        EXPECT_EQ(process.exitCode(), expectedExit) << output.toStdString();
        return output;
    }
    QString uploadOnce() { return finish(*startUploader()); }

    // Waits until the uploader's session on a cluster waits for a lock the test holds (what
    // another role's session waits for only the administrator sees).
    static void waitForLockWait(const PrivateCluster& cluster, const char* role)
    {
        db::Connection administrator;
        administrator.open(cluster.administrator() + QStringLiteral(" dbname=postgres"));
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (administrator.run(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = $1"
                                                 " AND wait_event_type = 'Lock'"),
                                  {QString::fromLatin1(role)})
                    .first().rows.first().first().toInt() > 0)
                return;
            QThread::msleep(20);
        }
        FAIL() << "the uploader never came to wait for the lock of " << role;
    }

    static void endSessions(const PrivateCluster& cluster, const char* role)
    {
        db::Connection administrator;
        administrator.open(cluster.administrator() + QStringLiteral(" dbname=postgres"));
        const QString sessions = QStringLiteral("FROM pg_stat_activity WHERE usename = $1");
        administrator.run(QStringLiteral("SELECT pg_terminate_backend(pid) ") + sessions, {QString::fromLatin1(role)});
        const QDeadlineTimer deadline(20000);
        while (administrator.run(QStringLiteral("SELECT count(*) ") + sessions, {QString::fromLatin1(role)})
                   .first().rows.first().first().toInt() > 0) {
            ASSERT_FALSE(deadline.hasExpired());
            QThread::msleep(20);
        }
    }

    // Every approved record at the head office once with the venue's figures, none queued
    // and none failed.
    void expectEverythingArrivedOnce()
    {
        EXPECT_EQ(sides->venueCount(0), 0);
        EXPECT_EQ(sides->failureList().size(), 0);
        EXPECT_EQ(sides->headOfficeHolds(), sides->venueApproved());
    }
    void reuploadFailures()
    {
        QVector<qint64> failed;
        for (const auto& [id, reason] : sides->failureList())
            failed.append(id);
        ASSERT_EQ(sides->reupload(failed), 0);
    }

    static inline std::unique_ptr<PrivateCluster> venueCluster;
    static inline std::unique_ptr<PrivateCluster> headOfficeCluster;
    std::unique_ptr<UploadSides> sides;
};

TEST_F(Reliability, HeadOfficeStoppedInTheMiddleOfABatch)
{
    sides->headOfficeOwner.run(QStringLiteral("BEGIN"));
    sides->headOfficeOwner.run(QStringLiteral("LOCK TABLE headoffice.commission IN EXCLUSIVE MODE"));
    auto uploader = startUploader();
    waitForLockWait(*headOfficeCluster, uploaderLogin);
    headOfficeCluster->stop();
    const QString log = finish(*uploader);

    // The batch failed with the reason, the others stayed queued.
    const auto failures = sides->failureList();
    ASSERT_EQ(failures.size(), 100) << log.toStdString();
    EXPECT_TRUE(failures.first().second.startsWith(QStringLiteral("总部无法连接（已重试3次）："))) << failures.first().second.toStdString();
    EXPECT_EQ(sides->venueCount(0), sides->venueApproved().count - 100);

    headOfficeCluster->start();
    openSides();
    uploadOnce();
    reuploadFailures();
    uploadOnce();
    expectEverythingArrivedOnce();
}

// Killed while the head office works on the batch, and killed after the head office took the
// batch but before the venue recorded it.
TEST_F(Reliability, UploaderKilledInTheMiddleOfABatch)
{
    struct Moment
    {
        const char* what;
        std::function<void(UploadSides&)> hold;
        const char* waitingRole;
        bool onVenue;
    };
    const Moment moments[] = {
        {"at the head office",
         [](UploadSides& s) { s.headOfficeOwner.run(QStringLiteral("LOCK TABLE headoffice.commission IN EXCLUSIVE MODE")); },
         uploaderLogin, false},
        {"between the head office's commit and the venue's",
         [](UploadSides& s) { s.venueOwner.run(QStringLiteral("LOCK TABLE kq_tbl_qmx7_commissionupload IN SHARE MODE")); },
         "venue_uploader", true},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        sides->queueEverything();
        sides->headOfficeOwner.run(QStringLiteral("TRUNCATE headoffice.commission"));
        db::Connection& holder = moment.onVenue ? sides->venueOwner : sides->headOfficeOwner;
        holder.run(QStringLiteral("BEGIN"));
        moment.hold(*sides);
        auto uploader = startUploader();
        waitForLockWait(moment.onVenue ? *venueCluster : *headOfficeCluster, moment.waitingRole);
        uploader->kill();
        uploader->waitForFinished();
        // Its sessions end with it (a server finds the client gone at its next read; these wait
        // for the test's lock, and would go on with what the uploader had sent).
        endSessions(*venueCluster, "venue_uploader");
        endSessions(*headOfficeCluster, uploaderLogin);
        holder.run(QStringLiteral("ROLLBACK"));

        const QString log = uploadOnce();
        expectEverythingArrivedOnce();
        // The head office took the first batch only when the venue's lock held the uploader.
        EXPECT_EQ(log.contains(QStringLiteral("第1批 100条：已上传100（总部已有100）")), moment.onVenue)
            << log.toStdString();
    }
}

TEST_F(Reliability, VenueRestartedInTheMiddleOfABatch)
{
    sides->headOfficeOwner.run(QStringLiteral("BEGIN"));
    sides->headOfficeOwner.run(QStringLiteral("LOCK TABLE headoffice.commission IN EXCLUSIVE MODE"));
    auto uploader = startUploader();
    waitForLockWait(*headOfficeCluster, uploaderLogin);
    venueCluster->stop();
    venueCluster->start();
    sides->headOfficeOwner.run(QStringLiteral("ROLLBACK"));
    const QString log = finish(*uploader);

    openSides();
    expectEverythingArrivedOnce();
    // The batch the head office took while the venue was away was sent again and found held.
    EXPECT_TRUE(log.contains(QStringLiteral("结果未能记入门店数据库"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("（总部已有100）"))) << log.toStdString();
}

TEST_F(Reliability, ASignalStopsTheServiceCleanlyAndLosesNothing)
{
    const qint64 queued = sides->venueCount(0);
    auto uploader = std::make_unique<QProcess>();
    uploader->setProcessChannelMode(QProcess::MergedChannels);
    // A head office nobody answers at: the service waits between its attempts.
    uploader->start(QCoreApplication::applicationDirPath() + QStringLiteral("/commission-uploader"),
                    {"--venue-db", venueString("venue_uploader"), "--head-office",
                     QStringLiteral("host=/nonexistent port=5432 user=%1 dbname=headoffice").arg(QLatin1String(uploaderLogin)),
                     "--retries", "5", "--retry-delay", "10000"});
    ASSERT_TRUE(uploader->waitForStarted());
    QThread::msleep(1000);
    const QDeadlineTimer asked(5000);
    ::kill(pid_t(uploader->processId()), SIGTERM);
    const QString log = finish(*uploader);
    EXPECT_FALSE(asked.hasExpired());
    EXPECT_TRUE(log.contains(QStringLiteral("停止时尚未送达，仍在上传队列中"))) << log.toStdString();
    EXPECT_TRUE(log.trimmed().endsWith(QStringLiteral("已停止"))) << log.toStdString();
    EXPECT_EQ(sides->venueCount(0), queued);
    EXPECT_EQ(sides->failureList().size(), 0);
}

} // namespace
