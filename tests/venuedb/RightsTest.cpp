// Who may write: every write the module makes names its operator (a parameter of the call,
// or the staff member the session names), who must be an active staff member holding the
// function right of the button that does it; otherwise a refusal that changes nothing.

#include "VenueTest.h"

#include "platform/db/Error.h"

#include <functional>

namespace venuedb {
namespace {

// Runs one table of writes under a series of operators and compares the database before and after
// each attempt. SetUp prepares three checkouts in different stages, so that approval, correction
// and re-upload each have a row to work on. An operator reaches the server either through a
// procedure parameter or through the session setting that actAs changes, and the test sets both to
// the same person. The refusalOf helpers reduce each answer to a string, empty when the write was
// accepted, and state condenses the affected tables so that a refused write can be shown to leave
// them alone.
class Rights : public VenueTest
{
protected:
    // The checkouts and the detail query must share this day, or the query would not cover the
    // rows that are approved and corrected later.
    static constexpr const char* day = "2031-09-01";

    void SetUp() override
    {
        // A skip in the base SetUp returns from that function alone, so IsSkipped has to be asked
        // here before the database is touched. Finding checkout 71 means the rows are already in
        // place, and adding them again is avoided.
        VenueTest::SetUp();
        if (IsSkipped() ||
            scalar("SELECT count(*) FROM kq_tbl_openbarcheckout WHERE openbarcheckoutid = 71")
                    .toInt() > 0)
            return;
        // 71 to approve, 72 approved with its upload failed, 73 to correct.
        for (qint64 id = 71; id <= 73; ++id)
            addCheckout(id, day, 1001, QString::number(id * 10), "0", 2);
        // The detail rows are computed by this query, so it has to run between adding the
        // checkouts and approving one of them.
        queryDetail(day);
        // The approval must succeed first, because the update below turns the upload record of 72
        // into a failed one. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_EQ(approve(72, 2002).errorCode, 0);
        ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_commissionupload SET uploadstatus = 2,"
                                 " failreason = '总部服务器连接超时' WHERE openbarcheckoutid = 72"));
        // The cashiers may not open the failed uploads either.
        ownerExec(QStringLiteral(
            "INSERT INTO kq_tbl_funcrightwithdrawn (funckey, bussauthgroupid) VALUES"
            " ('D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnUpDefeatSelect', 2)"));
    }

    // The procedure takes a list of ids, each closed by a bar, so 72 is sent as "72|". A null
    // staff is passed on as it is, to stand for a call without operator.
    db::ProcedureOutcome approve(qint64 id, const QVariant& staff)
    {
        return call(QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailCheckBatch"),
                    {{"@OpenBarCheckoutIDStr", QString::number(id) + u'|'},
                     {"@OperateStaffID", staff}})
            .outcome;
    }

    // The session names `staff` as the one at work (none for null), as the host does.
    void actAs(const QVariant& staff)
    {
        connection.setSessionSetting(QStringLiteral("commission.staff_id"),
                                     staff.isNull() ? QString() : staff.toString());
    }

    // Everything the module's writes change.
    QString state()
    {
        // concat_ws skips null arguments, so an empty table, whose string_agg is null, does not
        // turn the whole hash null. The ORDER BY in each aggregate keeps the text independent of
        // the order in which rows are stored.
        return commissionChecksum() +
               scalar(QStringLiteral(
                          "SELECT md5(concat_ws('|',"
                          " (SELECT string_agg(e::text, ',' ORDER BY e.commisionsetdetailid)"
                          "    FROM kq_tbl_winecommisionsetdetail e),"
                          " (SELECT string_agg(r::text, ',' ORDER BY r.staffid)"
                          "    FROM kq_tbl_qmx7_staffcommissionrate r)))"))
                   .toString();
    }

    // Empty means accepted. The tests tell success from refusal by this string alone, so a refusal
    // has to carry a message.
    QString refusalOf(const db::ProcedureOutcome& outcome)
    {
        return outcome.errorCode == 0 ? QString() : outcome.errorMessage;
    }
    // A statement the module sends itself: its refusal is the server's error.
    QString refusalOf(const QString& sql)
    {
        try {
            exec(sql);
        } catch (const db::Error& refused) {
            // Other exception types pass through and fail the test instead of counting as a
            // refusal.
            return refused.message();
        }
        return {};
    }
};

struct Write
{
    const char* what;
    // Gets the operator for writes that take one as a parameter. The others ignore it and rely on
    // actAs having been called before.
    std::function<QString(const QVariant& staff)> send;
};

struct Operator
{
    const char* what;
    // A null value means that no operator is named.
    QVariant staff;
};

