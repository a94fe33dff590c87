// Approval with payout and upload, corrections of the real commission, re-upload.

#include "VenueTest.h"

#include "platform/db/Error.h"

namespace venuedb {
namespace {

// Checks the venue database's approval procedure and what follows from it: payout, upload queue,
// corrections and re-upload. SetUp() supplies checkouts whose drinks amount is a hundred times
// their id, so that at a rate of 5 the expected commission is five times the id. Tests act through
// the procedures and the detail form's statement, then read the tables directly. For refusals they
// take approvalState() before and after, so a batch that was partly carried out shows up as a
// difference.
class Approval : public VenueTest
{
protected:
    static constexpr const char* day = "2031-03-01";

    void SetUp() override
    {
        // The base class goes first because it may skip the test, and the query below would then
        // have nothing to work on.
        VenueTest::SetUp();
        if (IsSkipped() ||
            scalar("SELECT count(*) FROM kq_tbl_openbarcheckout WHERE openbarcheckoutid = 11")
                    .toInt() > 0)
            return;
        // Checkouts 11 to 15 of a manager with rate 5, 16 of a manager without rate.
        for (qint64 id = 11; id <= 15; ++id)
            addCheckout(id, day, 1001, QString::number(id * 100), "0", 2);
        addCheckout(16, day, 1007, "500", "0", 2);
        // Approval works on commission records, not on checkouts; this query is what computes them
        // for the new checkouts.
        queryDetail(day);
    }

    db::ProcedureOutcome approve(const QString& ids, int staff = 2002)
    {
        return call(QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailCheckBatch"),
                    {{"@OpenBarCheckoutIDStr", ids}, {"@OperateStaffID", staff}})
            .outcome;
    }
    db::ProcedureOutcome reupload(const QString& ids)
    {
        return call(QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailReUpBatch"),
                    {{"@OpenBarCheckoutIDStr", ids}})
            .outcome;
    }
    // Everything approval touches, for the rows of the test day.
    QString approvalState()
    {
        // The left joins keep rows that have no payout or upload yet. The two counts cover the
        // whole tables, so a payout or upload row added for another day's record changes the text
        // as well.
        return scalar(QStringLiteral(
                          "SELECT string_agg(concat_ws('/', d.openbarcheckoutid, d.checkstatus, "
                          "d.checkstaffid, d.checktime,"
                          " d.realcommissionmoney, p.paymoney, u.uploadstatus, u.attemptcount), "
                          "';' ORDER BY d.openbarcheckoutid)"
                          " || (SELECT count(*) FROM kq_tbl_qmx7_commissionpayout) || '/'"
                          " || (SELECT count(*) FROM kq_tbl_qmx7_commissionupload)"
                          " FROM kq_tbl_sellmanagercommissiondetail d"
                          " LEFT JOIN kq_tbl_qmx7_commissionpayout p USING (openbarcheckoutid)"
                          " LEFT JOIN kq_tbl_qmx7_commissionupload u USING (openbarcheckoutid)"
                          " WHERE d.businessdate = $1::date"),
                      {QString::fromLatin1(day)})
            .toString();
    }
    void setRealCommission(qint64 id, const QString& amount)
    {
        // The text the detail form sends for a corrected amount.
        exec(" UPDATE KQ_TBL_SellManagerCommissionDetail  SET RealCommissionMoney = " + amount +
             " WHERE OpenBarCheckoutID = " + QString::number(id));
    }
};

TEST_F(Approval, MalformedOrRefusedBatchesChangeNothing)
{
    const QString before = approvalState();
    // A list is well formed only when each id is plain digits followed by a bar. The well-formed
    // cases show that a batch is taken whole or not at all: in "11|16|" row 11 could be approved
    // alone, yet it must stay untouched because 16 has no rate. The last id has twenty digits,
    // more than a 64-bit integer can hold, and must be refused with a message like the rest.
    const struct
    {
        const char* ids;
        int staff;
    } refused[] = {
        {"", 2002},
        {"11|12|13", 2002},
        {"11||12|", 2002},
        {"|11|", 2002},
        {"11,12|", 2002},
        {"11|x|", 2002},
        {"011|", 2002},
        {" 11|", 2002},
        {"11|-12|", 2002},
        {"11|99999999|", 2002},
        {"11|16|", 2002} /* a row without rate */,
        {"11|", 9999} /* unknown staff */,
        {"11|", 2004} /* approval right withdrawn */,
        {"99999999999999999999|", 2002},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.ids);
        const db::ProcedureOutcome outcome = approve(QString::fromLatin1(r.ids), r.staff);
        EXPECT_NE(outcome.errorCode, 0);
        EXPECT_FALSE(outcome.errorMessage.isEmpty());
        // Compared after each case, so the trace names the list that left something behind.
        EXPECT_EQ(approvalState(), before);
    }

