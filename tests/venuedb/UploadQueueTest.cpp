// The venue's side of the upload: the queue the approval fills, the uploader's batches and
// its report of their outcomes, and who may do either.

#include "VenueTest.h"

#include "platform/db/Error.h"

namespace venuedb {
namespace {

// Fixture with a third login beside the module's and the owner's: approvals go over the module's
// connection, claims and reports over the uploader's. The tests share one clone, so each approves
// checkouts of its own: 21, then 22 and 23, then 24 to 26.
class UploadQueue : public VenueTest
{
protected:
    static constexpr const char* day = "2031-04-01";

    void SetUp() override
    {
        VenueTest::SetUp();
        if (IsSkipped())
            return;
        uploader.open(uploaderConnectionString());
        // Each test starts from an empty queue.
        ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_commissionupload SET uploadstatus = 1 WHERE uploadstatus = 0"));
        // The checkouts of an earlier test are still in the shared clone, and adding them again
        // would repeat their ids.
        if (scalar("SELECT count(*) FROM kq_tbl_openbarcheckout WHERE openbarcheckoutid BETWEEN 21 AND 26").toInt() > 0)
            return;
        // Drinks of a hundred times the id, 2100 for checkout 21, with no room fee and two guests.
        for (qint64 id = 21; id <= 26; ++id)
            addCheckout(id, day, 1001, QString::number(id * 100), "0", 2);
        // The approval works on computed commission, so the day is computed once its checkouts
        // exist.
        queryDetail(day);
    }

    // Takes the ids as one text with a bar after each, such as "22|23|". A failed ASSERT leaves
    // only this helper; the calling test goes on.
    void approve(const QString& ids)
    {
        const ProcedureCall approval = call(QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailCheckBatch"),
                                            {{"@OpenBarCheckoutIDStr", ids}, {"@OperateStaffID", 2002}});
        ASSERT_EQ(approval.outcome.errorCode, 0) << approval.outcome.errorMessage.toStdString();
    }
    // The ids of a batch the uploader claims in a transaction of its own, left open.
    QString claim(db::Connection& session, int size)
    {
        // The claim lasts as long as this transaction. The caller has to end it: COMMIT keeps what
        // was reported, ROLLBACK gives the records back to the queue.
        session.run(QStringLiteral("BEGIN"));
        return session.run(QStringLiteral("SELECT array_to_string(openbarcheckoutids, ',') "
                                          "FROM kq_fn_qmx7_commissionuploadbatch($1)"), {size})
            .first().rows.first().first().toString();
    }
    // The arguments are PostgreSQL array texts matched by position: the first id goes with the
    // first flag and the first reason. The NULLs hold the places of the output parameters, which
    // CALL returns as one row; its first column is the code, 0 for accepted. Inside an open claim
    // the report joins that transaction.
    int report(const QString& ids, const QString& succeeded, const QString& reasons)
    {
        return uploader.run(QStringLiteral("CALL kq_hv_qmx7_commissionuploadresult($1, $2, $3, NULL, NULL, NULL)"),
                            {ids, succeeded, reasons})
            .first().rows.first().first().toInt();
    }
    // Ordered by queueid, not by checkout, so the text shows who is next. For an empty queue
    // string_agg gives null, which reads as an empty string.
    QString queue()
    {
        return scalar(QStringLiteral("SELECT string_agg(openbarcheckoutid::text, ',' ORDER BY queueid)"
                                     " FROM kq_tbl_qmx7_commissionuploadqueue")).toString();
    }
    // One entry for each record, such as 25/2/1/reason for status 2 after one attempt. concat_ws
    // leaves a null out, so a record without a reason has a shorter entry.
    QString uploadState()
    {
        return scalar(QStringLiteral(
            "SELECT string_agg(concat_ws('/', openbarcheckoutid, uploadstatus, attemptcount, failreason), ';'"
            " ORDER BY openbarcheckoutid) FROM kq_tbl_qmx7_commissionupload WHERE openbarcheckoutid BETWEEN 21 AND 26"))
            .toString();
    }

