// The uploader against a real venue database and a real head office (clones of the
// templates `./run test` loads): what arrives, what is refused and why, and what the
// uploader does with an answer it cannot use.
#include "FakeHeadOffice.h"
#include "UploadSides.h"
#include "support/DatabaseClone.h"
#include "support/HeadOfficeDatabase.h"
#include "support/TestDatabase.h"
#include "uploader/Uploader.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace uploader;

class Delivery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::TestDatabase::available() || !testsupport::HeadOfficeDatabase::available())
            GTEST_SKIP() << "no test clusters: run the suite through ./run test";
        venue = std::make_unique<testsupport::TestDatabase>();
        headOffice = std::make_unique<testsupport::HeadOfficeDatabase>();
        sides = std::make_unique<UploadSides>(venue->ownerConnectionString(), venue->connectionString(),
                                              headOffice->ownerConnectionString());
        sides->queueEverything();
        login = headOffice->createUploaderLogin(sides->venueCode());
    }

    // One pass of an uploader in this process, in batches of 100, one at a time unless
    // told otherwise, with one quick retry; at the head office as the venue's login unless
    // told otherwise.
    PassEnd upload(int workers = 1, const QString& headOfficeString = QString(), int timeoutSeconds = 30)
    {
        UploaderSettings settings;
        settings.batchSize = 100;
        settings.workers = workers;
        settings.retries = 1;
        settings.retryDelayMs = 20;
        StopToken stop;
        log.clear();
        Uploader uploader({venue->uploaderConnectionString(),
                           headOfficeString.isEmpty() ? headOffice->uploaderConnectionString(login) : headOfficeString,
                           timeoutSeconds},
                          settings, stop, [this](const QString& line) { log.append(line); });
        return uploader.runPass();
    }

    // Every record of the failure list uploaded again, as from the upload-failure dialog.
    void reuploadFailures()
    {
        QVector<qint64> failed;
        for (const auto& [id, reason] : sides->failureList())
            failed.append(id);
        ASSERT_EQ(sides->reupload(failed), 0);
    }

    // The failure list re-uploaded, the next pass delivers every approved record once.
    void expectReuploadedFailuresArrive()
    {
        reuploadFailures();
        EXPECT_EQ(upload(), PassEnd::Drained);
        EXPECT_TRUE(sides->failureList().isEmpty());
        EXPECT_EQ(sides->headOfficeHolds(), sides->venueApproved());
    }

    // The reasons of the failure list, each with how many records it holds.
    QMap<QString, int> failureReasons()
    {
        QMap<QString, int> reasons;
        for (const auto& [id, reason] : sides->failureList())
            ++reasons[reason];
        return reasons;
    }

    std::unique_ptr<testsupport::TestDatabase> venue;
    std::unique_ptr<testsupport::HeadOfficeDatabase> headOffice;
    std::unique_ptr<UploadSides> sides;
    // The head-office login of the venue's uploader.
    QString login;
    QStringList log;
};

TEST_F(Delivery, EveryApprovedRecordArrivesOnceWithTheVenuesFigures)
{
    sides->registerVenue(login);
    const Figures approved = sides->venueApproved();
    ASSERT_GT(approved.count, 1000);

    EXPECT_EQ(upload(3), PassEnd::Drained);
    EXPECT_EQ(sides->headOfficeHolds(), approved);
    EXPECT_EQ(sides->venueCount(1), approved.count);
    EXPECT_EQ(sides->venueValue(QStringLiteral("SELECT count(*) FROM kq_tbl_qmx7_commissionuploadqueue")).toInt(), 0);
    EXPECT_EQ(log.size(), (approved.count + 99) / 100);

    // Nothing queued: a pass sends nothing.
    EXPECT_EQ(upload(), PassEnd::Drained);
    EXPECT_TRUE(log.isEmpty());

    // Sent again (as after a report the venue lost), every record is held already and kept once.
    sides->queueEverything();
    EXPECT_EQ(upload(), PassEnd::Drained);
    EXPECT_EQ(sides->headOfficeHolds(), approved);
    EXPECT_EQ(sides->venueCount(1), approved.count);
    EXPECT_TRUE(log.first().contains(QStringLiteral("已上传100（总部已有100）"))) << log.first().toStdString();
}

