// The trace of a commission row: the same figures as the detail row, each deducted line
// with the entry that deducted it, the corrections in order, a change of the settings
// after the computation named beside the figure it moves, and nothing written.

#include "VenueTest.h"

#include "platform/db/Decimal.h"

#include <QScopeGuard>

namespace venuedb {
namespace {

// Every test asks the trace procedure about a checkout and compares its six result sets with the
// stored detail row, the settings tables or the expected wording. The fixture adds three checkouts
// and has their commission computed, because the procedure refuses a checkout that has no computed
// row. Tests that need changed settings make the change in a transaction on the owner's
// connection, trace on that same connection and roll back, so the shared checkouts and settings
// stay as they were. The corrections test is different: it updates the row of checkout 91 and does
// not take the updates back.
const QString traceProcedure = QStringLiteral("KQ_HV_QMX7_TraceSellManagerCommission");
// The one checkout that must stay uncomputed is put on the following day, outside the day queried
// in SetUp.
const QString traceDay = QStringLiteral("2031-07-01");

// The values are the positions of the result sets in the procedure's answer, from 0 to 5. The
// order must follow the procedure's, since a value inserted in the middle would make every later
// one read the wrong set.
enum TraceResult { Checkout, Lines, CalculationItems, PerformanceItems, Corrections, Approval };

QVariant field(const db::DataSet& set, int row, const char* name)
{
    return set.value(row, set.requireField(QString::fromLatin1(name)));
}

// For adding up columns: NULL counts as 0, so a line that nothing deducts adds nothing. Text that
// does not parse gives a default Decimal instead of an error.
db::Decimal decimalOf(const QVariant& value)
{
    return db::Decimal::parse(value.isNull() ? QStringLiteral("0") : value.toString())
        .value_or(db::Decimal());
}

// Three checkouts of three managers on one day: 91 with a product of a product entry
// and one that no entry deducts, 92 with a product under a category entry, 93 without
// lines. The tests of the suite share them.
class Trace : public VenueTest
{
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        // The base class may have skipped the test, and then the query must not run, so
        // IsSkipped() comes first. Checkout 91 stands for all three: if it exists, an earlier test
        // has added them and nothing is added twice.
        if (IsSkipped() || scalar("SELECT count(*) FROM kq_tbl_openbarcheckout"
                                  " WHERE openbarcheckoutid = 91").toInt() > 0)
            return;
        addCheckout(91, traceDay, 1001, "900", "300", 4);
        addLine(91, productEntry, 2);
        addLine(91, notDeducted, 1);
        addCheckout(92, traceDay, 1002, "1200", "0", 2);
        addLine(92, underCategoryEntry, 3);
        addCheckout(93, traceDay, 1003, "400", "200", 3);
        // Computes the rows the trace explains. It has to come after the last line is added, or
        // the deductions would be computed without it.
        queryDetail(traceDay);
    }

    // Takes a variant so that a NULL checkout can be sent too. The call runs on the ordinary
    // connection, which does not see changes the owner has not committed.
    ProcedureCall trace(const QVariant& checkout)
    {
        return call(traceProcedure, {{"@OpenBarCheckoutID", checkout}});
    }

    // The deduction is rounded to two places and NULL becomes 0, so that it can be compared with
    // the trace's figure, also for a checkout without lines.
    db::ResultSet detailRow(qint64 checkout)
    {
        return rows(QStringLiteral(
                        "SELECT round(coalesce(winecommisionmoney, 0), 2) AS winecommisionmoney,"
                        " performancemoney, commissionmoney, realcommissionmoney"
                        " FROM kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = $1"),
                    {checkout});
    }

