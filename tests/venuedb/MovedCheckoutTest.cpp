// Checkouts the host moves to another business day or manager: where their commission
// rows are counted and listed, right after the move, and where a paid row stays.

#include "Recomputation.h"

namespace venuedb {
namespace {

// The row of a checkout in a detail report, -1 when it is not listed.
int rowOf(const db::DataSet& detail, qint64 checkout)
{
    for (int row = 0; row < detail.rowCount(); ++row) {
        if (detail.value(row, detail.requireField(u"OpenBarCheckoutID")).toLongLong() == checkout)
            return row;
    }
    return -1;
}

class MovedCheckout : public Recomputation
{
protected:
    // Checkouts 1 to 8 (of `base`) on the day, of managers 1001 and 1003, and two more on
    // the day after; the commission of both days computed. The first is the one moved.
    QStringList checkoutsOnTwoDays(const QDate& date, qint64 base)
    {
        const QStringList days{date.toString(Qt::ISODate), date.addDays(1).toString(Qt::ISODate)};
        for (int n = 1; n <= 8; ++n)
            addCheckout(base + n, days.first(), n % 2 ? 1001 : 1003, QString::number(600 + 40 * n),
                        QString::number(100 * (n % 3)), 2);
        addLine(base + 1,
                scalar("SELECT materialid FROM kq_tbl_material WHERE materialpy = 'KLNYD'").toInt(),
                2);
        addCheckout(base + 9, days.last(), 1001, "900", "200", 4);
        addCheckout(base + 10, days.last(), 1002, "700", "0", 3);
        queryDetail(days.first(), days.last());
        return days;
    }

    void move(qint64 checkout, const char* assignment)
    {
        ownerExec(
            QStringLiteral("UPDATE kq_tbl_openbarcheckout SET %1 WHERE openbarcheckoutid = $1")
                .arg(QString::fromLatin1(assignment)),
            {checkout});
    }
};

const struct
{
    const char* what;
    const char* assignment;
} moves[] = {
    {"to the next day", "businessdate = businessdate + 1"},
    {"to a day before both", "businessdate = businessdate - 5"},
    {"to another manager", "sellmanagerid = 1002"},
    {"to the next day and another manager",
     "businessdate = businessdate + 1, sellmanagerid = 1004"},
};

// Right after the move, before any report of the day it moved to, and whatever changes
// with it (a formula too, or nothing else), both days read as computed from scratch.
TEST_F(MovedCheckout, BothDaysReadAsComputedFromScratch)
{
    qint64 base = 7000;
    int round = 0;
    for (const bool formulaChanged : {false, true}) {
        for (const auto& m : moves) {
            SCOPED_TRACE(std::string(m.what) + (formulaChanged ? ", with a formula change" : ""));
            base += 100;
            const QStringList days =
                checkoutsOnTwoDays(QDate(2031, 7, 1).addDays(7 * ++round), base);
            move(base + 1, m.assignment);
            if (formulaChanged)
                ownerExec(
                    QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                   " SET formula = '[RoomFee]*0.%1' WHERE udfitemname = '房费业绩'")
                        .arg(30 + round));
            expectSummaryAddsUpItsDetail(connection, days.first(), days.first());
            expectSameReports(reports(connection, days), reportsAfresh(days));
        }
    }
}

// A paid row keeps what was paid: moved afterwards, its checkout leaves it listed under the
// day and manager it was paid for, marked as changed after its approval, and every day's
// summary holds the sums of that day's detail rows.
TEST_F(MovedCheckout, APaidRowStaysListedWhereItWasPaid)
{
    qint64 base = 8000;
    int round = 0;
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        base += 100;
        const qint64 paid = base + 1;
        const QStringList days = checkoutsOnTwoDays(QDate(2031, 9, 1).addDays(7 * ++round), base);
        const db::ProcedureOutcome approval = approve(QString::number(paid) + "|");
        ASSERT_EQ(approval.errorCode, 0) << approval.errorMessage.toStdString();
        move(paid, m.assignment);
        // Another checkout of the day changes with it, so that the day is computed again.
        move(base + 2, "drinkmoney = drinkmoney + 10");

        const ProcedureCall detail = callDetailQuery(connection, days.first(), days.first());
        ASSERT_EQ(detail.outcome.errorCode, 0) << detail.outcome.errorMessage.toStdString();
        const db::DataSet& rows = detail.result(0);
        const int row = rowOf(rows, paid);
        ASSERT_GE(row, 0);
        const auto shown = [&](QStringView name) {
            return rows.value(row, rows.requireField(name));
        };
        EXPECT_EQ(shown(u"CheckStatusName").toString(), QStringLiteral("审核后已变更"));
        EXPECT_EQ(shown(u"ChangedAfterCheck").toInt(), 1);
        EXPECT_EQ(shown(u"CheckStatus").toInt(), 1);
        EXPECT_EQ(shown(u"StaffID").toInt(), 1001);
        EXPECT_EQ(shown(u"BusinessDate").toDate().toString(Qt::ISODate), days.first());
        EXPECT_TRUE(sameNumber(shown(u"RealCommissionMoney"),
                               scalar("SELECT paymoney::text FROM kq_tbl_qmx7_commissionpayout"
                                      " WHERE openbarcheckoutid = $1",
                                      {paid})
                                   .toString()));
        EXPECT_EQ(rowOf(callDetailQuery(connection, days.last(), days.last()).result(0), paid), -1);

        expectSameReports(reports(connection, days), reportsAfresh(days));
    }
}

// The day a paid checkout moved to computes nothing for it: a value of the checkout that no
// row could hold (here a performance item of 2 × 9,999,999,999.99) refuses no report of it.
TEST_F(MovedCheckout, APaidCheckoutIsNoTargetOfTheDayItMovedTo)
{
    const QStringList days = checkoutsOnTwoDays(QDate(2031, 11, 3), 9000);
    const db::ProcedureOutcome approval = approve(QStringLiteral("9001|"));
    ASSERT_EQ(approval.errorCode, 0) << approval.errorMessage.toStdString();
    move(9001, "businessdate = businessdate + 1, drinkmoney = 9999999999.99");
    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                             " SET formula = '[DrinkMoney]*2' WHERE udfitemname = '房费业绩'"));
    const ProcedureCall detail = callDetailQuery(connection, days.last(), days.last());
    EXPECT_EQ(detail.outcome.errorCode, 0) << detail.outcome.errorMessage.toStdString();
    expectSameReports(reports(connection, days), reportsAfresh(days));
}

} // namespace
} // namespace venuedb
