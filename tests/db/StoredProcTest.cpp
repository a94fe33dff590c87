/*
 * Runs db::StoredProc and db::Query against procedures created on a real server. A call goes
 * through fixed steps: name the procedure, refresh its parameter list, set values, open or
 * execute, then read result sets and output values. Some tests reset the connection's round-trip
 * counter just before the part they measure, so any statement added after the reset changes the
 * expected number.
 */
#include "platform/db/StoredProc.h"
#include "platform/db/Connection.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// A procedure with the venue's shape: inputs, in-out and output parameters, the error
// triple, and two result cursors declared last.
const char* const fixture[] = {R"(
CREATE TABLE IF NOT EXISTS kq_tbl_testitem (itemid integer PRIMARY KEY, itemname varchar(40), price numeric(12,2)))",
                               R"(
INSERT INTO kq_tbl_testitem VALUES (1, '青岛啤酒', 12.50), (2, '芝华士 12年', 388.00), (3, NULL, 0.10)
  ON CONFLICT DO NOTHING)",
                               R"(
CREATE OR REPLACE PROCEDURE KQ_HV_TestItems(
    deptid integer, INOUT total numeric, OUT itemcount integer,
    INOUT errorcode integer, INOUT errormessage varchar, INOUT exceptmessage varchar,
    INOUT items refcursor DEFAULT NULL, INOUT summary refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  OPEN items FOR SELECT itemid AS "ItemID", itemname AS "ItemName", price FROM kq_tbl_testitem
    WHERE deptid >= 0 ORDER BY itemid;
  OPEN summary FOR SELECT count(*)::integer AS "ItemCount" FROM kq_tbl_testitem WHERE deptid >= 0;
  IF deptid < 0 THEN
    errorcode := 2; errormessage := '部门不存在'; exceptmessage := 'dept ' || deptid;
    RETURN;
  END IF;
  SELECT count(*), coalesce(total, 0) + sum(price) INTO itemcount, total FROM kq_tbl_testitem;
  errorcode := 0;
END $$)",
                               R"(
CREATE OR REPLACE PROCEDURE KQ_HV_TestFails(INOUT rows refcursor DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
  OPEN rows FOR SELECT 1;
  RAISE EXCEPTION '提成设置被锁定';
END $$)"};

// The fixture statements run again before each test, on a database that may already hold their
// objects. That is why they use IF NOT EXISTS, ON CONFLICT DO NOTHING and CREATE OR REPLACE; a
// statement added there must be repeatable too.
class StoredProcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so nothing below
        // touches a connection that was never opened.
        if (!testsupport::TestDatabase::available())
            GTEST_SKIP() << "no test cluster: run the suite through ./run test";
        // This suite creates objects of its own, which only the owner may.
        connection.open(testsupport::suiteDatabase().ownerConnectionString());
        // The array order matters: the table has to exist before rows go into it.
        for (const char* statement : fixture)
            connection.run(QString::fromUtf8(statement));
    }

    // Closing first lets one proc be prepared again while it still holds the results of an earlier
    // call. The list is refreshed before values are set, since the values belong to its
    // parameters. ItemCount gets no value because it is output alone.
    void prepareItemsCall(db::StoredProc& proc, int deptId)
    {
        proc.close();
        proc.setProcedureName(QStringLiteral("KQ_HV_TestItems"));
        proc.refreshParameters();
        proc.setParameter(u"@DeptID", deptId);
        proc.setParameter(u"@Total", QVariant::fromValue(*db::Decimal::parse(u"1000.05")));
        db::prepareErrorParameters(proc);
    }

    // Procs and queries are locals of the test bodies, so they are destroyed before the connection
    // they point to.
    db::Connection connection;
};

TEST_F(StoredProcTest, ReadsInOutAndOutputParametersAndTwoResultSets)
{
    db::StoredProc proc(&connection);
    prepareItemsCall(proc, 1);

    QStringList names;
    for (const db::ProcedureParameter& parameter : proc.parameters())
        names.append(parameter.name);
    // The two refcursor parameters are missing from the list on purpose: they reach the caller as
    // result sets. Names come in the server's lower case with an @ in front, yet are found in any
    // case, as @DeptID shows.
    EXPECT_EQ(names, (QStringList{"@deptid", "@total", "@itemcount", "@errorcode", "@errormessage",
                                  "@exceptmessage"}));
    EXPECT_EQ(proc.parameters().at(0).direction, db::ParamDirection::Input);
    EXPECT_EQ(proc.parameters().at(1).direction, db::ParamDirection::InputOutput);
    EXPECT_EQ(proc.parameters().at(2).direction, db::ParamDirection::Output);

    proc.open();
    ASSERT_EQ(proc.rowCount(), 3);
    EXPECT_EQ(proc.fieldValue(u"itemid").toInt(), 1);
    EXPECT_EQ(proc.fieldText(u"ITEMNAME"), QStringLiteral("青岛啤酒"));
    // Item 3 has a NULL name, which reads as an invalid QVariant and not as an empty text.
    EXPECT_FALSE(proc.value(2, proc.requireField(u"ItemName")).isValid());
    // Opening loads the first cursor into the proc itself; the summary cursor waits to be fetched
    // into a data set of its own.
    EXPECT_EQ(proc.pendingResultSets(), 1);
    db::DataSet summary;
    proc.nextResultSet(summary);
    EXPECT_EQ(summary.fieldValue(u"itemcount").toInt(), 3);
    EXPECT_EQ(proc.pendingResultSets(), 0);
    EXPECT_THROW(proc.nextResultSet(summary), db::Error);

    // The in-out total starts at 1000.05 and the three prices add 12.50 + 388.00 + 0.10 = 400.60,
    // giving 1400.65.
    EXPECT_EQ(proc.parameterValue(u"@Total").value<db::Decimal>(), *db::Decimal::parse(u"1400.65"));
    EXPECT_EQ(proc.parameterValue(u"@ItemCount").toInt(), 3);
    EXPECT_FALSE(db::readOutcome(proc).failed());
}