    static constexpr int productEntry = 10119;       // 1664一打, listed itself
    static constexpr int notDeducted = 10117;        // 1664单支, same category, not listed
    static constexpr int underCategoryEntry = 10001; // 百富单杯, 威士忌 under the entry 洋酒
};

TEST_F(Trace, FiguresEqualTheDetailRowAndTheDeductedLinesAddUpToTheDeduction)
{
    // Checkout 93 has no lines, so the same checks also cover a deduction that adds up from
    // nothing.
    for (const qint64 checkout : {91, 92, 93}) {
        SCOPED_TRACE(checkout);
        const ProcedureCall traced = trace(checkout);
        ASSERT_EQ(traced.outcome.errorCode, 0) << traced.outcome.errorMessage.toStdString();
        // The later calls to result() read by position, so the test stops if a set is missing.
        ASSERT_EQ(traced.results.size(), 6u);
        const db::DataSet& top = traced.result(Checkout);
        ASSERT_EQ(top.rowCount(), 1);
        const db::ResultSet row = detailRow(checkout);
        // These four are the stored figures, and the trace must repeat them exactly as the detail
        // row has them.
        for (const char* figure :
             {"WineCommisionMoney", "PerformanceMoney", "CommissionMoney", "RealCommissionMoney"}) {
            SCOPED_TRACE(figure);
            EXPECT_TRUE(sameNumber(field(top, 0, figure),
                                   fieldOf(row, 0, QString::fromLatin1(figure)).toString()));
        }
        // Recomputed figures come from today's settings. Nothing has changed since the
        // computation, so they must equal the stored ones and no change may be named.
        EXPECT_TRUE(sameNumber(field(top, 0, "RecomputedDeduction"),
                               field(top, 0, "WineCommisionMoney").toString()));
        EXPECT_TRUE(sameNumber(field(top, 0, "RecomputedPerformance"),
                               field(top, 0, "PerformanceMoney").toString()));
        for (const char* change : {"DeductionChange", "PerformanceChange", "RateChange"})
            EXPECT_EQ(field(top, 0, change).toString(), QString()) << change;
        EXPECT_EQ(field(top, 0, "SettingsChanged").toInt(), 0);

        const db::DataSet& lines = traced.result(Lines);
        db::Decimal deducted;
        // The lines are added unrounded and rounded once at the end. Two lines of 0.004 make 0.008
        // and so 0.01, while rounding each line first would give 0.
        for (int line = 0; line < lines.rowCount(); ++line)
            deducted += decimalOf(field(lines, line, "DeductionMoney"));
        EXPECT_TRUE(sameNumber(field(top, 0, "WineCommisionMoney"), deducted.rounded(2).toString()));

        const db::DataSet& items = traced.result(PerformanceItems);
        // Three performance items are expected for each checkout, including the one without lines.
        ASSERT_EQ(items.rowCount(), 3);
        db::Decimal performance;
        for (int item = 0; item < items.rowCount(); ++item) {
            EXPECT_TRUE(sameNumber(field(items, item, "RecomputedValue"),
                                   field(items, item, "StoredValue").toString()));
            // The sum of the items must give the performance of the row, again rounded only after
            // adding.
            performance += decimalOf(field(items, item, "RecomputedValue"));
        }
        EXPECT_TRUE(sameNumber(field(top, 0, "PerformanceMoney"), performance.rounded(2).toString()));
    }
}

TEST_F(Trace, EachLineNamesTheEntryThatDeductedIt)
{
    // A null money pointer means the expected deduction is worked out from the checkout's own
    // lines. The text "null" means that the line must have no deduction at all, which is not the
    // same as 0. The kind is 商品 for an entry of the product itself and 类别 for an entry of a
    // category.
    const struct
    {
        qint64 checkout;
        int material;
        int deducted;
        QString kind;
        QString entry;
        const char* money; // cost + 5 % of the amount
    } cases[] = {
        {91, productEntry, 1, "商品", "1664一打", nullptr},
        {91, notDeducted, 0, "", "", "null"},
        {92, underCategoryEntry, 1, "类别", "洋酒", nullptr},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.material);
        const ProcedureCall traced = trace(example.checkout);
        const db::DataSet& lines = traced.result(Lines);
        // The lines of the trace carry the product's name and not its id, so the name is looked up
        // first and then searched for.
        const QString product =
            scalar("SELECT materialname FROM kq_tbl_material WHERE materialid = $1", {example.material})
                .toString();
        int found = -1;
        for (int line = 0; line < lines.rowCount(); ++line)
            if (field(lines, line, "MaterialName").toString() == product)
                found = line;
        // Without a match found would stay -1, and the reads below need a real row.
        ASSERT_GE(found, 0);
        EXPECT_EQ(field(lines, found, "Deducted").toInt(), example.deducted);
        EXPECT_EQ(field(lines, found, "EntryKind").toString(), example.kind);
        EXPECT_EQ(field(lines, found, "EntryName").toString(), example.entry);
        // Follows the formula [CostMoney]+[Money]*0.05: a cost of 100 and an amount of 600 give
        // 100 + 30 = 130.
        const QString expected =
            example.money ? QString::fromLatin1(example.money)
                          : scalar("SELECT sum(costmoney + money * 0.05) FROM kq_tbl_openbarcheckoutdetail"
                                   " WHERE openbarcheckoutid = $1 AND materialid = $2",
                                   {example.checkout, example.material})
                                .toString();
        EXPECT_TRUE(sameNumber(field(lines, found, "DeductionMoney"), expected))
            << field(lines, found, "DeductionMoney").toString().toStdString();
    }
}