TEST_F(Delivery, ARefusedRecordIsListedWithTheReasonAndArrivesOnceCorrected)
{
    // The head office knows neither the venue nor its login yet: every batch is taken as nothing.
    EXPECT_EQ(upload(), PassEnd::Drained);
    const qint64 approved = sides->venueApproved().count;
    EXPECT_EQ(failureReasons(),
              (QMap<QString, int>{{QStringLiteral("总部拒绝：登录%1未在总部登记为门店的上传登录").arg(login), int(approved)}}));
    EXPECT_EQ(sides->headOfficeValue(QStringLiteral("SELECT count(*) FROM headoffice.commission")).toLongLong(), 0);

    // Registered, but for one manager; the failed records uploaded again from the failure list.
    sides->registerVenue(login, {1003});
    reuploadFailures();
    EXPECT_TRUE(sides->failureList().isEmpty());
    EXPECT_EQ(upload(), PassEnd::Drained);
    const QMap<QString, int> refused = failureReasons();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.firstKey(), QStringLiteral("总部拒收：销售经理1003（李娜）未在总部登记"));
    EXPECT_EQ(sides->headOfficeValue(QStringLiteral("SELECT count(*) FROM headoffice.refusal")).toLongLong(),
              refused.first());

    // The manager registered too, the rest arrives.
    sides->headOfficeOwner.run(QStringLiteral(
        "INSERT INTO headoffice.manager (venuecode, staffid, staffname) VALUES ('SH0021', 1003, '李娜')"));
    expectReuploadedFailuresArrive();
}

// Another venue's login (its uploader's, or anyone's who holds it) hands in this venue's
// records: the head office takes none of them, and the venue's failure list says why.
TEST_F(Delivery, AnotherVenuesLoginHandingInThisVenuesRecordsIsRefusedAndStoresNothing)
{
    sides->registerVenue(login);
    const QString otherLogin = headOffice->createUploaderLogin(QStringLiteral("SH0301"));
    sides->headOfficeOwner.run(QStringLiteral("CALL headoffice.register_venue('SH0301', '三零一店', $1)"), {otherLogin});
    const qint64 approved = sides->venueApproved().count;

    EXPECT_EQ(upload(1, headOffice->uploaderConnectionString(otherLogin)), PassEnd::Drained);
    EXPECT_EQ(failureReasons(),
              (QMap<QString, int>{{QStringLiteral("总部拒绝：登录%1不属于门店SH0021（总部登记它属于门店SH0301）").arg(otherLogin),
                                   int(approved)}}));
    EXPECT_EQ(sides->headOfficeValue(QStringLiteral("SELECT count(*) FROM headoffice.commission")).toLongLong(), 0);
    EXPECT_EQ(sides->headOfficeValue(QStringLiteral("SELECT count(*) FROM headoffice.refusal")).toLongLong(), 0);
    EXPECT_TRUE(log.first().contains(QStringLiteral("原因：总部拒绝：登录"))) << log.first().toStdString();

    // Re-uploaded from the failure list, the venue's own login delivers them.
    expectReuploadedFailuresArrive();
}

