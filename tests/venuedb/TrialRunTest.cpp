// The trial run of an edited performance formula: evaluated over real checkouts beside
// the item's stored formula, refused with the database's own message, and never
// writing anything.

#include "VenueTest.h"

#include "platform/db/Decimal.h"
#include "platform/db/Error.h"

namespace venuedb {
namespace {

// The fixture, the agreement test, the refusal table and the read-only test below all call this
// one procedure through trial().
const QString trialProcedure = QStringLiteral("KQ_HV_QMX7_TrialRunOpenBarCommisionGroup");

// Fixture that picks its range and item from the data itself: the last seven business days that
// have checkouts, and one item found by its name, so no test depends on a fixed date or id.
class TrialRun : public VenueTest
{
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        // GTEST_SKIP in the base SetUp leaves only that function. Without this return the queries
        // below would run on a connection that was never opened.
        if (IsSkipped())
            return;
        lastDay = scalar("SELECT max(businessdate) FROM kq_tbl_openbarcheckout").toDate();
        // Both ends of the range count, so six days back gives seven days: a last day of the 31st
        // starts the range on the 25th.
        firstDay = lastDay.addDays(-6);
        drinkItem = scalar("SELECT udfitemid FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"
                           " WHERE udfitemname = '酒水业绩'")
                        .toInt();
        // Read back rather than written out here, so that a test can build its edit from whatever
        // formula the item holds.
        drinkFormula = scalar("SELECT formula FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"
                              " WHERE udfitemid = $1",
                              {drinkItem})
                           .toString();
    }

    // Sends both days as midnight and passes them on unchecked, even with begin after end, because
    // refusing such a range is the procedure's own work and is tested below.
    ProcedureCall trial(const QVariant& itemId, const QString& formula, const QDate& begin,
                        const QDate& end)
    {
        return call(trialProcedure, {{"@UDFItemID", itemId},
                                     {"@Formula", formula},
                                     {"@BeginDateTime", QDateTime(begin, QTime(0, 0))},
                                     {"@EndDateTime", QDateTime(end, QTime(0, 0))}});
    }