TEST_F(Trace, CorrectionsAreListedInOrderWithOldAndNewAmounts)
{
    // The corrections below are plain UPDATEs that carry no staff id, so the session setting has
    // to tell who makes them. It must be set before the first one.
    connection.setSessionSetting(QStringLiteral("commission.staff_id"), QStringLiteral("2003"));
    // Read before the updates, because it is the old amount expected in the first correction.
    const QString computed = fieldOf(detailRow(91), 0, "realcommissionmoney").toString();
    exec(QStringLiteral("UPDATE kq_tbl_sellmanagercommissiondetail SET realcommissionmoney = 40"
                        " WHERE openbarcheckoutid = 91"));
    // A separate statement, so that two corrections are recorded and not one from the computed
    // amount straight to 35.5.
    exec(QStringLiteral("UPDATE kq_tbl_sellmanagercommissiondetail SET realcommissionmoney = 35.5"
                        " WHERE openbarcheckoutid = 91"));

    const ProcedureCall traced = trace(91);
    const db::DataSet& corrections = traced.result(Corrections);
    ASSERT_EQ(corrections.rowCount(), 2);
    // The amounts form a chain: the old amount of the second correction is the new amount of the
    // first.
    const QString amounts[][2] = {{computed, "40"}, {"40", "35.5"}};
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_TRUE(sameNumber(field(corrections, entry, "OldMoney"), amounts[entry][0]));
        EXPECT_TRUE(sameNumber(field(corrections, entry, "NewMoney"), amounts[entry][1]));
        EXPECT_EQ(field(corrections, entry, "StaffName").toString(), u"郑浩");
    }
    // The row now shows the last correction. Only realcommissionmoney was updated, so
    // commissionmoney still holds what the computation gave, and the recomputed commission must
    // agree with it.
    EXPECT_TRUE(sameNumber(field(traced.result(Checkout), 0, "RealCommissionMoney"), "35.5"));
    // The computation's own figure stays beside the corrected one.
    EXPECT_TRUE(sameNumber(field(traced.result(Checkout), 0, "RecomputedCommission"),
                           field(traced.result(Checkout), 0, "CommissionMoney").toString()));
}

