/*
 * Feeds strings to the db::sql helpers and compares the text that comes back, without a database
 * connection. A table of T-SQL inputs drives the adapter through one loop, while parameter
 * numbering, call parsing and quoting each have a test with inputs chosen to mislead a plain text
 * search. The quoting test also changes the default locale of the whole process, so it has to put
 * the old one back before it ends.
 */
#include "platform/db/Sql.h"
#include "platform/db/Error.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The match is exact, so blanks at the end and doubled blanks count. A case whose two texts are
// equal pins a form the adapter must leave alone, such as TOP 10 PERCENT, which is no row count
// that LIMIT could take.
struct AdapterCase
{
    const char* text;
    const char* expected;
};

// The module's own texts, and the places where the adapter must keep its hands off.
const AdapterCase adapterCases[] = {
    {"EXEC KQ_HV_CheckTran", "CALL KQ_HV_CheckTran()"},
    {"exec KQ_HV_GetDept ", "CALL KQ_HV_GetDept() "},
    {"EXEC KQ_HV_GetMaterialSort 1, -1, 1, 0, 1 ", "CALL KQ_HV_GetMaterialSort(1, -1, 1, 0, 1) "},
    {"exec KQ_HV_GetWineCommisionDetail 5,99", "CALL KQ_HV_GetWineCommisionDetail(5,99)"},
    {"EXEC KQ_HV_SetWineCommisionGroup -1, '商品扣减项', 0, 0, '销售经理业绩', '', '', "
     "'10.0.0.5',8,-1,NULL,NULL,99",
     "CALL KQ_HV_SetWineCommisionGroup(-1, '商品扣减项', 0, 0, '销售经理业绩', '', '', "
     "'10.0.0.5',8,-1,NULL,NULL,99)"},
    {"EXECUTE dbo.KQ_HV_X 'a;b'; exec KQ_HV_Y", "CALL dbo.KQ_HV_X('a;b'); CALL KQ_HV_Y()"},
    {"EXEC KQ_HV_X 1 -- trailing note", "CALL KQ_HV_X(1) -- trailing note"},
    {"SELECT top 1 'WineCommision_' + CAST(CommisionSetID as varchar) FROM KQ_TBL_WineCommisionSet "
     "WHERE "
     "CommisionSign = 99",
     "SELECT 'WineCommision_' + CAST(CommisionSetID as varchar) FROM KQ_TBL_WineCommisionSet WHERE "
     "CommisionSign = 99 LIMIT 1"},
    {"SELECT TOP (5) a FROM t ORDER BY a /* last */ ",
     "SELECT a FROM t ORDER BY a LIMIT 5 /* last */ "},
    {"SELECT x FROM t WHERE y IN (SELECT TOP 1 y FROM u) AND z = 1",
     "SELECT x FROM t WHERE y IN (SELECT y FROM u LIMIT 1) AND z = 1"},
    {"SELECT DISTINCT TOP 3 a FROM t", "SELECT DISTINCT a FROM t LIMIT 3"},
    {"SELECT TOP 10 PERCENT a FROM t", "SELECT TOP 10 PERCENT a FROM t"},
    {"SELECT name EXISTSPRO FROM SYSOBJECTS WHERE name = N'KQ_HV_PointInfo'",
     "SELECT name EXISTSPRO FROM SYSOBJECTS WHERE name = 'KQ_HV_PointInfo'"},
    {"SELECT n'x', N'it''s', 'N''y'", "SELECT 'x', 'it''s', 'N''y'"},
    // Quoted texts, quoted names, comments and dollar quotes stay byte for byte.
    {"SELECT 'EXEC p 1', 'select top 1 x', \"top\" FROM t",
     "SELECT 'EXEC p 1', 'select top 1 x', \"top\" FROM t"},
    {"-- EXEC p\nSELECT 1 /* SELECT TOP 2 N'a' */", "-- EXEC p\nSELECT 1 /* SELECT TOP 2 N'a' */"},
    {"SELECT $$EXEC p N'x'$$, $q$top 1$q$", "SELECT $$EXEC p N'x'$$, $q$top 1$q$"},
    {"SELECT E'\\' EXEC N''', 'EXEC'", "SELECT E'\\' EXEC N''', 'EXEC'"},
    // Functions and the rest go through as they are.
    {"SELECT dbo.KQ_FN_CheckFunc('key',5) Used ", "SELECT dbo.KQ_FN_CheckFunc('key',5) Used "},
    {"SELECT * FROM dbo.KQ_FN_GetItems() ORDER BY ItemSign",
     "SELECT * FROM dbo.KQ_FN_GetItems() ORDER BY ItemSign"},
    {" UPDATE t  SET a = 1.5 WHERE id = 3", " UPDATE t  SET a = 1.5 WHERE id = 3"},
    {"SELECT top, exec FROM t", "SELECT top, exec FROM t"},
};