// The register takes a login of the uploaders' group only, and a login for one venue only:
// a refused registration registers nothing, the venue neither.
TEST_F(Delivery, TheRegisterRefusesARoleThatIsNoUploadersLoginOrIsAnotherVenues)
{
    sides->registerVenue(login);
    const struct
    {
        const char* what;
        QString role;
        const char* reasonPart;
    } cases[] = {
        {"no role of the cluster", QStringLiteral("nobody_here"), "不能作为门店的上传登录"},
        {"a login outside the uploaders' group",
         testsupport::roleFromEnvironment("COMMISSION_HO_OWNER_ROLE", "headoffice_owner"), "不能作为门店的上传登录"},
        {"the group role, which cannot log in",
         testsupport::roleFromEnvironment("COMMISSION_HO_UPLOADER_ROLE", "headoffice_uploader"), "不能作为门店的上传登录"},
        {"the login of another venue", login, "已登记为门店SH0021的上传登录"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            sides->headOfficeOwner.run(QStringLiteral("CALL headoffice.register_venue('SH0401', '四零一店', $1)"), {c.role});
            ADD_FAILURE() << "registered";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.reasonPart))) << error.message().toStdString();
        }
        EXPECT_EQ(sides->headOfficeValue(QStringLiteral("SELECT count(*) FROM headoffice.venue WHERE venuecode = 'SH0401'")).toInt(), 0);
    }
    EXPECT_EQ(sides->headOfficeValue(QStringLiteral("SELECT string_agg(venuecode, ',') FROM headoffice.uploader_login")).toString(),
              QStringLiteral("SH0021"));
}

TEST_F(Delivery, AVenueWithoutItsCodeUploadsNothingAndSaysSo)
{
    sides->registerVenue(login);
    sides->setVenueCode(QString());
    const qint64 queued = sides->venueCount(0);
    EXPECT_EQ(upload(), PassEnd::VenueUnavailable);
    EXPECT_EQ(log, QStringList{QStringLiteral("门店数据库未设置门店编码（KQ_TBL_VenueInfo），不能上传")});
    EXPECT_EQ(sides->venueCount(0), queued);
    EXPECT_EQ(sides->headOfficeValue(QStringLiteral("SELECT count(*) FROM headoffice.refusal")).toInt(), 0);
}

TEST_F(Delivery, ARecordHeldWithOtherFiguresIsRefusedNeverWrittenOver)
{
    sides->registerVenue(login);
    ASSERT_EQ(upload(), PassEnd::Drained);
    const qint64 id = sides->venueValue(QStringLiteral(
        "SELECT min(openbarcheckoutid) FROM kq_tbl_sellmanagercommissiondetail WHERE checkstatus = 1")).toLongLong();
    const QString real = sides->venueValue(QStringLiteral(
        "SELECT realcommissionmoney::text FROM kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = $1"), {id}).toString();
    sides->headOfficeOwner.run(QStringLiteral(
        "UPDATE headoffice.commission SET realcommissionmoney = realcommissionmoney + 1 WHERE openbarcheckoutid = $1"), {id});
    const QString held = sides->headOfficeValue(QStringLiteral(
        "SELECT realcommissionmoney::text FROM headoffice.commission WHERE openbarcheckoutid = $1"), {id}).toString();

    sides->venueOwner.run(QStringLiteral(
        "UPDATE kq_tbl_qmx7_commissionupload SET uploadstatus = 0 WHERE openbarcheckoutid = $1"), {id});
    EXPECT_EQ(upload(), PassEnd::Drained);
    const auto list = sides->failureList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().first, id);
    EXPECT_EQ(list.first().second,
              QStringLiteral("总部拒收：总部已有该记录且数额不同（实际提成 总部%1 本次%2），请与总部核对").arg(held, real));
    EXPECT_EQ(sides->headOfficeValue(QStringLiteral(
        "SELECT realcommissionmoney::text FROM headoffice.commission WHERE openbarcheckoutid = $1"), {id}).toString(), held);
}