// Settings changed after the row was computed (and before anyone queried again): the
// figure that no longer adds up is named with the change behind it, the formulas of then
// and of today in the display text the user reads (the one composed for today's).
TEST_F(Trace, SettingsChangedAfterTheComputationAreNamedBesideTheFigure)
{
    // The ids are read from the database and put into the texts of the changes, as ownerExec gets
    // each change as one finished statement.
    const int deductionSet =
        scalar("SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99").toInt();
    const int roomItem = scalar("SELECT udfitemid FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                " WHERE udfitemname = '房费业绩'")
                             .toInt();
    // figure is the column of the first result set that must name the change, and named is how its
    // text must begin. item and itemChange are the performance item affected and the exact text
    // beside it.
    const struct
    {
        const char* what;
        QString change;
        qint64 checkout;
        const char* figure;
        QString named;
        const char* item;
        QString itemChange;
    } cases[] = {
        {"the deduction formula",
         "UPDATE kq_tbl_winecommisionset SET formula = '[CostMoney]+[Money]*0.1',"
         " cformula = '[成本金额] + [金额] * 0.1' WHERE commisionsetid = " +
             QString::number(deductionSet),
         91, "DeductionChange",
         "扣减公式已修改：“商品扣减项”计算时为“[成本金额]+[金额]*0.05”，现为“[成本金额] + [金额] * 0.1”",
         "酒水业绩", "计算项的值已变更"},
        {"an entry of the deduction set",
         "DELETE FROM kq_tbl_winecommisionsetdetail WHERE winetype = 1 AND commisionsetid = " +
             QString::number(deductionSet),
         92, "DeductionChange", "计算后商品扣减项的商品或类别已变更", "酒水业绩", "计算项的值已变更"},
        {"a performance formula",
         "UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems SET formula = '[RoomFee]*0.6',"
         " cformula = '[房费] * 0.6' WHERE udfitemid = " + QString::number(roomItem),
         93, "PerformanceChange", "业绩公式已修改：“房费业绩”计算时为“[房费]*0.5”，现为“[房费] * 0.6”", "房费业绩",
         "公式已修改：计算时为“[房费]*0.5”，现为“[房费] * 0.6”"},
    };
    // Each change is matched with a checkout it can move. 92 is deducted through a category entry,
    // which the second case deletes. 93 has no lines, so only the performance formula can change
    // its figures.
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        ownerExec(QStringLiteral("BEGIN"));
        ownerExec(example.change);
        // Made on the owner's connection because the change is not committed and no other
        // connection would see it.
        const ProcedureCall traced = callProcedure(owner, traceProcedure, {{"@OpenBarCheckoutID", example.checkout}});
        // Rolled back before the first ASSERT, which could otherwise leave the test with the
        // transaction open and the changed settings in it.
        ownerExec(QStringLiteral("ROLLBACK"));
        ASSERT_EQ(traced.outcome.errorCode, 0) << traced.outcome.errorMessage.toStdString();
        const db::DataSet& top = traced.result(Checkout);
        // Only the beginning is compared, so further text may follow the change named. The old
        // formula is quoted as it was at the computation and the new one as cformula has it,
        // spaces included.
        EXPECT_TRUE(field(top, 0, example.figure).toString().startsWith(example.named))
            << field(top, 0, example.figure).toString().toStdString();
        EXPECT_EQ(field(top, 0, "SettingsChanged").toInt(), 1);
        // Each change must really move the performance, or the text would explain a difference
        // that is not there. With a factor of 0.6 instead of 0.5, a room fee of 200 gives 120
        // instead of 100.
        EXPECT_FALSE(sameNumber(field(top, 0, "RecomputedPerformance"),
                                field(top, 0, "PerformanceMoney").toString()));
        const db::DataSet& items = traced.result(PerformanceItems);
        for (int item = 0; item < items.rowCount(); ++item) {
            if (field(items, item, "UDFItemName").toString() == QString::fromUtf8(example.item)) {
                // A changed deduction reaches the item 酒水业绩 only through its value, so the item
                // says that the value changed. The item whose own formula was edited quotes both
                // formulas.
                EXPECT_EQ(field(items, item, "ItemChange").toString(), example.itemChange);
            }
        }
    }
}

// The trace of `checkout` with today's settings changed by `change`, which the owner makes
// and takes back after the call.
ProcedureCall tracedAfter(db::Connection& owner, const QString& change, qint64 checkout)
{
    owner.run(QStringLiteral("BEGIN"));
    // Set up right after BEGIN, so the rollback also happens when the change or the call throws.
    // On the normal way out it runs once the result is complete.
    const auto rollBack = qScopeGuard([&] { owner.run(QStringLiteral("ROLLBACK")); });
    // Runs without parameters, as the text may hold several statements separated by semicolons.
    owner.run(change);
    // On the same connection as the change, since the change is not yet visible to others.
    return callProcedure(owner, traceProcedure, {{"@OpenBarCheckoutID", checkout}});
}

