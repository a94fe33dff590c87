// Translation with the venue's lookup procedures on the suite's database: the worked
// formulas accepted by the database's own parser, unknown items, and all lookups of
// one translation in one round trip.
#include "FormulaEditorFixture.h"
#include "FormulaLookupFixture.h"
#include "support/TestDatabase.h"

#include "formula/FormulaItemProcedureLookup.h"
#include "platform/db/Connection.h"

namespace {

const QString PerformanceItemLookup = QStringLiteral("KQ_HV_QMX7_GetOpenCheckOutCommisionBaseItem");
const QString DeductionItemLookup = QStringLiteral("KQ_HV_GetWineCommisionBaseItem");

// An editor whose items are resolved by the venue's lookup procedure of the
// performance items (or another one named), on the suite's own database.
class FormulaItemLookupTest : public FormulaEditorTest
{
protected:
    db::Connection connection;
    std::unique_ptr<FormulaItemProcedureLookup> procedureLookup;

    void SetUp() override
    {
        FormulaEditorTest::SetUp();
        if (!testsupport::TestDatabase::available())
            return;
        connection.open(testsupport::suiteDatabase().connectionString());
        useLookup(PerformanceItemLookup);
    }

    void useLookup(const QString& procedure)
    {
        procedureLookup = std::make_unique<FormulaItemProcedureLookup>(connection, procedure);
        FormulaEditorServices s = services();
        s.itemLookup = procedureLookup.get();
        editor = std::make_unique<TFormulaTokenEditor>(tokens, states, s);
    }

    // The database's own parser of executable formulas: null when it accepts one.
    QString databaseVerdict(const QString& executable, const char* scope)
    {
        const QVector<db::ResultSet> result = connection.run(
            "SELECT kq_fn_qmx7_formulaerror($1, $2)", {executable, QString::fromUtf8(scope)});
        const QVariant verdict = result.first().rows.first().first();
        return verdict.isNull() ? QString() : verdict.toString();
    }
};

// The worked formulas with A, B and C as the venue's items 消费金额, 实收金额 and 房费.
TEST_F(FormulaItemLookupTest, TranslatesTheWorkedFormulasForTheDatabase)
{
    REQUIRE_TEST_DATABASE();
    const std::vector<std::pair<const char*, const char*>> formulas = {
        {"[消费金额] * 0 . 0 5", "[ConsumeMoney]*0.05"},
        {"[消费金额] / [实收金额]", "[ConsumeMoney]/NULLIF([ReceivedMoney],0)"},
        {"[消费金额] / 2", "[ConsumeMoney]/2"},
        {"( [消费金额] - [实收金额] ) / ( [房费] + 1 )",
         "([ConsumeMoney]-[ReceivedMoney])/NULLIF(([RoomFee]+1),0)"},
        {"[消费金额] / ( ( [实收金额] + 1 ) * [房费] )",
         "[ConsumeMoney]/NULLIF((([ReceivedMoney]+1)*[RoomFee]),0)"},
        {"[消费金额] / ( [实收金额] / ( [房费] + 1 ) )",
         "[ConsumeMoney]/NULLIF(([ReceivedMoney]/NULLIF(([RoomFee]+1),0)),0)"}};
    for (const auto& [keys, executable] : formulas) {
        editor->ClearTargetButtons();
        press(QString::fromUtf8(keys));
        ASSERT_TRUE(editor->CheckFormula()) << keys << u8(messages.join(u'|'));
        ASSERT_TRUE(editor->TranslateFormula()) << keys << u8(messages.join(u'|'));
        EXPECT_EQ(u8(editor->executableText()), executable) << keys;
        EXPECT_EQ(u8(databaseVerdict(editor->executableText(), "checkout")), "") << keys;
    }
}

TEST_F(FormulaItemLookupTest, TheDeductionFormHasItsOwnItems)
{
    REQUIRE_TEST_DATABASE();
    useLookup(DeductionItemLookup);
    press("[金额] * 0 . 1 - [成本金额] / [数量]");
    ASSERT_TRUE(editor->CheckFormula());
    ASSERT_TRUE(editor->TranslateFormula()) << u8(messages.join(u'|'));
    EXPECT_EQ(u8(editor->executableText()), "[Money]*0.1-[CostMoney]/NULLIF([Quantity],0)");
    EXPECT_EQ(u8(databaseVerdict(editor->executableText(), "line")), "");
}

TEST_F(FormulaItemLookupTest, AnUnknownItemStopsTheSaveNamingIt)
{
    REQUIRE_TEST_DATABASE();
    press("[消费金额] + [数量]"); // an item of the deduction form only
    ASSERT_TRUE(editor->CheckFormula());
    EXPECT_FALSE(editor->TranslateFormula());
    EXPECT_EQ(u8(messages), u8(QStringList{"计算项[数量]不存在，请重新选择！"}));
    EXPECT_EQ(u8(editor->executableText()), "");
}

TEST_F(FormulaItemLookupTest, OneTranslationIsOneRoundTrip)
{
    REQUIRE_TEST_DATABASE();
    procedureLookup->lookupFields({"房费"}); // reads and keeps the argument list
    connection.resetRoundTrips();
    const std::optional<QString> executable =
        editor->GetEnDefineFormula("[消费金额] + [实收金额] * [房费] / [消费金额] - [人数]");
    ASSERT_TRUE(executable.has_value());
    EXPECT_EQ(u8(*executable),
              "[ConsumeMoney]+[ReceivedMoney]*[RoomFee]/NULLIF([ConsumeMoney],0)-[GuestCount]");
    EXPECT_EQ(connection.roundTrips(), 1);
}

TEST_F(FormulaItemLookupTest, GivesWhatOneCallPerNameGives)
{
    REQUIRE_TEST_DATABASE();
    const QStringList names = {"房费", "nobody", "消费金额", "", "人数"};
    QStringList oneByOne;
    for (const QString& name : names) {
        const QVector<db::ResultSet> result = connection.run(
            "CALL KQ_HV_QMX7_GetOpenCheckOutCommisionBaseItem($1::text, NULL)", {name});
        oneByOne << result.first().rows.first().first().toString();
    }
    EXPECT_EQ(u8(procedureLookup->lookupFields(names)), u8(oneByOne));
    EXPECT_EQ(u8(oneByOne), u8(QStringList{"RoomFee", "", "ConsumeMoney", "", "GuestCount"}));
}

TEST_F(FormulaItemLookupTest, AFailingLookupIsThrown)
{
    REQUIRE_TEST_DATABASE();
    formulafixture::createLookupProcedure(testsupport::suiteDatabase()); // raises for the name "boom"
    useLookup(formulafixture::LookupProcedure);
    EXPECT_THROW(editor->GetEnDefineFormula("[A] + [boom]"), db::Error);
    EXPECT_THROW(FormulaItemProcedureLookup(connection, "KQ_HV_NoSuchLookup").lookupFields({"A"}),
                 db::Error);
    // The connection still serves the next translation.
    EXPECT_EQ(u8(editor->GetEnDefineFormula("[B]").value_or("failed")), "[FB]");
}

} // namespace
