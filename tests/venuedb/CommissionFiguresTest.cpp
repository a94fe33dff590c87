// The money a user reads or is paid, against figures computed another way: deductions at
// every depth of the category tree, the stored deduction against its lines, the summary
// against the detail rows, the rate beside the sums; and a refusal, never a figure, where
// a setting is missing or a value does not fit.

#include "VenueTest.h"

#include "platform/db/Decimal.h"

#include <QMap>

namespace venuedb {
namespace {

QDateTime businessDay(const QString& day)
{
    return QDateTime(QDate::fromString(day, Qt::ISODate), QTime(0, 0));
}

db::Decimal decimalOf(const QVariant& value)
{
    return db::Decimal::parse(value.isNull() ? QStringLiteral("0") : value.toString())
        .value_or(db::Decimal::fromInteger(0));
}

class CommissionFigures : public VenueTest
{
protected:
    ProcedureCall detail(const QDateTime& begin, const QDateTime& end, const QVariant& staff = -1)
    {
        return call(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetail"),
                    {{"@ResultType", 1},
                     {"@BeginDateTime", begin},
                     {"@EndDateTime", end},
                     {"@CheckStatus", -1},
                     {"@DeptID", 0},
                     {"@StaffID", staff}});
    }
    ProcedureCall summary(const QDateTime& begin, const QDateTime& end)
    {
        return call(
            QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionSum"),
            {{"@ResultType", 1}, {"@BeginDateTime", begin}, {"@EndDateTime", end}, {"@DeptID", 0}});
    }
    ProcedureCall approve(const QString& ids)
    {
        return call(QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailCheckBatch"),
                    {{"@OpenBarCheckoutIDStr", ids}, {"@OperateStaffID", 2002}});
    }
    QDateTime yesterday(int daysBefore = 0)
    {
        return QDateTime(
            scalar("SELECT kq_fn_businessdateof(kq_fn_now()) - 1").toDate().addDays(-daysBefore),
            QTime(0, 0));
    }
    int deductionSet()
    {
        return scalar("SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99")
            .toInt();
    }
    // Value of a column of the rows of a result, by the key column's text.
    static QMap<QString, QVariant> byKey(const db::DataSet& data, QStringView key,
                                         QStringView column)
    {
        QMap<QString, QVariant> values;
        for (int row = 0; row < data.rowCount(); ++row)
            values.insert(data.value(row, data.requireField(key)).toString(),
                          data.value(row, data.requireField(column)));
        return values;
    }
};

// A category tree deeper than the demo's, in a database of its own.
class CategoryDepth : public CommissionFigures
{
};

// A category entry deducts the goods of its category and of every category below it, at
// any depth; a product listed directly and under a listed category is deducted once.
// The deduction formula of the demo is [CostMoney]+[Money]*0.05; every line here is two
// of a product costing 40 and priced 100: 80 + 200 * 0.05 = 90.
TEST_F(CategoryDepth, ACategoryEntryDeductsEveryDepthBelowIt)
{
    // 酒水 (1) > 烈酒 (15) > 金酒 (151) > 伦敦金酒 (1511) > 干金酒 (15111); 食品 (2) is not listed.
    ownerExec(QStringLiteral(
        "INSERT INTO kq_tbl_materialsort (materialsortid, fathermaterialsortid, materialsortname,"
        " sortlevel) VALUES (15, 1, '烈酒', 2), (151, 15, '金酒', 3), (1511, 151, '伦敦金酒', 4),"
        " (15111, 1511, '干金酒', 5);"
        " INSERT INTO kq_tbl_material (materialid, materialname, materialsortid, price, costprice)"
        " VALUES (99001, '酒水直属', 1, 100, 40), (99002, '烈酒一', 15, 100, 40),"
        " (99003, '金酒一', 151, 100, 40), (99004, '伦敦金酒一', 1511, 100, 40),"
        " (99005, '干金酒一', 15111, 100, 40), (99006, '点心', 2, 100, 40),"
        " (99007, '进口啤酒一', 122, 100, 40)"));
    for (const auto& [wineType, material, sort] :
         {std::tuple{1, -1, 1}, std::tuple{0, 99007, -1}}) {
        const ProcedureCall entry =
            call(QStringLiteral("KQ_HV_SetWineCommision"), {{"@SetSign", 0},
                                                            {"@MaterialID", material},
                                                            {"@MaterialSortID", sort},
                                                            {"@CommisionSetID", deductionSet()},
                                                            {"@WineType", wineType},
                                                            {"@OperateStaffID", 2003},
                                                            {"@CommisionSign", 99}});
        ASSERT_EQ(entry.outcome.errorCode, 0) << entry.outcome.errorMessage.toStdString();
    }
    const struct
    {
        qint64 checkout;
        int material;
        const char* deduction;
    } cases[] = {
        {71, 99001, "90"}, {72, 99002, "90"}, {73, 99003, "90"}, {74, 99004, "90"},
        {75, 99005, "90"}, {76, 99006, "0"},  {77, 99007, "90"},
    };
    for (const auto& c : cases) {
        addCheckout(c.checkout, "2031-05-01", 1001, "200", "0", 2);
        addLine(c.checkout, c.material, 2);
    }
    const ProcedureCall shown = detail(businessDay("2031-05-01"), businessDay("2031-05-01"));
    ASSERT_EQ(shown.outcome.errorCode, 0) << shown.outcome.errorMessage.toStdString();
    const QMap<QString, QVariant> deductions =
        byKey(shown.result(0), u"OpenBarCheckoutID", u"WineCommisionMoney");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        EXPECT_TRUE(sameNumber(deductions.value(QString::number(c.checkout)),
                               QString::fromLatin1(c.deduction)));
        EXPECT_TRUE(
            sameNumber(scalar("SELECT coalesce(winecommisionmoney, 0) FROM "
                              "kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = $1",
                              {c.checkout}),
                       QString::fromLatin1(c.deduction)));
    }
}

// Over the demo's 60 days, each row's stored deduction is the sum of its deducted lines,
// found here the other way round: a line is deducted when its product is listed or one of
// its category's ancestors is. The detail report shows it rounded to cents.
TEST_F(CommissionFigures, StoredDeductionIsTheSumOfTheDeductedLines)
{
    const QString expected = QStringLiteral(
        "WITH RECURSIVE ancestors (materialid, sortid) AS ("
        "  SELECT m.materialid, m.materialsortid FROM kq_tbl_material m"
        "  UNION"
        "  SELECT a.materialid, s.fathermaterialsortid FROM ancestors a"
        "    JOIN kq_tbl_materialsort s ON s.materialsortid = a.sortid"
        "   WHERE s.fathermaterialsortid <> 0"
        "), deducted AS ("
        "  SELECT a.materialid FROM ancestors a JOIN kq_tbl_winecommisionsetdetail e"
        "    ON e.winetype = 1 AND e.materialsortid = a.sortid"
        "  UNION SELECT e.materialid FROM kq_tbl_winecommisionsetdetail e WHERE e.winetype = 0"
        ") SELECT c.openbarcheckoutid, coalesce(sum(l.costmoney + l.money * 0.05), 0) AS expected"
        "    FROM kq_tbl_openbarcheckout c"
        "    LEFT JOIN kq_tbl_openbarcheckoutdetail l ON l.openbarcheckoutid = c.openbarcheckoutid"
        "     AND l.materialid IN (SELECT materialid FROM deducted)"
        "   WHERE c.businessdate BETWEEN $1::date AND $2::date GROUP BY c.openbarcheckoutid");
    const db::ResultSet stored = rows(
        "SELECT count(*) FILTER (WHERE coalesce(d.winecommisionmoney, 0) <> x.expected),"
        " count(*) FILTER (WHERE x.expected > 0), count(*)"
        " FROM (" +
            expected + ") x JOIN kq_tbl_sellmanagercommissiondetail d USING (openbarcheckoutid)",
        {yesterday(59).date(), yesterday().date()});
    EXPECT_EQ(stored.rows.first().at(0).toInt(), 0) << "rows whose deduction differs";
    EXPECT_GT(stored.rows.first().at(1).toInt(), 1000) << "rows with a deduction";
    EXPECT_EQ(stored.rows.first().at(2).toInt(), 3000);

    const ProcedureCall shown = detail(yesterday(29), yesterday());
    ASSERT_EQ(shown.outcome.errorCode, 0);
    const QMap<QString, QVariant> deductions =
        byKey(shown.result(0), u"OpenBarCheckoutID", u"WineCommisionMoney");
    const db::ResultSet independent =
        rows("SELECT openbarcheckoutid, round(expected, 2) FROM (" + expected + ") x",
             {yesterday(29).date(), yesterday().date()});
    ASSERT_EQ(deductions.size(), independent.rows.size());
    int differing = 0;
    for (const QVector<QVariant>& row : independent.rows)
        if (decimalOf(deductions.value(row.at(0).toString())) != decimalOf(row.at(1)))
            ++differing;
    EXPECT_EQ(differing, 0);
}

// The summary's approved and unapproved commission of each manager are the detail's real
// commission summed by approval status, over a range with rows of both.
TEST_F(CommissionFigures, SummaryByStatusIsTheDetailSummedByStatus)
{
    const ProcedureCall rowsShown = detail(yesterday(29), yesterday());
    const ProcedureCall sums = summary(yesterday(29), yesterday());
    ASSERT_EQ(rowsShown.outcome.errorCode, 0);
    ASSERT_EQ(sums.outcome.errorCode, 0);
    QMap<QString, db::Decimal> approved;
    QMap<QString, db::Decimal> unapproved;
    const db::DataSet& data = rowsShown.result(0);
    for (int row = 0; row < data.rowCount(); ++row) {
        const QString staff = data.value(row, data.requireField(u"StaffID")).toString();
        const db::Decimal real =
            decimalOf(data.value(row, data.requireField(u"RealCommissionMoney")));
        (data.value(row, data.requireField(u"CheckStatus")).toInt() == 1 ? approved[staff]
                                                                         : unapproved[staff]) +=
            real;
    }
    const db::DataSet& perManager = sums.result(0);
    ASSERT_EQ(perManager.rowCount(), 8);
    int withBoth = 0;
    for (int row = 0; row < perManager.rowCount(); ++row) {
        const QString staff = perManager.value(row, perManager.requireField(u"StaffID")).toString();
        SCOPED_TRACE(staff.toStdString());
        const db::Decimal checked =
            decimalOf(perManager.value(row, perManager.requireField(u"CheckedMoney")));
        const db::Decimal unchecked =
            decimalOf(perManager.value(row, perManager.requireField(u"UncheckedMoney")));
        const db::Decimal approvedRows = approved.value(staff, db::Decimal::fromInteger(0));
        const db::Decimal unapprovedRows = unapproved.value(staff, db::Decimal::fromInteger(0));
        EXPECT_TRUE(checked == approvedRows)
            << checked.toString().toStdString() << " " << approvedRows.toString().toStdString();
        EXPECT_TRUE(unchecked == unapprovedRows)
            << unchecked.toString().toStdString() << " " << unapprovedRows.toString().toStdString();
        if (checked > db::Decimal::fromInteger(0) && unchecked > db::Decimal::fromInteger(0))
            ++withBoth;
    }
    EXPECT_GE(withBoth, 4) << "the range holds approved and unapproved rows";
}

// The rate beside a manager's sums is the one the rows were computed with. Rows of
// 2031-06-01 approved at 5 %, then the rate becomes 6 % and 2031-06-02 is computed with it.
TEST_F(CommissionFigures, SummaryRateIsTheRateOfTheShownRows)
{
    addCheckout(81, "2031-06-01", 1001, "1000", "0", 2);
    addCheckout(82, "2031-06-02", 1001, "3000", "0", 2);
    addCheckout(83, "2031-06-01", 1007, "1000", "0", 2);
    queryDetail("2031-06-01");
    ASSERT_EQ(approve(QStringLiteral("81|")).outcome.errorCode, 0);
    ownerExec(QStringLiteral(
        "UPDATE kq_tbl_qmx7_staffcommissionrate SET commissionrate = 6 WHERE staffid = 1001"));
    // 1000 * 5 % = 50 and 3000 * 6 % = 180: 230 of 4000 is 5.75 %.
    const struct
    {
        const char* from;
        const char* to;
        int staff;
        const char* rate;
    } cases[] = {
        {"2031-06-01", "2031-06-01", 1001, "5.00"},
        {"2031-06-02", "2031-06-02", 1001, "6.00"},
        {"2031-06-01", "2031-06-02", 1001, "5.75(混合)"},
        {"2031-06-01", "2031-06-01", 1007, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        const ProcedureCall sums = summary(businessDay(QString::fromLatin1(c.from)),
                                           businessDay(QString::fromLatin1(c.to)));
        ASSERT_EQ(sums.outcome.errorCode, 0) << sums.outcome.errorMessage.toStdString();
        EXPECT_EQ(byKey(sums.result(0), u"StaffID", u"CommissionRate")
                      .value(QString::number(c.staff))
                      .toString()
                      .toStdString(),
                  c.rate);
    }
}

// A checkout whose value does not fit the money columns: the reports answer an error code
// naming the checkout and the item, store nothing, and serve again once the formula is
// mended.
TEST_F(CommissionFigures, AnOverflowNamesTheCheckoutAndTheItem)
{
    // As large as a formula of the grammar goes: the room fee times 10^3000.
    const QString formula = "[RoomFee]" + QStringLiteral("*9999999999").repeated(300);
    const ProcedureCall item =
        call(QStringLiteral("KQ_HV_QMX7_SetOpenBarCommisionGroup"), {{"@UDFItemID", -1},
                                                                     {"@UDFItemName", "房费放大"},
                                                                     {"@Formula", formula},
                                                                     {"@CFormula", formula},
                                                                     {"@OperatorID", 2003}});
    ASSERT_EQ(item.outcome.errorCode, 0) << item.outcome.errorMessage.toStdString();
    addCheckout(91, "2031-07-01", 1001, "0", "288", 2);
    for (const ProcedureCall& refused :
         {detail(businessDay("2031-07-01"), businessDay("2031-07-01")),
          summary(businessDay("2031-07-01"), businessDay("2031-07-01"))}) {
        EXPECT_EQ(refused.outcome.errorCode, 6);
        EXPECT_TRUE(refused.outcome.errorMessage.contains(QStringLiteral("开台单T91")))
            << refused.outcome.errorMessage.toStdString();
        EXPECT_TRUE(refused.outcome.errorMessage.contains(QStringLiteral("房费放大")));
        EXPECT_LT(refused.outcome.errorMessage.size(), 100);
        EXPECT_EQ(refused.result(0).rowCount(), 0);
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_sellmanagercommissiondetail WHERE "
                     "openbarcheckoutid = 91")
                  .toInt(),
              0);
    ownerExec(QStringLiteral("DELETE FROM kq_tbl_qmx7_openbarcommissionuserdefineitems WHERE "
                             "udfitemname = '房费放大'"));
    EXPECT_EQ(detail(businessDay("2031-07-01"), businessDay("2031-07-01")).result(0).rowCount(), 1);
}

// A value is judged as its column keeps it, rounded to four places: one that rounds up to
// 10^10 is refused as an overflow naming the checkout and what overflowed, one just below
// it is kept. The refusal was once the server's raw "numeric field overflow".
TEST_F(CommissionFigures, AValueIsJudgedAsItsColumnKeepsIt)
{
    addCheckout(93, "2031-07-05", 1001, "0", "9999999999.99", 2);
    addCheckout(94, "2031-07-06", 1001, "0", "0", 2);
    ownerExec(QStringLiteral(
        "INSERT INTO kq_tbl_openbarcheckoutdetail (openbarcheckoutid, materialid, quantity, price,"
        " money) SELECT 94, min(materialid), 1, 0, 0 FROM kq_tbl_material WHERE materialsortid = 111"));
    const QString deductionFormula =
        scalar("SELECT formula FROM kq_tbl_winecommisionset WHERE commisionsign = 99").toString();
    const struct
    {
        const char* what;
        const char* day;
        const char* itemFormula;       // of a performance item added for the case
        const char* deductionFormula;  // of the deduction set, when given
        int errorCode;
        const char* named;
    } cases[] = {
        {"an item value that rounds up to 10^10", "2031-07-05", "[RoomFee]+0.00995", nullptr, 6,
         "边界项目"},
        {"an item value that rounds to just below", "2031-07-05", "[RoomFee]+0.00994", nullptr, 0,
         ""},
        {"a deduction that rounds up to 10^10", "2031-07-06", "[RoomFee]",
         "[Money]*0+9999999999.99995", 6, "商品扣减项"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ownerExec(QStringLiteral("INSERT INTO kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                 " (udfitemname, formula) VALUES ('边界项目', $1)"),
                  {QString::fromLatin1(c.itemFormula)});
        if (c.deductionFormula)
            ownerExec(QStringLiteral(
                          "UPDATE kq_tbl_winecommisionset SET formula = $1 WHERE commisionsign = 99"),
                      {QString::fromLatin1(c.deductionFormula)});
        const QString before = commissionChecksum();
        const ProcedureCall report = detail(businessDay(c.day), businessDay(c.day));
        EXPECT_EQ(report.outcome.errorCode, c.errorCode) << report.outcome.errorMessage.toStdString();
        if (c.errorCode != 0) {
            const QString checkout = QString::fromLatin1(c.day).endsWith(u'5') ? "93" : "94";
            for (const QString& part : {QStringLiteral("开台单T") + checkout,
                                        QStringLiteral("流水号") + checkout,
                                        QString::fromUtf8(c.named)})
                EXPECT_TRUE(report.outcome.errorMessage.contains(part))
                    << report.outcome.errorMessage.toStdString();
            EXPECT_EQ(commissionChecksum(), before);
        }
        ownerExec(QStringLiteral("DELETE FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                 " WHERE udfitemname = '边界项目'"));
        ownerExec(QStringLiteral(
                      "UPDATE kq_tbl_winecommisionset SET formula = $1 WHERE commisionsign = 99"),
                  {deductionFormula});
    }
}

// A row's deduction is the sum of its sets' deductions: a sum that its column cannot keep is
// refused as an overflow naming the checkout, though each set's deduction fits. It was the
// server's raw "numeric field overflow".
TEST_F(CommissionFigures, ADeductionOfSeveralSetsIsJudgedAsTheirSum)
{
    addCheckout(97, "2031-07-07", 1001, "0", "0", 2);
    ownerExec(QStringLiteral(
        "INSERT INTO kq_tbl_openbarcheckoutdetail (openbarcheckoutid, materialid, quantity, price,"
        " money) SELECT 97, min(materialid), 1, 0, 0 FROM kq_tbl_material WHERE materialsortid = 111;"
        " INSERT INTO kq_tbl_winecommisionset (commisionsetname, formula, cformula, commisionsign)"
        " VALUES ('第二扣减', '[Money]*0+6000000000', '[金额]*0+6000000000', 1);"
        " INSERT INTO kq_tbl_winecommisionsetdetail (commisionsetid, commisionsign, winetype, materialid,"
        " materialsortid) SELECT commisionsetid, 1, 1, -1, 111 FROM kq_tbl_winecommisionset"
        " WHERE commisionsign = 1;"
        " UPDATE kq_tbl_winecommisionset SET formula = '[Money]*0+6000000000' WHERE commisionsign = 99;"
        " INSERT INTO kq_tbl_qmx7_openbarcommissionuserdefineitems (udfitemname, formula)"
        " SELECT '两项扣减', string_agg('[WineCommision_' || commisionsetid || ']*0', '+') || '+[RoomFee]'"
        "   FROM kq_tbl_winecommisionset"));
    const QString before = commissionChecksum();
    const ProcedureCall report = detail(businessDay("2031-07-07"), businessDay("2031-07-07"));
    EXPECT_EQ(report.outcome.errorCode, 6) << report.outcome.errorMessage.toStdString();
    for (const QString& part : {QStringLiteral("开台单T97"), QStringLiteral("商品扣减")})
        EXPECT_TRUE(report.outcome.errorMessage.contains(part)) << report.outcome.errorMessage.toStdString();
    EXPECT_EQ(commissionChecksum(), before);
    ownerExec(QStringLiteral(
        "DELETE FROM kq_tbl_qmx7_openbarcommissionuserdefineitems WHERE udfitemname = '两项扣减';"
        " DELETE FROM kq_tbl_winecommisionsetdetail WHERE commisionsign = 1;"
        " DELETE FROM kq_tbl_winecommisionset WHERE commisionsign = 1;"
        " UPDATE kq_tbl_winecommisionset SET formula = '[CostMoney]+[Money]*0.05' WHERE commisionsign = 99"));
}

// A setting the computation needs, broken one at a time: the validity check, the two
// reports and the approval all refuse, with a message naming what to set, and nothing
// is computed or paid meanwhile. The first case is the one that once answered 0 and
// computed the deduction as 0.
TEST_F(CommissionFigures, AMissingSettingIsARefusalNamingIt)
{
    addCheckout(95, "2031-08-01", 1001, "500", "0", 2);
    addCheckout(96, "2031-08-02", 1001, "500", "0", 2);
    queryDetail("2031-08-01");
    const struct
    {
        const char* what;
        QString breaks;
        QString mends;
        const char* named;
    } cases[] = {
        {"empty deduction formula",
         QStringLiteral("UPDATE kq_tbl_winecommisionset SET formula = '', cformula = ''"),
         QStringLiteral("UPDATE kq_tbl_winecommisionset SET formula = '[CostMoney]+[Money]*0.05'"),
         "扣减公式未设置"},
        {"deduction item without entries",
         QStringLiteral("CREATE TEMP TABLE kept AS SELECT * FROM kq_tbl_winecommisionsetdetail;"
                        " DELETE FROM kq_tbl_winecommisionsetdetail"),
         QStringLiteral("INSERT INTO kq_tbl_winecommisionsetdetail SELECT * FROM kept;"
                        " DROP TABLE kept"),
         "没有商品或类别"},
        {"a performance item naming a deduction item that is gone",
         QStringLiteral("CREATE TEMP TABLE keptset AS SELECT * FROM kq_tbl_winecommisionset;"
                        " CREATE TEMP TABLE kept AS SELECT * FROM kq_tbl_winecommisionsetdetail;"
                        " DELETE FROM kq_tbl_winecommisionset"),
         QStringLiteral("INSERT INTO kq_tbl_winecommisionset SELECT * FROM keptset;"
                        " INSERT INTO kq_tbl_winecommisionsetdetail SELECT * FROM kept;"
                        " DROP TABLE keptset, kept"),
         "酒水业绩"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ownerExec(c.breaks);
        const QString before =
            scalar("SELECT md5(string_agg(d::text, '|' ORDER BY openbarcheckoutid)) FROM "
                   "kq_tbl_sellmanagercommissiondetail d")
                .toString();
        EXPECT_NE(fieldOf(rows("select dbo.KQ_FN_QMX7_IsValidCommission() as ValidFormula "), 0,
                          "ValidFormula")
                      .toInt(),
                  0);
        const ProcedureCall refusals[] = {
            detail(businessDay("2031-08-01"), businessDay("2031-08-02")),
            summary(businessDay("2031-08-01"), businessDay("2031-08-02")),
            approve(QStringLiteral("95|")),
        };
        for (const ProcedureCall& refused : refusals) {
            EXPECT_NE(refused.outcome.errorCode, 0);
            EXPECT_TRUE(refused.outcome.errorMessage.contains(QString::fromUtf8(c.named)))
                << refused.outcome.errorMessage.toStdString();
            if (!refused.results.empty()) {
                EXPECT_EQ(refused.result(0).rowCount(), 0);
            }
        }
        EXPECT_EQ(scalar("SELECT md5(string_agg(d::text, '|' ORDER BY openbarcheckoutid)) FROM "
                         "kq_tbl_sellmanagercommissiondetail d")
                      .toString(),
                  before);
        ownerExec(c.mends);
        EXPECT_EQ(detail(businessDay("2031-08-01"), businessDay("2031-08-02")).outcome.errorCode,
                  0);
    }
}

} // namespace
} // namespace venuedb