// A product under category entries at several levels of the tree is deducted once, and
// the trace names the entry nearest to it: its own category before its parent, the
// parent before the grandparent.
TEST_F(Trace, ALineUnderSeveralCategoryEntriesNamesTheNearest)
{
    const int deductionSet =
        scalar("SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99").toInt();
    // 百富单杯 is in 威士忌 (111), under 洋酒 (11, the demo's entry), under 酒水 (1).
    const auto entry = [&](int category) {
        // Builds the insert of one category entry: winetype 1, no product (-1) and the category's
        // id. It ends in a semicolon so that it can follow another statement in the same text.
        return QStringLiteral("INSERT INTO kq_tbl_winecommisionsetdetail (commisionsetid, commisionsign,"
                              " winetype, materialid, materialsortid) VALUES (%1, 99, 1, -1, %2);")
            .arg(deductionSet)
            .arg(category);
    };
    // Removes the entry for category 11 that the set already has, so that the grandparent is the
    // only one left above the product.
    const QString withoutSpirits =
        QStringLiteral("DELETE FROM kq_tbl_winecommisionsetdetail WHERE winetype = 1 AND materialsortid = 11"
                       " AND commisionsetid = %1;").arg(deductionSet);
    // The entry for 11 stays in the first two cases. Adding 111 puts an entry on the product's own
    // category, which is nearer than 11. Adding 1 puts one further away, so 11 is still named.
    // Only without 11 does the search reach 1.
    const struct
    {
        const char* entries;
        QString change;
        QString named;
    } cases[] = {
        {"its own category and the parent", entry(111), "威士忌"},
        {"the parent and the grandparent", entry(1), "洋酒"},
        {"the grandparent alone", withoutSpirits + entry(1), "酒水"},
    };
    const QString product =
        scalar("SELECT materialname FROM kq_tbl_material WHERE materialid = $1", {underCategoryEntry})
            .toString();
    // The deduction for a single entry. If every matching entry deducted, the first two cases
    // would come to twice this amount.
    const QString deduction =
        scalar("SELECT sum(costmoney + money * 0.05) FROM kq_tbl_openbarcheckoutdetail"
               " WHERE openbarcheckoutid = 92 AND materialid = $1",
               {underCategoryEntry})
            .toString();
    for (const auto& example : cases) {
        SCOPED_TRACE(example.entries);
        const ProcedureCall traced = tracedAfter(owner, example.change, 92);
        ASSERT_EQ(traced.outcome.errorCode, 0) << traced.outcome.errorMessage.toStdString();
        const db::DataSet& lines = traced.result(Lines);
        // Collects the entry of each line with this product. A product listed once for each
        // matching entry would give two names here and fail the comparison below.
        QStringList named;
        for (int line = 0; line < lines.rowCount(); ++line) {
            if (field(lines, line, "MaterialName").toString() != product)
                continue;
            named << field(lines, line, "EntryKind").toString() + u'“' +
                         field(lines, line, "EntryName").toString() + u'”';
            EXPECT_TRUE(sameNumber(field(lines, line, "DeductionMoney"), deduction))
                << field(lines, line, "DeductionMoney").toString().toStdString();
        }
        EXPECT_EQ(named.join(u' ').toStdString(), (QStringLiteral("类别“") + example.named + u'”').toStdString());
    }
}