    db::Connection uploader;
};

// Runs each statement under one of the two logins. Every refusal must be 42501, PostgreSQL's
// missing privilege, so that a statement failing for another reason does not pass as refused.
TEST_F(UploadQueue, OnlyTheUploaderTakesBatchesAndReportsTheirOutcomes)
{
    approve(QStringLiteral("21|"));
    const QString queued = uploadState();
    struct Case
    {
        const char* what;
        bool asUploader;
        const char* sql;
        bool allowed;
    };
    const Case cases[] = {
        {"the module reports an upload", false,
         "CALL kq_hv_qmx7_commissionuploadresult('{21}', '{t}', '{\"\"}', NULL, NULL, NULL)", false},
        {"the module takes a batch", false, "SELECT * FROM kq_fn_qmx7_commissionuploadbatch(10)", false},
        {"the uploader reads a table", true, "SELECT count(*) FROM kq_tbl_qmx7_commissionupload", false},
        {"the uploader approves", true,
         "CALL kq_hv_qmx7_sellmanagercommissiondetailcheckbatch('22|', 2002, NULL, NULL, NULL)", false},
        {"the uploader re-uploads", true,
         "CALL kq_hv_qmx7_sellmanagercommissiondetailreupbatch('21|', NULL, NULL, NULL)", false},
        {"the uploader corrects a commission", true,
         "UPDATE kq_tbl_sellmanagercommissiondetail SET realcommissionmoney = 0 WHERE openbarcheckoutid = 22", false},
        {"the uploader takes a batch", true, "SELECT * FROM kq_fn_qmx7_commissionuploadbatch(0)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither session has a transaction open here, so a refused statement does not spoil the
        // next one.
        db::Connection& session = c.asUploader ? uploader : connection;
        try {
            session.run(QString::fromUtf8(c.sql));
            // Reached only when the statement was accepted, which fails the cases that must be
            // refused.
            EXPECT_TRUE(c.allowed);
        } catch (const db::Error& error) {
            EXPECT_FALSE(c.allowed);
            EXPECT_EQ(error.sqlState(), QStringLiteral("42501")) << error.message().toStdString();
        }
    }
    // The record the module tried to mark uploaded is still queued for the head office.
    EXPECT_EQ(uploadState(), queued);
    EXPECT_EQ(queue(), QStringLiteral("21"));
    // The same arguments the module was refused with succeed for the uploader, so the login made
    // the difference, not the report.
    EXPECT_EQ(report(QStringLiteral("{21}"), QStringLiteral("{t}"), QStringLiteral("{\"\"}")), 0);
    EXPECT_EQ(queue(), QString());
}

// Code 2 is for arrays of unequal length or a null id, 3 for an id given twice, 4 for a failure
// whose reason is blank or too long, 1 for a record that is not queued.
TEST_F(UploadQueue, AReportThatDoesNotMatchTheQueueChangesNothing)
{
    approve(QStringLiteral("22|23|"));
    const QString before = uploadState();
    struct Case
    {
        const char* ids;
        const char* succeeded;
        const char* reasons;
        int code;
    };
    const QString tooLong = QStringLiteral("{\"") + QString(1001, u'长') + QStringLiteral("\"}");
    const Case cases[] = {
        {"{22,23}", "{t}", "{\"\",\"\"}", 2},
        {"{22,NULL}", "{t,t}", "{\"\",\"\"}", 2},
        {"{22,22}", "{t,t}", "{\"\",\"\"}", 3},
        {"{22,23}", "{t,f}", "{\"\",\" \"}", 4},
        {"{22,21}", "{t,t}", "{\"\",\"\"}", 1},  // 21 is not queued
        {"{22,999}", "{t,t}", "{\"\",\"\"}", 1}, // nor is a record that does not exist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        EXPECT_EQ(report(QString::fromLatin1(c.ids), QString::fromLatin1(c.succeeded), QString::fromUtf8(c.reasons)),
                  c.code);
        // In the case {22,21} record 22 is queued and could be settled alone. The unchanged state
        // shows that a report is taken whole or not at all.
        EXPECT_EQ(uploadState(), before);
    }
    EXPECT_EQ(report(QStringLiteral("{22}"), QStringLiteral("{f}"), tooLong), 4);
    EXPECT_EQ(uploadState(), before);
    EXPECT_EQ(queue(), QStringLiteral("22,23"));
}

TEST_F(UploadQueue, TheQueueFollowsTheRecordsAndTwoUploadersNeverTakeTheSameOne)
{
    approve(QStringLiteral("24|25|26|"));
    EXPECT_EQ(queue(), QStringLiteral("24,25,26"));

    // A second uploader skips what the first holds.
    db::Connection second;
    second.open(uploaderConnectionString());
    EXPECT_EQ(claim(uploader, 2), QStringLiteral("24,25"));
    // Asks for two but gets one, since 24 and 25 are held by the other session's open transaction.
    EXPECT_EQ(claim(second, 2), QStringLiteral("26"));
    // Gives 26 back unreported, which is why it is still queued below.
    second.run(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(report(QStringLiteral("{24,25}"), QStringLiteral("{t,f}"),
                     QStringLiteral("{\"\",\"总部拒收：销售经理1001（张伟）未在总部登记\"}")),
              0);
    // queue() reads over the module's connection, which sees the reported outcomes only after this
    // commit.
    uploader.run(QStringLiteral("COMMIT"));
    EXPECT_EQ(queue(), QStringLiteral("26"));
    // Status 2 with one attempt and the reason: a failed record leaves the queue as an uploaded
    // one does, but keeps why it failed.
    EXPECT_EQ(scalar("SELECT concat_ws('/', uploadstatus, attemptcount, failreason) FROM "
                     "kq_tbl_qmx7_commissionupload WHERE openbarcheckoutid = 25").toString(),
              QStringLiteral("2/1/总部拒收：销售经理1001（张伟）未在总部登记"));

    // Uploaded again from the failure list, the record queues behind the others.
    const ProcedureCall reupload = call(QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailReUpBatch"),
                                        {{"@OpenBarCheckoutIDStr", QStringLiteral("25|")}});
    ASSERT_EQ(reupload.outcome.errorCode, 0);
    // The record gets a new place at the end, so 25 now stands behind 26 although its id is lower.
    EXPECT_EQ(queue(), QStringLiteral("26,25"));
    EXPECT_EQ(claim(uploader, 10), QStringLiteral("26,25"));
    uploader.run(QStringLiteral("ROLLBACK"));
}

} // namespace
} // namespace venuedb