// TOP n becomes a LIMIT at the end of its own SELECT: inside the closing parenthesis of a
// subquery, after ORDER BY, and ahead of a trailing comment.
TEST(SqlAdapter, RewritesOnlyTheTsqlForms)
{
    for (const AdapterCase& c : adapterCases) {
        // Comparing a std::string with a const char* compares contents, not addresses, and both
        // sides are UTF-8.
        EXPECT_EQ(db::sql::adaptTsql(QString::fromUtf8(c.text)).toStdString(), c.expected)
            << c.text;
    }
}

TEST(SqlNamedParameters, NumbersNamesOutsideQuotesAndCasts)
{
    const db::sql::NumberedParameters numbered = db::sql::numberNamedParameters(
        QStringLiteral("UPDATE t SET a = :Formula, b = :cformula::text, c = ':x' WHERE id = :id "
                       "AND k = :FORMULA"));
    // The name lookup ignores case, so :FORMULA reuses $1 from :Formula. The ::text cast and the
    // quoted ':x' take no number, which leaves $3 for :id.
    EXPECT_EQ(
        numbered.sql,
        QStringLiteral("UPDATE t SET a = $1, b = $2::text, c = ':x' WHERE id = $3 AND k = $1"));
    // Names keep their first spelling and stand in number order: the entry at index 2, id, belongs
    // to $3.
    EXPECT_EQ(numbered.names, (QStringList{"Formula", "cformula", "id"}));
}

TEST(SqlParseCall, FindsNameAndClosingParenthesis)
{
    // The quoted '(' and the nested f(2) would both mislead a search that merely counts or looks
    // for the first parenthesis.
    const QString text = QStringLiteral("CALL \"dbo\".kq_x(1, '(', f(2)) ;");
    const auto call = db::sql::parseCall(text);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->procedureName, QStringLiteral("dbo.kq_x"));
    // The position is an index into the text as passed in. The search finds the outer parenthesis
    // because the one closing f(2) is followed by another, not by a blank.
    EXPECT_EQ(call->closingParenthesis, text.indexOf(QStringLiteral(") ;")));
    EXPECT_TRUE(call->hasArguments);
    EXPECT_FALSE(db::sql::parseCall(QStringLiteral("CALL p()"))->hasArguments);
    EXPECT_FALSE(db::sql::parseCall(QStringLiteral("SELECT 1")).has_value());
    EXPECT_FALSE(db::sql::parseCall(QStringLiteral("CALL p(); CALL q()")).has_value());
}

TEST(SqlQuoting, DoublesQuotesAndWritesCLocaleNumbers)
{
    EXPECT_EQ(db::sql::quoteText(QStringLiteral("O'Brien's \\ 酒")),
              QStringLiteral("'O''Brien''s \\ 酒'"));
    // A null QString becomes an empty literal, not the SQL keyword NULL.
    EXPECT_EQ(db::sql::quoteText(QString()), QStringLiteral("''"));
    // PostgreSQL text cannot hold a NUL character, so the quoting throws instead of passing it on.
    EXPECT_THROW(db::sql::quoteText(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("'; DROP")),
                 db::Error);
    EXPECT_EQ(db::sql::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));

    const QLocale previous;
    // German writes 1.234.567,25, and a decimal comma would split one SQL argument into two.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(db::sql::number(1234567.25), QStringLiteral("1234567.25"));
    // The double sum is 0.30000000000000004; the expected text shows that such rounding noise is
    // dropped.
    EXPECT_EQ(db::sql::number(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(db::sql::number(-12.5), QStringLiteral("-12.5"));
    // This value lies beyond 2^53, so a detour through double would change its last digits to 680.
    EXPECT_EQ(db::sql::number(123456789012345678LL), QStringLiteral("123456789012345678"));
    QLocale::setDefault(previous);
    EXPECT_THROW(db::sql::number(std::numeric_limits<double>::quiet_NaN()), db::Error);
}

} // namespace