// Each write of the module under every operator that may not make it, then under one who
// may, to show that the refusals came from the operator and nothing else.
TEST_F(Rights, EveryWriteNeedsAnActiveOperatorWithTheRightOfItsButton)
{
    const int setId =
        scalar("SELECT CommisionSetID FROM KQ_TBL_WineCommisionSet WHERE CommisionSign = 99")
            .toInt();
    const int product =
        scalar("SELECT max(materialid) FROM kq_tbl_material WHERE materialsortid = 141").toInt();
    auto entry = [&](int setSign, const QVariant& staff) {
        return refusalOf(call(QStringLiteral("KQ_HV_SetWineCommision"),
                              {{"@SetSign", setSign},
                               {"@MaterialID", product},
                               {"@MaterialSortID", 141},
                               {"@CommisionSetID", setId},
                               {"@WineType", 0},
                               {"@OperateStaffID", staff},
                               {"@MachineIp", "10.0.0.1"},
                               {"@ApplicationTag", 8},
                               {"@CommisionSign", 99}})
                             .outcome);
    };
    auto rate = [&](int setSign) {
        // Staff 1007 is the manager whose rate is set, not the operator. No operator is passed, so
        // the session decides.
        return refusalOf(call(QStringLiteral("KQ_HV_QMX7_StaffCommissionRateSet"),
                              {{"@SetSign", setSign},
                               {"@StaffID", 1007},
                               {"@StaffCommissionRateID", -1},
                               {"@CommissionRate", 2.5}})
                             .outcome);
    };
    // In an order that the accepted pass can follow: the approval before the changes of
    // the settings that would send it back to the report.
    const Write writes[] = {
        {"approval", [&](const QVariant& staff) { return refusalOf(approve(71, staff)); }},
        {"correction of the real commission",
         [&](const QVariant&) {
             // A plain UPDATE has no place for an operator, so the session has to name one, and a
             // refusal arrives as a db::Error.
             return refusalOf(QStringLiteral(" UPDATE KQ_TBL_SellManagerCommissionDetail  SET "
                                             "RealCommissionMoney = 1.11 WHERE OpenBarCheckoutID = 73"));
         }},
        {"re-upload",
         [&](const QVariant&) {
             // Checkout 72 was approved in SetUp and its upload marked as failed, which gives the
             // re-upload something to send.
             return refusalOf(call(QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailReUpBatch"),
                                   {{"@OpenBarCheckoutIDStr", "72|"}})
                                  .outcome);
         }},
        {"performance item",
         [&](const QVariant& staff) {
             return refusalOf(call(QStringLiteral("KQ_HV_QMX7_SetOpenBarCommisionGroup"),
                                   {{"@UDFItemID", -1},
                                    {"@UDFItemName", "权限测试项"},
                                    {"@Formula", "[RoomFee]"},
                                    {"@CFormula", "[房费]"},
                                    {"@OperatorID", staff}})
                                  .outcome);
         }},
        {"commission set",
         [&](const QVariant&) {
             // Sent as statement text, this procedure reports through the first row of its result,
             // so the error code and message are read from there.
             const db::ResultSet outcome = rows(QStringLiteral(
                 "EXEC KQ_HV_SetWineCommisionGroup -1, '权限测试', 0, 0, '', '', '', '10.0.0.1', "
                 "8, -1, NULL, NULL, 1"));
             return fieldOf(outcome, 0, "ErrorCode").toInt() == 0
                        ? QString()
                        : fieldOf(outcome, 0, "ErrorMessage").toString();
         }},
        {"deduction formula",
         [&](const QVariant&) {
             return refusalOf(QStringLiteral("UPDATE KQ_TBL_WineCommisionSet SET Formula = "
                                             "'[CostMoney]+[Money]*0.06', CFormula = '[成本金额] + "
                                             "[金额] *  0.06 ', UpdateDateTime = GETDATE() WHERE "
                                             "CommisionSign = 99 AND CommisionSetID = ") +
                              QString::number(setId));
         }},
        {"deduction entry", [&](const QVariant& staff) { return entry(0, staff); }},
        {"every deduction entry", [&](const QVariant& staff) { return entry(2, staff); }},
        {"rate", [&](const QVariant&) { return rate(0); }},
        {"every rate", [&](const QVariant&) { return rate(3); }},
    };
    const Operator refused[] = {
        {"no operator", QVariant()},
        {"an unknown staff id", 999999},
        {"a negative staff id", -7},
        {"a staff member who has left", 2005},
        {"a cashier, whose right is withdrawn", 2001},
    };
    for (const Operator& who : refused) {
        SCOPED_TRACE(who.what);
        // Both routes now name the same person, whichever one a write uses.
        actAs(who.staff);
        for (const Write& write : writes) {
            SCOPED_TRACE(write.what);
            // Taken anew for each write, so a change is blamed on the write that made it and not
            // on those after it.
            const QString before = state();
            const QString refusal = write.send(who.staff);
            EXPECT_FALSE(refusal.isEmpty());
            if (!who.staff.isNull()) {
                EXPECT_TRUE(refusal.contains(who.staff.toString())) << refusal.toStdString();
            }
            // 2001 is refused for the missing right, so the message has to speak of the right and
            // not just name the person.
            if (who.staff == QVariant(2001)) {
                EXPECT_TRUE(refusal.contains(QStringLiteral("权限"))) << refusal.toStdString();
            }
            EXPECT_EQ(state(), before);
        }
    }

    // The same Write objects are sent again with the same values, so the operator is the one thing
    // that differs from the refused passes.
    actAs(staffId);
    for (const Write& write : writes) {
        SCOPED_TRACE(write.what);
        EXPECT_EQ(write.send(staffId), QString());
    }
    // The aggregate would list two ids if a refused correction had also left a ledger row, so
    // equality proves a single entry by the accepted operator.
    EXPECT_EQ(scalar("SELECT string_agg(staffid::text, ',') FROM kq_tbl_qmx7_realcommissionledger"
                     " WHERE openbarcheckoutid = 73")
                  .toString(),
              QString::number(staffId))
        << "a correction is recorded under the operator who made it";
}

} // namespace
} // namespace venuedb