TEST_F(Delivery, ARecordTheVenueCannotReadFailsWithTheVenuesReasonAndTheRestArrives)
{
    sides->registerVenue(login);
    const qint64 id = sides->venueValue(QStringLiteral(
        "SELECT min(openbarcheckoutid) FROM kq_tbl_sellmanagercommissiondetail WHERE checkstatus = 1")).toLongLong();
    // Broken as only a damaged database is: the checkout gone under its approved row.
    db::Connection administrator;
    administrator.open(testsupport::TestDatabase::baseConnectionString() + QStringLiteral(" dbname=") + venue->name());
    administrator.run(QStringLiteral("SET session_replication_role = replica; "
                                     "DELETE FROM dbo.kq_tbl_openbarcheckout WHERE openbarcheckoutid = ") +
                      QString::number(id));

    EXPECT_EQ(upload(), PassEnd::Drained);
    EXPECT_EQ(sides->failureList(),
              (QVector<std::pair<qint64, QString>>{{id, QStringLiteral("门店无法读取该记录：开台记录不存在")}}));
    EXPECT_EQ(sides->headOfficeHolds().count, sides->venueApproved().count - 1);
    EXPECT_EQ(sides->venueCount(0), 0);
}

TEST_F(Delivery, AHeadOfficeThatDoesNotAnswerInTimeFailsTheBatchWithTheReason)
{
    sides->registerVenue(login);
    sides->headOfficeOwner.run(QStringLiteral("BEGIN"));
    sides->headOfficeOwner.run(QStringLiteral("LOCK TABLE headoffice.commission IN EXCLUSIVE MODE"));
    EXPECT_EQ(upload(1, QString(), 1), PassEnd::HeadOfficeUnavailable);
    sides->headOfficeOwner.run(QStringLiteral("ROLLBACK"));
    // The first batch failed; the pass ended there and left the others queued.
    EXPECT_EQ(failureReasons(), (QMap<QString, int>{{QStringLiteral("总部在1秒内未应答（已重试1次）"), 100}}));
    EXPECT_EQ(sides->venueCount(0), sides->venueApproved().count - 100);
    EXPECT_EQ(sides->headOfficeHolds().count, 0);
}

TEST_F(Delivery, AnAnswerTheHeadOfficeBreaksFailsItsBatchWithTheReason)
{
    sides->registerVenue(login);
    // A head office of another version answers a record the batch does not hold.
    sides->headOfficeOwner.run(QStringLiteral(
        "ALTER FUNCTION headoffice.receive_commissions(text, bigint[], text[], date[], int[], text[],"
        " numeric[], numeric[], numeric[], numeric[], int[], timestamp[]) RENAME TO receive_commissions_kept"));
    sides->headOfficeOwner.run(QStringLiteral(
        "CREATE FUNCTION headoffice.receive_commissions(v text, ids bigint[], a text[], b date[], c int[], d text[],"
        " e numeric[], f numeric[], g numeric[], h numeric[], i int[], j timestamp[])"
        " RETURNS TABLE (openbarcheckoutid bigint, outcome text, reason text) LANGUAGE sql SECURITY DEFINER AS $$"
        " SELECT r.*, 'stored', repeat('长', 5000) FROM unnest(ids || 7::bigint) r $$"));
    sides->headOfficeOwner.run(QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA headoffice TO ") +
                               testsupport::roleFromEnvironment("COMMISSION_HO_UPLOADER_ROLE", "headoffice_uploader"));
    EXPECT_EQ(upload(), PassEnd::Drained);
    // Every batch fails so, the last one of fewer records too, and the pass goes on to the end.
    const int approved = int(sides->venueApproved().count);
    QMap<QString, int> expected{{QStringLiteral("总部回执无法识别：回执的记录多于本批的100条"), approved / 100 * 100}};
    if (approved % 100)
        expected.insert(QStringLiteral("总部回执无法识别：回执的记录多于本批的%1条").arg(approved % 100), approved % 100);
    EXPECT_EQ(failureReasons(), expected);
}

