// Translation with a real lookup procedure on the suite's database: the worked
// formulas, unknown items, and all lookups of one translation in one round trip.
#include "FormulaEditorFixture.h"
#include "FormulaLookupFixture.h"
#include "support/TestDatabase.h"

#include "formula/FormulaItemProcedureLookup.h"
#include "platform/db/Connection.h"

namespace {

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
        formulafixture::createLookupProcedure(connection);
        procedureLookup = std::make_unique<FormulaItemProcedureLookup>(
            connection, formulafixture::LookupProcedure);
        FormulaEditorServices s = services();
        s.itemLookup = procedureLookup.get();
        editor = std::make_unique<TFormulaTokenEditor>(tokens, states, s);
    }
};

TEST_F(FormulaItemLookupTest, TranslatesTheWorkedFormulas)
{
    REQUIRE_TEST_DATABASE();
    const std::vector<std::pair<const char*, const char*>> formulas = {
        {"[A] * 0 . 0 5", "[FA]*0.05"},
        {"[A] / [B]", "[FA]/NULLIF([FB],0)"},
        {"[A] / 2", "[FA]/2"},
        {"( [A] - [B] ) / ( [C] + 1 )", "([FA]-[FB])/NULLIF(([FC]+1),0)"},
        {"[A] / ( ( [B] + 1 ) * [C] )", "[FA]/NULLIF((([FB]+1)*[FC]),0)"},
        {"[A] / ( [B] / ( [C] + 1 ) )", "[FA]/NULLIF(([FB]/NULLIF(([FC]+1),0)),0)"},
        {"[开台金额] * 0 . 1", "[OpenMoney]*0.1"}};
    for (const auto& [keys, executable] : formulas) {
        editor->ClearTargetButtons();
        press(QString::fromUtf8(keys));
        ASSERT_TRUE(editor->CheckFormula()) << keys << u8(messages.join(u'|'));
        ASSERT_TRUE(editor->TranslateFormula()) << keys << u8(messages.join(u'|'));
        EXPECT_EQ(u8(editor->executableText()), executable) << keys;
    }
}

TEST_F(FormulaItemLookupTest, AnUnknownItemStopsTheSaveNamingIt)
{
    REQUIRE_TEST_DATABASE();
    press("[A] + [不存在的项]");
    ASSERT_TRUE(editor->CheckFormula());
    EXPECT_FALSE(editor->TranslateFormula());
    EXPECT_EQ(u8(messages), u8(QStringList{"计算项[不存在的项]不存在，请重新选择！"}));
}

TEST_F(FormulaItemLookupTest, OneTranslationIsOneRoundTrip)
{
    REQUIRE_TEST_DATABASE();
    procedureLookup->lookupFields({"A"}); // reads and keeps the argument list
    connection.resetRoundTrips();
    const std::optional<QString> executable =
        editor->GetEnDefineFormula("[A] + [B] * [C] / [A] - [开台金额]");
    ASSERT_TRUE(executable.has_value());
    EXPECT_EQ(u8(*executable), "[FA]+[FB]*[FC]/NULLIF([FA],0)-[OpenMoney]");
    EXPECT_EQ(connection.roundTrips(), 1);
}

TEST_F(FormulaItemLookupTest, GivesWhatOneCallPerNameGives)
{
    REQUIRE_TEST_DATABASE();
    const QStringList names = {"C", "nobody", "A", "开台金额", ""};
    QStringList oneByOne;
    for (const QString& name : names) {
        const QVector<db::ResultSet> result =
            connection.run("CALL KQ_HV_Test_GetFormulaItemField($1::varchar, $2::varchar, -1, '')",
                           {name, QString()});
        oneByOne << result.first().rows.first().first().toString();
    }
    EXPECT_EQ(u8(procedureLookup->lookupFields(names)), u8(oneByOne));
    EXPECT_EQ(u8(oneByOne), u8(QStringList{"FC", "", "FA", "OpenMoney", ""}));
}

TEST_F(FormulaItemLookupTest, AFailingLookupIsThrown)
{
    REQUIRE_TEST_DATABASE();
    EXPECT_THROW(editor->GetEnDefineFormula("[A] + [boom]"), db::Error);
    EXPECT_THROW(FormulaItemProcedureLookup(connection, "KQ_HV_NoSuchLookup").lookupFields({"A"}),
                 db::Error);
    // The connection still serves the next translation.
    EXPECT_EQ(u8(editor->GetEnDefineFormula("[B]").value_or("failed")), "[FB]");
}

} // namespace