// A rate changed after the row was approved (an unapproved row takes today's rate at
// once) is named from the rate the row was computed with to the rate of today.
TEST_F(Trace, ARateChangeNamesTheComputedRateThenTodays)
{
    // Approves 91 and 92, each id followed by a bar. The text ends in a semicolon because the rate
    // change is appended to it, and the approval has to come first: an unapproved row would follow
    // the new rate and show no change. Both are rolled back after the trace.
    const QString approved = QStringLiteral(
        "CALL kq_hv_qmx7_sellmanagercommissiondetailcheckbatch(openbarcheckoutidstr => '91|92|',"
        " operatestaffid => 2002);");
    // Each change is to the rate of the manager of the checkout traced: 1001 has 91 and 1002 has
    // 92. Rates are shown with two places, so 8 reads 8.00, and a deleted rate reads 未设置 and not
    // 0.00.
    const struct
    {
        const char* what;
        QString change;
        qint64 checkout;
        QString named;
    } cases[] = {
        {"raised", "UPDATE kq_tbl_qmx7_staffcommissionrate SET commissionrate = 8 WHERE staffid = 1001", 91,
         "提成比例已由5.00改为8.00"},
        {"removed", "DELETE FROM kq_tbl_qmx7_staffcommissionrate WHERE staffid = 1002", 92,
         "提成比例已由4.50改为未设置"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        const ProcedureCall traced = tracedAfter(owner, approved + example.change, example.checkout);
        ASSERT_EQ(traced.outcome.errorCode, 0) << traced.outcome.errorMessage.toStdString();
        const db::DataSet& top = traced.result(Checkout);
        // Makes sure the approval took effect, since the comparison of the rate means nothing
        // without it.
        ASSERT_EQ(field(top, 0, "CheckStatus").toInt(), 1);
        EXPECT_EQ(field(top, 0, "RateChange").toString().toStdString(), example.named.toStdString());
    }
}

// Settings that cannot be evaluated today are the cause the trace names: the database's
// message, and no formula, goods or item change beside any figure.
TEST_F(Trace, InvalidSettingsAreNamedAsTheCauseNotAChange)
{
    // The changes have no WHERE, so no usable set or entry remains that could hide the error. Each
    // case expects a different part of the message: the missing formula, the missing goods, or the
    // item whose formula can no longer be worked out.
    const struct
    {
        const char* what;
        QString change;
        qint64 checkout;
        const char* named;
    } cases[] = {
        {"an empty deduction formula", "UPDATE kq_tbl_winecommisionset SET formula = '', cformula = ''", 91,
         "扣减公式未设置"},
        {"a deduction item without entries", "DELETE FROM kq_tbl_winecommisionsetdetail", 92,
         "没有商品或类别"},
        {"a performance formula naming a deduction item that is gone",
         "DELETE FROM kq_tbl_winecommisionset", 91, "酒水业绩"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        const ProcedureCall traced = tracedAfter(owner, example.change, example.checkout);
        // Settings that cannot be evaluated do not make the call fail. It still succeeds, and the
        // cause is given in SettingsError.
        ASSERT_EQ(traced.outcome.errorCode, 0) << traced.outcome.errorMessage.toStdString();
        const db::DataSet& top = traced.result(Checkout);
        EXPECT_TRUE(field(top, 0, "SettingsError").toString().contains(QString::fromUtf8(example.named)))
            << field(top, 0, "SettingsError").toString().toStdString();
        for (const char* change : {"DeductionChange", "PerformanceChange"})
            EXPECT_EQ(field(top, 0, change).toString().toStdString(), "") << change;
        // The items must stay silent as well. A value that could not be recomputed is not a
        // changed value, and calling it one would send the user looking for the wrong cause.
        const db::DataSet& items = traced.result(PerformanceItems);
        for (int item = 0; item < items.rowCount(); ++item)
            EXPECT_EQ(field(items, item, "ItemChange").toString().toStdString(), "")
                << field(items, item, "UDFItemName").toString().toStdString();
    }
}

TEST_F(Trace, OneRoundTripAndNothingChanged)
{
    trace(91); // the parameters of the procedure are read once per connection
    const QString before = commissionChecksum();
    // The counter starts after the checksum query, so that only the trace itself is counted.
    connection.resetRoundTrips();
    const ProcedureCall traced = trace(92);
    // Checked before the second checksum, which makes a round trip of its own.
    EXPECT_EQ(connection.roundTrips(), 1);
    EXPECT_EQ(traced.outcome.errorCode, 0);
    // Compares the commission data before and after, so a trace that stored anything would show
    // here.
    EXPECT_EQ(commissionChecksum(), before);
}

TEST_F(Trace, RefusesACheckoutWithoutCommissionRow)
{
    // Added without a query of its day, so the checkout exists but has no commission row. That is
    // what separates code 2 from code 1, where there is no such checkout.
    addCheckout(94, "2031-07-02", 1001, "100", "0", 1);
    // A NULL checkout is treated like an unknown one, with (空) in place of the number.
    const struct
    {
        QVariant checkout;
        int errorCode;
        QString message;
    } cases[] = {
        {QVariant(), 1, "开台单(空)不存在，请重新查询后再追溯"},
        {999999, 1, "开台单999999不存在，请重新查询后再追溯"},
        {94, 2, "开台单94的提成尚未计算，请先查询提成明细"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.message.toStdString());
        const ProcedureCall traced = trace(example.checkout);
        EXPECT_EQ(traced.outcome.errorCode, example.errorCode);
        EXPECT_EQ(traced.outcome.errorMessage, example.message);
        // A refusal still returns all six result sets, each without rows, so a caller that reads
        // them by position needs no separate path for it.
        ASSERT_EQ(traced.results.size(), 6u);
        for (const auto& result : traced.results)
            EXPECT_EQ(result->rowCount(), 0);
    }
}

} // namespace
} // namespace venuedb