    QDate firstDay;
    QDate lastDay;
    int drinkItem = 0;
    QString drinkFormula;
};

// Text that does not parse, such as that of a null, becomes a default Decimal instead of a
// failure. The sameNumber checks are what catch a wrong value; this only feeds the sums.
db::Decimal decimalOf(const QVariant& value)
{
    return db::Decimal::parse(value.toString()).value_or(db::Decimal());
}

// Doubling the stored formula makes each expected column derivable from the stored values alone:
// the edited value is twice the stored one and the difference equals it.
TEST_F(TrialRun, StoredAndEditedValuesPerManagerAgreeWithTheComputation)
{
    // The item's stored values of the range, as the computation keeps them when the
    // detail report asks for the range.
    const ProcedureCall computed =
        call(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetail"),
             {{"@ResultType", 1},
              {"@BeginDateTime", QDateTime(firstDay, QTime(0, 0))},
              {"@EndDateTime", QDateTime(lastDay, QTime(0, 0))},
              {"@CheckStatus", -1},
              {"@DeptID", 0},
              {"@StaffID", -1},
              {"@MachineIp", "10.0.0.9"},
              {"@AppTag", 8}});
    ASSERT_EQ(computed.outcome.errorCode, 0) << computed.outcome.errorMessage.toStdString();
    // The left join keeps a manager without a commission rate, whose commission coalesce turns
    // into 0. The edited commission is doubled before rounding: a raw 10.004 is stored as 10.00,
    // but its edited figure is 20.01, not 20.00.
    const db::ResultSet expected = rows(
        QStringLiteral("SELECT c.sellmanagerid, round(sum(v.itemvalue), 2) AS stored,"
                       " round(coalesce(sum(v.itemvalue) * r.commissionrate / 100, 0), 2) AS storedcommission,"
                       " round(coalesce(2 * sum(v.itemvalue) * r.commissionrate / 100, 0), 2) AS editedcommission"
                       " FROM kq_tbl_openbarcheckout c"
                       " JOIN kq_tbl_sellmanagercommissionitemvalue v"
                       "   ON v.openbarcheckoutid = c.openbarcheckoutid AND v.udfitemid = $1"
                       " LEFT JOIN kq_tbl_qmx7_staffcommissionrate r ON r.staffid = c.sellmanagerid"
                       " WHERE c.businessdate BETWEEN $2 AND $3"
                       " GROUP BY c.sellmanagerid, r.commissionrate ORDER BY c.sellmanagerid"),
        {drinkItem, firstDay, lastDay});
    // Stops the test if the range holds other than eight managers; with an empty set the loop
    // below would check nothing and still pass.
    ASSERT_EQ(expected.rows.size(), 8);
    // Taken after the detail call, which stores commission itself, so that only the trial run lies
    // between the two checksums.
    const QString before = commissionChecksum();

    // The parentheses make the factor apply to the whole formula: 3+4 becomes (3+4)*2 = 14, where
    // 3+4*2 would give 11.
    const ProcedureCall run =
        trial(drinkItem, QStringLiteral("(%1)*2").arg(drinkFormula), firstDay, lastDay);
    ASSERT_EQ(run.outcome.errorCode, 0) << run.outcome.errorMessage.toStdString();
    const db::DataSet& result = run.result(0);
    // One row for each manager, in the order of sellmanagerid as in the expected set, and a total
    // row after them.
    ASSERT_EQ(result.rowCount(), expected.rows.size() + 1);

    db::Decimal storedTotal;
    db::Decimal editedCommissionTotal;
    for (int row = 0; row < expected.rows.size(); ++row) {
        SCOPED_TRACE(row);
        const auto field = [&](const char* name) {
            return result.value(row, result.requireField(QString::fromLatin1(name)));
        };
        EXPECT_EQ(field("StaffID").toInt(), fieldOf(expected, row, "sellmanagerid").toInt());
        const db::Decimal stored = decimalOf(fieldOf(expected, row, "stored"));
        EXPECT_TRUE(sameNumber(field("StoredValue"), stored.toString()));
        EXPECT_TRUE(sameNumber(field("EditedValue"), (stored + stored).toString()));
        // Edited minus stored: a stored 150 is edited to 300, and the difference is 150 again.
        EXPECT_TRUE(sameNumber(field("DifferenceValue"), stored.toString()));
        EXPECT_TRUE(sameNumber(field("StoredCommission"),
                               fieldOf(expected, row, "storedcommission").toString()));
        EXPECT_TRUE(sameNumber(field("EditedCommission"),
                               fieldOf(expected, row, "editedcommission").toString()));
        EXPECT_EQ(field("IsTotalRow").toInt(), 0);
        storedTotal += stored;
        // Adds up the rounded row values, so the total must agree with the rows as shown: two raw
        // commissions of 0.004 total 0.00, not 0.01.
        editedCommissionTotal += decimalOf(field("EditedCommission"));
    }
    const int total = int(expected.rows.size());
    EXPECT_EQ(result.value(total, result.requireField(u"IsTotalRow")).toInt(), 1);
    EXPECT_EQ(result.value(total, result.requireField(u"StaffName")).toString(), u"合计");
    EXPECT_TRUE(sameNumber(result.value(total, result.requireField(u"StoredValue")),
                           storedTotal.toString()));
    EXPECT_TRUE(sameNumber(result.value(total, result.requireField(u"EditedCommission")),
                           editedCommissionTotal.toString()));

    EXPECT_EQ(commissionChecksum(), before);
}

TEST_F(TrialRun, RefusalsGiveTheDatabasesMessageAndNoRows)
{
    // One deduction item has no formula, the other has a formula but no products. The ids are left
    // to the database, so the lookups below find the rows by commisionsign and rely on no other
    // row carrying 1 or 2.
    ownerExec(QStringLiteral("INSERT INTO kq_tbl_winecommisionset (commisionsetname, formula, cformula,"
                        " commisionsign) VALUES ('无公式扣减', '', '', 1), ('无商品扣减', '[Money]', '[金额]', 2)"));
    // Builds the name a formula uses for the item: id 7 gives WineCommision_7, which the cases
    // below put in square brackets.
    const QString withoutFormula = scalar("SELECT 'WineCommision_' || commisionsetid FROM"
                                          " kq_tbl_winecommisionset WHERE commisionsign = 1")
                                       .toString();
    const QString withoutProducts = scalar("SELECT 'WineCommision_' || commisionsetid FROM"
                                           " kq_tbl_winecommisionset WHERE commisionsign = 2")
                                        .toString();
    // Some cases depend on exact text. In the DELETE case [DrinkMoney] takes 12 characters, so the
    // semicolon is the 13th. 9999999999.99995 reaches 10000000000.0000 when rounded to four
    // decimals, and 300 factors of ten digits each give a product of about 3000 digits.
    const struct
    {
        const char* what;
        QVariant item;
        QString formula;
        QDate begin;
        QDate end;
        // 1 refuses the dates, 2 the item, 3 the text of the formula, 4 a deduction item that is
        // not set up, 5 a value that cannot be kept.
        int errorCode;
        QString message;
    } cases[] = {
        {"the grammar refuses the formula", drinkItem, "[DrinkMoney]*", firstDay, lastDay, 3,
         "业绩公式不正确：公式不完整：应以计算项、数值或右括号结束"},
        {"an unknown field", drinkItem, "[NoSuchField]*2", firstDay, lastDay, 3,
         "业绩公式不正确：公式中的计算项“[NoSuchField]”不存在，请从计算项列表中选择"},
        {"text that is not a formula", drinkItem, "[DrinkMoney];DELETE FROM kq_tbl_staff", firstDay,
         lastDay, 3, "业绩公式不正确：公式第13个字符“;”不允许"},
        {"begin after end", drinkItem, "[DrinkMoney]", lastDay, firstDay, 1,
         "开始日期不能大于结束日期，请重新选择营业日期"},
        {"no such item", 999, "[DrinkMoney]", firstDay, lastDay, 2,
         "业绩项目999不存在，请先保存业绩项目"},
        {"a deduction item without formula", drinkItem, "[DrinkMoney]-[" + withoutFormula + "]",
         firstDay, lastDay, 4, "“无公式扣减”的扣减公式未设置"},
        {"a deduction item without products", drinkItem, "[" + withoutProducts + "]", firstDay,
         lastDay, 4, "“无商品扣减”没有商品或类别"},
        // What the computation could not keep is refused as it refuses it, not summed.
        {"a value that rounds up to 10^10", drinkItem, "[RoomFee]*0+9999999999.99995", firstDay,
         lastDay, 5, "开台单"},
        {"values of thousands of digits", drinkItem,
         "[GuestCount]" + QStringLiteral("*9999999999").repeated(300), firstDay, lastDay, 5,
         "开台单"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        const ProcedureCall run = trial(example.item, example.formula, example.begin, example.end);
        EXPECT_EQ(run.outcome.errorCode, example.errorCode);
        // Compared as a prefix because the cases with code 5 give only the start of the message.
        EXPECT_TRUE(run.outcome.errorMessage.startsWith(example.message))
            << run.outcome.errorMessage.toStdString();
        // A refusal must still return its result set, only empty: result(0) throws when there is
        // none.
        EXPECT_EQ(run.result(0).rowCount(), 0);
    }
    // The case whose text carries a DELETE on this table has left its 13 rows in place.
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_staff").toInt(), 13);
}

// The caller's transaction is read only from the call on: whatever it sends after the
// evaluation in the same transaction cannot write either.
TEST_F(TrialRun, RunsInAReadOnlyTransaction)
{
    // Puts the call and the statements after it into one transaction. Without it each would run in
    // its own, and the mode the call sets would be gone before it could be checked.
    exec(QStringLiteral("BEGIN"));
    const ProcedureCall run = trial(drinkItem, drinkFormula, firstDay, lastDay);
    EXPECT_EQ(run.outcome.errorCode, 0);
    EXPECT_EQ(scalar("SELECT current_setting('transaction_read_only')").toString(), u"on");
    try {
        // A column the module may update: only the transaction's mode refuses it.
        exec(QStringLiteral("UPDATE kq_tbl_winecommisionset SET cformula = ''"));
        ADD_FAILURE() << "the update was accepted";
    } catch (const db::Error& error) {
        // PostgreSQL's state for a write in a read-only transaction; a missing privilege would
        // give 42501 instead.
        EXPECT_EQ(error.sqlState(), u"25006");
    }
    // After the failed update PostgreSQL refuses further statements until the transaction ends.
    exec(QStringLiteral("ROLLBACK"));
}

} // namespace
} // namespace venuedb