TEST_F(StoredProcTest, ErrorHelperReadsTheProceduresOutcome)
{
    db::StoredProc proc(&connection);
    // A negative department takes the procedure's early return, which sets code 2 and builds the
    // text from 'dept ' and -7.
    prepareItemsCall(proc, -7);
    proc.execute();
    const db::ProcedureOutcome outcome = db::readOutcome(proc);
    EXPECT_TRUE(outcome.failed());
    EXPECT_EQ(outcome.errorCode, 2);
    EXPECT_EQ(outcome.errorMessage, QStringLiteral("部门不存在"));
    EXPECT_EQ(outcome.exceptMessage, QStringLiteral("dept -7"));
}

TEST_F(StoredProcTest, SecondCallReusesTheParameterList)
{
    db::StoredProc proc(&connection);
    // SetUp has already sent the fixture statements over this connection, so the count has to
    // start afresh here.
    connection.resetRoundTrips();
    prepareItemsCall(proc, 1);
    proc.open();
    EXPECT_EQ(connection.roundTrips(), 2); // the parameter list, then the call with its cursors
    connection.resetRoundTrips();
    prepareItemsCall(proc, 1);
    proc.open();
    // The second preparation refreshes the parameters as well, but the list is already known, so
    // just the call goes out.
    EXPECT_EQ(connection.roundTrips(), 1);
}

TEST_F(StoredProcTest, ExecTextGivesTheFirstResultSetsRows)
{
    db::Query query(&connection);
    // The six values stand for deptid through exceptmessage, with NULL holding the place of the
    // output itemcount. The cursors are left to their defaults.
    query.setSql(QStringLiteral("EXEC KQ_HV_TestItems 1, 0, NULL, -1, N'', NULL "));
    query.open();
    ASSERT_EQ(query.rowCount(), 3);
    EXPECT_EQ(query.fieldValue(u"ItemID").toInt(), 1);
    EXPECT_EQ(query.value(1, query.requireField(u"price")).value<db::Decimal>(),
              *db::Decimal::parse(u"388.00"));
}

TEST_F(StoredProcTest, ChangedProcedureIsReadAgainOnce)
{
    connection.run(QStringLiteral("DROP PROCEDURE IF EXISTS KQ_HV_TestChanging"));
    connection.run(QStringLiteral("CREATE PROCEDURE KQ_HV_TestChanging(a integer, INOUT b integer) "
                                  "LANGUAGE plpgsql AS $$ BEGIN b := a * 2; END $$"));
    db::StoredProc proc(&connection);
    proc.setProcedureName(QStringLiteral("KQ_HV_TestChanging"));
    proc.refreshParameters();
    // Dropping comes first because a CREATE with other argument types would add an overload beside
    // the old procedure.
    connection.run(QStringLiteral("DROP PROCEDURE KQ_HV_TestChanging"));
    connection.run(
        QStringLiteral("CREATE PROCEDURE KQ_HV_TestChanging(a integer, c integer, INOUT b integer) "
                       "LANGUAGE plpgsql AS $$ BEGIN b := a * 2 + coalesce(c, 100); END $$"));
    proc.setParameter(u"@a", 4);
    proc.setParameter(u"@b", QVariant());
    connection.resetRoundTrips();
    proc.execute();
    // No value was ever set for c, so it arrives as NULL and counts as 100: 4 * 2 + 100 = 108.
    EXPECT_EQ(proc.parameterValue(u"@b").toInt(), 108);
    EXPECT_EQ(connection.roundTrips(), 3); // the failed call, the list read again, the call
    EXPECT_TRUE(proc.hasParameter(u"@C"));
}

TEST_F(StoredProcTest, FailingCallLeavesNoTransactionOpen)
{
    db::StoredProc proc(&connection);
    proc.setProcedureName(QStringLiteral("KQ_HV_TestFails"));
    proc.refreshParameters();
    try {
        proc.open();
        FAIL() << "the procedure's exception was not reported";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("提成设置被锁定"));
        // P0001 is the state PL/pgSQL gives a RAISE EXCEPTION that names none.
        EXPECT_EQ(error.sqlState(), QStringLiteral("P0001"));
    }
    // Inside a failed transaction PostgreSQL refuses further statements until a rollback, so this
    // SELECT succeeds only if the failed call's transaction was ended.
    EXPECT_EQ(
        connection.run(QStringLiteral("SELECT 1 AS one")).first().rows.first().first().toInt(), 1);
}

} // namespace