    // An approver who has left keeps his right in the tables, and approves nothing.
    ownerExec(QStringLiteral("UPDATE kq_tbl_staff SET status = 1 WHERE staffid = 2002"));
    const db::ProcedureOutcome left = approve(QStringLiteral("11|"), 2002);
    // Put back before the checks, because 2002 is the approver that approve() uses by default.
    ownerExec(QStringLiteral("UPDATE kq_tbl_staff SET status = 0 WHERE staffid = 2002"));
    EXPECT_EQ(left.errorCode, 3);
    EXPECT_EQ(left.errorMessage, QStringLiteral("审核人2002已离职，请使用在职员工登录后再审核"));
    EXPECT_EQ(approvalState(), before);
}

// Whatever the length of the list, the answer names at most ten ids; a repeated id is
// one id.
TEST_F(Approval, MessagesStayShortAndRepeatedIdsCountOnce)
{
    const QString before = approvalState();
    // Ids 900001 to 900050 make fifty distinct unknown records; the expected text gives that total
    // although the message lists only some of them.
    QString unknown;
    for (int id = 900001; id <= 900050; ++id)
        unknown += QString::number(id) + u'|';
    const struct
    {
        const char* what;
        QString ids;
        const char* named;
    } cases[] = {
        {"ten million characters of one unknown id", QStringLiteral("1|").repeated(5'000'000),
         "记录1不存在"},
        {"fifty unknown ids", unknown, "等50条"},
        {"malformed and long", QStringLiteral("1,").repeated(100'000), "格式不正确"},
    };
    // The first case repeats a single id five million times and must still be reported as the one
    // record 1, which shows that ids are made distinct before they are counted or named.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const db::ProcedureOutcome outcome = approve(c.ids);
        EXPECT_NE(outcome.errorCode, 0);
        EXPECT_TRUE(outcome.errorMessage.contains(QString::fromUtf8(c.named)))
            << outcome.errorMessage.toStdString();
        // The limit is in characters, not bytes, so Chinese text counts one for each sign.
        EXPECT_LT(outcome.errorMessage.size(), 200);
        EXPECT_LE(outcome.exceptMessage.size(), 200);
        EXPECT_EQ(approvalState(), before);
    }
    // A checkout of this test's own, outside the range 11 to 16 that the next test examines.
    addCheckout(18, day, 1001, "1800", "0", 2);
    queryDetail(day);
    // A thousand mentions of the same id must succeed and still lead to a single payout.
    EXPECT_EQ(approve(QStringLiteral("18|").repeated(1000)).errorCode, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_qmx7_commissionpayout WHERE "
                     "openbarcheckoutid = 18")
                  .toInt(),
              1);
}

TEST_F(Approval, ApprovesTheListedRowsOnceWithOnePayoutAndOneUploadEach)
{
    // The table may hold payouts of other records, so the test compares against this starting
    // count instead of a fixed number.
    const qlonglong payouts =
        scalar("SELECT count(*) FROM kq_tbl_qmx7_commissionpayout").toLongLong();
    ASSERT_EQ(approve(QStringLiteral("11|12|13|")).errorCode, 0);
    const db::ResultSet state =
        rows(QStringLiteral("SELECT d.openbarcheckoutid, d.checkstatus, d.checkstaffid, "
                            "d.realcommissionmoney, p.paymoney, p.staffid, "
                            "u.uploadstatus FROM kq_tbl_sellmanagercommissiondetail d "
                            "LEFT JOIN kq_tbl_qmx7_commissionpayout p USING (openbarcheckoutid) "
                            "LEFT JOIN kq_tbl_qmx7_commissionupload u USING (openbarcheckoutid) "
                            "WHERE d.openbarcheckoutid BETWEEN 11 AND 16 ORDER BY 1"));
    // All six rows must come back, the unapproved ones through the left joins; otherwise the loop
    // would pass over a missing row in silence.
    ASSERT_EQ(state.rows.size(), 6);
    for (int row = 0; row < state.rows.size(); ++row) {
        const qlonglong id = fieldOf(state, row, "OpenBarCheckoutID").toLongLong();
        SCOPED_TRACE(id);
        const bool listed = id <= 13;
        EXPECT_EQ(fieldOf(state, row, "CheckStatus").toInt(), listed ? 1 : 0);
        const QVariant pay = fieldOf(state, row, "PayMoney");
        // A null amount means the left join found no payout, so this checks both directions:
        // listed rows were paid and the others were not.
        EXPECT_EQ(pay.isValid() && !pay.isNull(), listed);
        if (listed) {
            EXPECT_EQ(fieldOf(state, row, "CheckStaffID").toInt(), 2002);
            // 5 % of the drinks (id * 100), as computed and paid.
            EXPECT_TRUE(sameNumber(pay, QString::number(id * 5)));
            // Nobody corrected these rows, so the real commission equals the computed one: for
            // checkout 13, 5 % of 1300 is 65.
            EXPECT_TRUE(
                sameNumber(fieldOf(state, row, "RealCommissionMoney"), QString::number(id * 5)));
            EXPECT_EQ(fieldOf(state, row, "StaffID").toInt(), 1001);
            EXPECT_EQ(fieldOf(state, row, "UploadStatus").toInt(), 0);
        }
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_qmx7_commissionpayout").toLongLong(),
              payouts + 3);

    // Again, alone or with a new row: the approved rows stay as they are.
    const QString approved = approvalState();
    // Approving a row again is reported as success, not as an error, but must leave time, amounts
    // and counts as they were.
    EXPECT_EQ(approve(QStringLiteral("11|12|13|")).errorCode, 0);
    EXPECT_EQ(approvalState(), approved);
    // The list mixes an approved row, named twice, with the new row 14. Only 14 adds a payout,
    // which takes the total from three to four above the start.
    EXPECT_EQ(approve(QStringLiteral("13|14|13|")).errorCode, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_qmx7_commissionpayout").toLongLong(),
              payouts + 4);
    EXPECT_EQ(
        scalar("SELECT count(*) FROM kq_tbl_qmx7_commissionupload WHERE openbarcheckoutid = 13")
            .toInt(),
        1);

    // An approved row is never computed again, whatever the settings become.
    ownerExec(QStringLiteral(
        "UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems SET formula = '[DrinkMoney]*0.5'"));
    queryDetail(day);
    EXPECT_TRUE(sameNumber(scalar("SELECT commissionmoney FROM kq_tbl_sellmanagercommissiondetail "
                                  "WHERE openbarcheckoutid = 11"),
                           "55"));
    // Checkout 15 was never approved, so its 5 % of 1500, which is 75, must have given way. This
    // shows that the new formula was in force while 11 kept its 55.
    EXPECT_FALSE(sameNumber(scalar("SELECT commissionmoney FROM kq_tbl_sellmanagercommissiondetail "
                                   "WHERE openbarcheckoutid = 15"),
                            "75"));
}

TEST_F(Approval, RealCommissionOfApprovedRowsCannotChangeAndCorrectionsAreRecorded)
{
    ASSERT_EQ(approve(QStringLiteral("11|")).errorCode, 0);
    // The form's UPDATE carries neither machine nor staff member, so the ledger can only learn
    // them from these session settings.
    connection.setSessionSetting(QStringLiteral("commission.machine_ip"),
                                 QStringLiteral("192.168.9.9"));
    connection.setSessionSetting(QStringLiteral("commission.staff_id"), QStringLiteral("2003"));
    const QString computed =
        scalar("SELECT commissionmoney::text FROM kq_tbl_sellmanagercommissiondetail WHERE "
               "openbarcheckoutid = 15")
            .toString();
    const QString paid = scalar("SELECT realcommissionmoney::text FROM "
                                "kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = 11")
                             .toString();

    // The refused changes come first, and the ledger is later expected to hold just two entries,
    // so a refused attempt that left a trace would be noticed. The two accepted ones run in this
    // order because the ledger is read back in the order of writing.
    const struct
    {
        qint64 id;
        const char* amount;
        bool accepted;
    } changes[] = {
        {11, "1", false},  // approved: paid already
        {15, "-1", false}, // negative
        {16, "10", false}, // the manager has no rate
        {15, "70.5", true}, {15, "0", true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.amount);
        if (c.accepted)
            EXPECT_NO_THROW(setRealCommission(c.id, QString::fromLatin1(c.amount)));
        else
            EXPECT_THROW(setRealCommission(c.id, QString::fromLatin1(c.amount)), db::Error);
    }
    // Compared as text with the value read before the attempts, so even a change of scale would
    // count as a change.
    EXPECT_EQ(scalar("SELECT realcommissionmoney::text FROM kq_tbl_sellmanagercommissiondetail "
                     "WHERE openbarcheckoutid = 11")
                  .toString(),
              paid);
    const db::ResultSet ledger = rows(QStringLiteral(
        "SELECT oldmoney, newmoney, machineip, staffid FROM kq_tbl_qmx7_realcommissionledger "
        "WHERE openbarcheckoutid = 15 ORDER BY ledgerid"));
    ASSERT_EQ(ledger.rows.size(), 2);
    // The first entry's old amount is the computed commission, because the real commission starts
    // out equal to it.
    EXPECT_TRUE(sameNumber(fieldOf(ledger, 0, "OldMoney"), computed));
    EXPECT_TRUE(sameNumber(fieldOf(ledger, 0, "NewMoney"), "70.5"));
    EXPECT_TRUE(sameNumber(fieldOf(ledger, 1, "NewMoney"), "0"));
    EXPECT_EQ(fieldOf(ledger, 1, "MachineIp").toString(), "192.168.9.9");
    EXPECT_EQ(fieldOf(ledger, 1, "StaffID").toInt(), 2003);
    EXPECT_EQ(scalar("SELECT correctioncount FROM kq_tbl_sellmanagercommissiondetail WHERE "
                     "openbarcheckoutid = 15")
                  .toInt(),
              2);

    // A corrected amount survives computing again, and is what approval pays.
    ownerExec(QStringLiteral(
        "UPDATE kq_tbl_qmx7_staffcommissionrate SET commissionrate = 6 WHERE staffid = 1001"));
    // At the new rate 6 % of 1500 would be 90; computing again must not put that, or the earlier
    // 75, in place of the corrected amount.
    queryDetail(day);
    ASSERT_EQ(approve(QStringLiteral("15|")).errorCode, 0);
    // Zero is a correction like any other: a payout row must exist and hold 0, since a missing row
    // would not give this value.
    EXPECT_TRUE(sameNumber(
        scalar("SELECT paymoney FROM kq_tbl_qmx7_commissionpayout WHERE openbarcheckoutid = 15"),
        "0"));
}

TEST_F(Approval, ReuploadPutsFailedRecordsBackInTheQueue)
{
    ASSERT_EQ(approve(QStringLiteral("12|13|")).errorCode, 0);
    // The three arrays belong together by position: id, whether the upload succeeded, and the
    // reason. Both records are reported as failed here, which is the state a re-upload requires.
    ownerExec(QStringLiteral("CALL kq_hv_qmx7_commissionuploadresult('{12,13}', '{f,f}', "
                             "'{总部在30秒内未应答（已重试3次）,总部在30秒内未应答（已重试3次）}', NULL, NULL, NULL)"));
    // The bound of 100 keeps failed records with higher ids, which are not this test's own, out of
    // the list.
    const QString failed = QStringLiteral(
        "SELECT string_agg(openbarcheckoutid::text, ',' ORDER BY openbarcheckoutid) "
        "FROM kq_tbl_qmx7_commissionupload WHERE uploadstatus = 2 AND openbarcheckoutid < 100");
    ASSERT_EQ(scalar(failed).toString(), "12,13");
    // As with approval, one bad entry stops the whole list: 12 has failed and could be queued
    // alone, but together with 14 it stays failed.
    for (const char* ids : {"", "12", "12|14|" /* 14 is not a failed record */, "12|abc|"}) {
        SCOPED_TRACE(ids);
        EXPECT_NE(reupload(QString::fromLatin1(ids)).errorCode, 0);
        EXPECT_EQ(scalar(failed).toString(), "12,13");
    }
    EXPECT_EQ(reupload(QStringLiteral("13|")).errorCode, 0);
    // Only the record named goes back; 12 failed at the same time and for the same reason, yet
    // remains in the failed state.
    EXPECT_EQ(scalar(failed).toString(), "12");
    // The expected "0/1" means queued again with the earlier attempt still counted: a re-upload
    // resets the status but not the number of attempts.
    EXPECT_EQ(
        scalar("SELECT concat(uploadstatus, '/', attemptcount) FROM kq_tbl_qmx7_commissionupload "
               "WHERE openbarcheckoutid = 13")
            .toString(),
        "0/1");
}

} // namespace
} // namespace venuedb
