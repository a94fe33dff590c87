#include "platform/db/Connection.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::TestDatabase::available())
            GTEST_SKIP() << "no test cluster: run the suite through ./run test";
        connection.open(testsupport::suiteDatabase().connectionString());
    }

    db::Connection connection;
};

TEST_F(ConnectionTest, QueryGivesTypedValuesAndKeepsNullsAndChinese)
{
    db::Query query(&connection);
    query.setSql(
        QStringLiteral("SELECT 1 AS i, 5000000000::int8 AS big, 12.50::numeric(10,2) AS money, "
                       "0.25::float8 AS ratio, '酒水 ''提成'''::varchar AS name, true AS flag, "
                       "DATE '2026-03-01' AS day, TIMESTAMP '2026-03-01 22:15:30.25' AS at, "
                       "NULL::int AS nothing, ''::text AS blank, :text AS echoed, :n AS n"));
    query.bindValue(QStringLiteral(":text"), QStringLiteral("销售经理 'O''Neil'"));
    query.bindValue(QStringLiteral("N"), QVariant());
    query.open();
    ASSERT_EQ(query.rowCount(), 1);
    EXPECT_EQ(query.fieldValue(u"I").metaType().id(), QMetaType::Int);
    EXPECT_EQ(query.fieldValue(u"Big").toLongLong(), 5000000000LL);
    EXPECT_EQ(query.fieldValue(u"MONEY").value<db::Decimal>(), *db::Decimal::parse(u"12.50"));
    EXPECT_EQ(query.fieldValue(u"ratio").toDouble(), 0.25);
    EXPECT_EQ(query.fieldValue(u"name").toString(), QStringLiteral("酒水 '提成'"));
    EXPECT_EQ(query.fieldValue(u"flag").metaType().id(), QMetaType::Bool);
    EXPECT_EQ(query.fieldValue(u"day").toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(query.fieldValue(u"at").toDateTime(),
              QDateTime(QDate(2026, 3, 1), QTime(22, 15, 30, 250)));
    EXPECT_FALSE(query.fieldValue(u"nothing").isValid());
    EXPECT_TRUE(query.fieldValue(u"blank").isValid());
    EXPECT_EQ(query.fieldValue(u"echoed").toString(), QStringLiteral("销售经理 'O''Neil'"));
    EXPECT_FALSE(query.fieldValue(u"n").isValid());
}

} // namespace