// Bad input from the network side: what the fake says, and how the batch's records fail.
TEST_F(Delivery, GarbledOrOversizedAnswersFromTheNetworkFailTheBatchWithAReason)
{
    const QString first = sides->venueValue(QStringLiteral(
        "SELECT openbarcheckoutid::text FROM kq_tbl_qmx7_commissionuploadqueue ORDER BY queueid LIMIT 1")).toString();
    QByteArray oversizedRow = FakeHeadOffice::message('1', {});
    oversizedRow += FakeHeadOffice::message('2', {});
    oversizedRow += QByteArray(1, 'D') + QByteArray::fromHex("3fffffff") + QByteArray(1024, 'x');
    struct Case
    {
        const char* what;
        QByteArray greeting;
        QByteArray answer;
        bool closes;
        const char* reasonStart;
        PassEnd end;
    };
    const Case cases[] = {
        {"not a database at all", "HTTP/1.1 400 Bad Request\r\n\r\n", {}, false, "总部无法连接（已重试1次）：",
         PassEnd::HeadOfficeUnavailable},
        {"a message claiming a gigabyte, then gone", {}, oversizedRow, true, "总部无法连接（已重试1次）：",
         PassEnd::HeadOfficeUnavailable},
        {"rows of more fields than the columns announced",
         {}, FakeHeadOffice::answerOf({{first, "stored", "", "extra"}}), false, "总部回执无法识别：",
         PassEnd::Drained},
        {"a reason of three megabytes", {},
         FakeHeadOffice::answerOf({{first, "refused", QString(1 << 20, u'长')}}), false,
         "总部回执无法识别：", PassEnd::Drained},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sides->queueEverything();
        FakeHeadOffice fake(c.greeting, c.answer, c.closes);
        EXPECT_EQ(upload(1, fake.connectionString()), c.end);
        const QMap<QString, int> reasons = failureReasons();
        ASSERT_FALSE(reasons.isEmpty());
        for (auto reason = reasons.constBegin(); reason != reasons.constEnd(); ++reason)
            EXPECT_TRUE(reason.key().startsWith(QString::fromUtf8(c.reasonStart))) << reason.key().toStdString();
        EXPECT_EQ(sides->venueCount(1), 0);
    }
}

// Five venues, each with its own uploader (as a service does, several batches at once),
// into one head office at the same time.
TEST_F(Delivery, FiveVenuesUploadingAtOnceLoseNothingAndDoubleNothing)
{
    std::vector<std::unique_ptr<testsupport::TestDatabase>> venues;
    std::vector<std::unique_ptr<UploadSides>> venueSides;
    std::vector<std::unique_ptr<QProcess>> uploaders;
    // Each venue's uploader logs in as its own.
    QStringList logins;
    for (int i = 1; i <= 5; ++i) {
        venues.push_back(std::make_unique<testsupport::TestDatabase>());
        venueSides.push_back(std::make_unique<UploadSides>(venues.back()->ownerConnectionString(),
                                                           venues.back()->connectionString(),
                                                           headOffice->ownerConnectionString()));
        venueSides.back()->queueEverything();
        venueSides.back()->setVenueCode(QStringLiteral("SH010%1").arg(i));
        logins.append(headOffice->createUploaderLogin(venueSides.back()->venueCode()));
        venueSides.back()->registerVenue(logins.back());
    }
    for (int i = 1; i <= 5; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/commission-uploader"),
                       {"--venue-db", venues.at(i - 1)->uploaderConnectionString(), "--head-office",
                        headOffice->uploaderConnectionString(logins.at(i - 1)), "--once", "--batch", "50"});
        uploaders.push_back(std::move(process));
    }
    Figures total;
    for (int i = 1; i <= 5; ++i) {
        QProcess& process = *uploaders.at(i - 1);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
        UploadSides& sidesOf = *venueSides.at(i - 1);
        const Figures approved = sidesOf.venueApproved();
        EXPECT_EQ(sidesOf.headOfficeHolds(), approved) << i;
        EXPECT_EQ(sidesOf.venueCount(1), approved.count);
        total.count += approved.count;
    }
    EXPECT_EQ(sides->headOfficeValue(QStringLiteral("SELECT count(*) FROM headoffice.commission")).toLongLong(),
              total.count);
}

} // namespace
