// Stored executable formulas: checked by the database, then evaluated over checkouts.

#include "VenueTest.h"

#include "platform/db/Error.h"

namespace venuedb {
namespace {

class Formulas : public VenueTest
{
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        if (!IsSkipped())
            ownerExec(QStringLiteral("DELETE FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"));
    }

    db::ProcedureOutcome saveItem(const QString& name, const QString& formula, int itemId = -1)
    {
        return call(QStringLiteral("KQ_HV_QMX7_SetOpenBarCommisionGroup"),
                    {{"@UDFItemID", itemId},
                     {"@UDFItemName", name},
                     {"@Formula", formula},
                     {"@CFormula", formula},
                     {"@OperatorID", 2003},
                     {"@MachineIP", "10.0.0.3"},
                     {"@AppTag", 8}})
            .outcome;
    }

    QVariant itemValue(qint64 checkout, const QString& item)
    {
        return scalar(
            QStringLiteral(
                "SELECT v.itemvalue FROM kq_tbl_sellmanagercommissionitemvalue v "
                "JOIN kq_tbl_qmx7_openbarcommissionuserdefineitems i ON i.udfitemid = v.udfitemid "
                "WHERE v.openbarcheckoutid = $1 AND i.udfitemname = $2"),
            {checkout, item});
    }
};

// The worked examples of the formula translation with A = DrinkMoney, B = RoomFee and
// C = GuestCount, over a checkout of drinks 100, room 20, 3 guests, and one whose room
// fee is 0 (a divisor of 0 gives null).
TEST_F(Formulas, WorkedExamplesEvaluateOverCheckouts)
{
    const struct
    {
        const char* formula;
        const char* value;
        const char* valueWithoutRoomFee;
    } examples[] = {
        {"[DrinkMoney]*0.05", "5", "5"},
        {"[DrinkMoney]/NULLIF([RoomFee],0)", "5", "null"},
        {"[DrinkMoney]/2", "50", "50"},
        {"([DrinkMoney]-[RoomFee])/NULLIF(([GuestCount]+1),0)", "20", "25"},
        {"[DrinkMoney]/NULLIF((([RoomFee]+1)*[GuestCount]),0)", "1.5873", "33.3333"},
        {"[DrinkMoney]/NULLIF(([RoomFee]/NULLIF(([GuestCount]+1),0)),0)", "20", "null"},
        // A divisor the stored text does not guard is guarded all the same.
        {"[DrinkMoney]/[RoomFee]", "5", "null"},
    };
    int index = 0;
    for (const auto& example : examples)
        ASSERT_EQ(
            saveItem(QStringLiteral("例%1").arg(++index), QString::fromLatin1(example.formula))
                .errorCode,
            0)
            << example.formula;
    addCheckout(21, "2031-02-01", 1001, "100", "20", 3);
    addCheckout(22, "2031-02-01", 1001, "100", "0", 3);
    queryDetail("2031-02-01");

    index = 0;
    for (const auto& example : examples) {
        SCOPED_TRACE(example.formula);
        const QString item = QStringLiteral("例%1").arg(++index);
        const QVariant withRoom = itemValue(21, item);
        const QVariant withoutRoom = itemValue(22, item);
        EXPECT_TRUE(sameNumber(withRoom, QString::fromLatin1(example.value)))
            << withRoom.toString().toStdString();
        EXPECT_TRUE(sameNumber(withoutRoom, QString::fromLatin1(example.valueWithoutRoomFee)))
            << withoutRoom.toString().toStdString();
    }
    // Performance is the sum of the items (a null item counts 0); commission at 5 %.
    const db::ResultSet row =
        rows("SELECT performancemoney, commissionrate, commissionmoney, performanceformula "
             "FROM kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = 21");
    EXPECT_TRUE(sameNumber(fieldOf(row, 0, "PerformanceMoney"), "106.59")); // 5+5+50+20+1.5873+20+5
    EXPECT_TRUE(sameNumber(fieldOf(row, 0, "CommissionMoney"), "5.33"));
    EXPECT_TRUE(fieldOf(row, 0, "PerformanceFormula").toString().contains("例3=[DrinkMoney]/2"));
}

TEST_F(Formulas, FormulasOutsideTheGrammarAreRefusedAndNeverRun)
{
    ASSERT_EQ(saveItem(QStringLiteral("酒水业绩"), QStringLiteral("[DrinkMoney]*0.1")).errorCode,
              0);
    const int itemId =
        scalar("SELECT udfitemid FROM kq_tbl_qmx7_openbarcommissionuserdefineitems").toInt();
    const char* const refused[] = {
        "[DrinkMoney]);DELETE FROM kq_tbl_dept;--",
        "[DrinkMoney]+(SELECT 1)",
        "abs([RoomFee])",
        "[NoSuchField]*2",
        "[drinkmoney ]",
        "[RoomFee] [DrinkMoney]",
        "[RoomFee]*",
        "*[RoomFee]",
        "([RoomFee]+1",
        "[RoomFee]+1)",
        "NULLIF([RoomFee],1)",
        "NULLIF([RoomFee])",
        "1..2",
        "1.2.3",
        ".5",
        "-[RoomFee]",
        // A number larger than the columns that keep item values.
        "[RoomFee]*99999999999999",
        "[RoomFee]*10000000000",
        "[Money]*2", // a field of a line, not of a checkout
        "",
    };
    for (const char* formula : refused) {
        SCOPED_TRACE(formula);
        const db::ProcedureOutcome outcome =
            saveItem(QStringLiteral("酒水业绩"), QString::fromUtf8(formula), itemId);
        EXPECT_NE(outcome.errorCode, 0);
        EXPECT_FALSE(outcome.errorMessage.isEmpty());
        EXPECT_EQ(
            scalar("SELECT formula FROM kq_tbl_qmx7_openbarcommissionuserdefineitems").toString(),
            "[DrinkMoney]*0.1");
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_dept").toInt(), 3);
    EXPECT_NE(saveItem(QStringLiteral("  "), QStringLiteral("[RoomFee]")).errorCode, 0)
        << "an empty name";
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_qmx7_openbarcommissionuserdefineitems").toInt(),
              1);

    // Whoever writes a formula directly is refused as well: the deduction dialog's UPDATE.
    const QString before =
        scalar("SELECT formula FROM kq_tbl_winecommisionset WHERE commisionsign = 99").toString();
    EXPECT_THROW(
        exec(QStringLiteral("UPDATE KQ_TBL_WineCommisionSet SET Formula = $1, CFormula = $2, "
                            "UpdateDateTime = GETDATE() WHERE CommisionSign = 99"),
             {QStringLiteral("[CostMoney]+pg_sleep(1)"), QStringLiteral("x")}),
        db::Error);
    EXPECT_EQ(
        scalar("SELECT formula FROM kq_tbl_winecommisionset WHERE commisionsign = 99").toString(),
        before);
}

// What the grammar accepts at its edges, and a text too long to show: refused at once
// with its length, however long it is.
TEST_F(Formulas, NumbersEndingInTheirPointAndTheLengthLimit)
{
    const struct
    {
        QString formula;
        bool accepted;
        const char* message; // a part of the refusal
    } cases[] = {
        {QStringLiteral("12."), true, ""},
        {QStringLiteral("[RoomFee]*12.+1"), true, ""},
        {QStringLiteral("[RoomFee]*9999999999"), true, ""},
        {QStringLiteral("[RoomFee]*0000000000001.5"), true, ""},
        {QStringLiteral("[RoomFee]+").repeated(363) + QStringLiteral("1"), true, ""},
        // 4000 characters, the most there may be, and 4001.
        {QStringLiteral("[RoomFee]+").repeated(399) + QStringLiteral("12345.6789"), true, ""},
        {QStringLiteral("[RoomFee]+").repeated(400) + QStringLiteral("1"), false, "最多4000个字符"},
        {QStringLiteral("1|").repeated(5'000'000), false, "当前10000000个字符"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.left(40).toStdString());
        const db::ResultSet result =
            rows(QStringLiteral("SELECT sqlexpr, errormessage FROM kq_fn_qmx7_translateformula($1, "
                                "'checkout')"),
                 {c.formula});
        EXPECT_EQ(!result.rows.first().at(0).isNull(), c.accepted);
        const QString message = result.rows.first().at(1).toString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        EXPECT_LT(message.size(), 100);
    }
    // "12." is the number 12.
    ASSERT_EQ(saveItem(QStringLiteral("整数"), QStringLiteral("[GuestCount]*12.")).errorCode, 0);
    addCheckout(41, "2031-02-03", 1001, "0", "0", 3);
    queryDetail("2031-02-03");
    EXPECT_TRUE(sameNumber(itemValue(41, QStringLiteral("整数")), "36"));
}

// An item name of a megabyte is answered with a message of a line.
TEST_F(Formulas, ItemLookupsAnswerAnyNameWithAShortMessage)
{
    const QString name = QStringLiteral("酒").repeated(1'000'000);
    for (const char* lookup :
         {"KQ_HV_QMX7_GetOpenCheckOutCommisionBaseItem", "KQ_HV_GetWineCommisionBaseItem"}) {
        SCOPED_TRACE(lookup);
        const ProcedureCall answer = call(QString::fromLatin1(lookup), {{"@ItemName", name}});
        EXPECT_NE(answer.outcome.errorCode, 0);
        EXPECT_LT(answer.outcome.errorMessage.size(), 100);
        EXPECT_EQ(answer.output(u"@ItemField").toString(), QString());
    }
}

TEST_F(Formulas, DeductionCoversProductsAndWholeCategorySubtrees)
{
    const int setId =
        scalar("SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99")
            .toInt();
    ASSERT_EQ(
        saveItem(QStringLiteral("扣减"), QStringLiteral("[WineCommision_%1]").arg(setId)).errorCode,
        0);
    exec(QStringLiteral("UPDATE KQ_TBL_WineCommisionSet SET Formula = $1, CFormula = $2 WHERE "
                        "CommisionSign = 99"),
         {QStringLiteral("[CostMoney]+[Quantity]*10"),
          QStringLiteral("[成本金额] + [数量] *  10 ")});
    // The set holds the category 洋酒 (11) and the imported beers by the dozen.
    const int whisky =
        scalar("SELECT min(materialid) FROM kq_tbl_material WHERE materialsortid = 111").toInt();
    const int vodka =
        scalar("SELECT min(materialid) FROM kq_tbl_material WHERE materialsortid = 113").toInt();
    const int beer = scalar("SELECT min(materialid) FROM kq_tbl_winecommisionsetdetail WHERE "
                            "winetype = 0 AND materialid > 0")
                         .toInt();
    const int juice =
        scalar("SELECT min(materialid) FROM kq_tbl_material WHERE materialsortid = 141").toInt();
    addCheckout(31, "2031-02-02", 1001, "0", "0", 2);
    addLine(31, whisky, 2);
    addLine(31, vodka, 1);
    addLine(31, beer, 1);
    addLine(31, juice, 3);
    addCheckout(32, "2031-02-02", 1001, "0", "0", 2);
    addLine(32, juice, 1);
    queryDetail("2031-02-02");

    const QVariant expected = scalar(
        QStringLiteral("SELECT sum(costmoney + quantity * 10) FROM kq_tbl_openbarcheckoutdetail "
                       "WHERE openbarcheckoutid = 31 AND materialid IN ($1, $2, $3)"),
        {whisky, vodka, beer});
    EXPECT_TRUE(sameNumber(itemValue(31, QStringLiteral("扣减")), expected.toString()));
    EXPECT_TRUE(sameNumber(itemValue(32, QStringLiteral("扣减")), "0"));
    EXPECT_EQ(scalar("SELECT deductformula FROM kq_tbl_sellmanagercommissiondetail WHERE "
                     "openbarcheckoutid = 31")
                  .toString(),
              QStringLiteral("WineCommision_%1=[CostMoney]+[Quantity]*10").arg(setId));
}

TEST_F(Formulas, ValidityCheckNamesAMissingDeductionFormulaOrProducts)
{
    const QString check =
        QStringLiteral("select dbo.KQ_FN_QMX7_IsValidCommission() as ValidFormula ");
    const int setId =
        scalar("SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99")
            .toInt();
    EXPECT_EQ(fieldOf(rows(check), 0, "ValidFormula").toInt(), 0) << "no items at all";
    ASSERT_EQ(saveItem(QStringLiteral("酒水业绩"),
                       QStringLiteral("[DrinkMoney]-[WineCommision_%1]").arg(setId))
                  .errorCode,
              0);
    EXPECT_EQ(fieldOf(rows(check), 0, "ValidFormula").toInt(), 0);
    exec(QStringLiteral(
        "UPDATE KQ_TBL_WineCommisionSet SET Formula = '', CFormula = '' WHERE CommisionSign = 99"));
    EXPECT_NE(fieldOf(rows(check), 0, "ValidFormula").toInt(), 0);
    exec(QStringLiteral(
        "UPDATE KQ_TBL_WineCommisionSet SET Formula = '[CostMoney]' WHERE CommisionSign = 99"));
    ownerExec(QStringLiteral("DELETE FROM kq_tbl_winecommisionsetdetail"));
    EXPECT_NE(fieldOf(rows(check), 0, "ValidFormula").toInt(), 0);
}

} // namespace
} // namespace venuedb
