/*
 * Runs queries, procedures, batches and transactions against a live PostgreSQL server and checks
 * the values, errors and session state that come back. Each test opens a connection of its own in
 * the fixture, so session settings, temporary tables and round-trip counts do not pass from one
 * test to the next, while ordinary tables and procedures may stay in the database. Most failure
 * tests follow one path: provoke the error, compare its SQLSTATE and words, then use the same
 * connection again to show that it still works. Round-trip checks reset the counter just before
 * the calls they measure.
 */
#include "platform/db/Connection.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/WaitObserver.h"
#include "support/SessionEnd.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp returns at once and keeps the test's body from running, so no test works
        // with a connection that was not opened.
        if (!testsupport::TestDatabase::available())
            GTEST_SKIP() << "no test cluster: run the suite through ./run test";
        // This suite creates objects of its own, which only the owner may.
        connection.open(testsupport::suiteDatabase().ownerConnectionString());
    }

    db::Connection connection;
};

// The fields are asked for in other letter cases than the statement gives them, and the parameters
// are bound with and without the colon: "N" fills :n. Both lookups must ignore case.
TEST_F(ConnectionTest, QueryGivesTypedValuesAndKeepsNullsAndChinese)
{
    db::Query query(&connection);
    // 5000000000 is past the 32-bit range and needs the int8 type. The doubled quotes inside the
    // literals are SQL escapes and come back as single ones.
    query.setSql(
        QStringLiteral("SELECT 1 AS i, 5000000000::int8 AS big, 12.50::numeric(10,2) AS money, "
                       "0.25::float8 AS ratio, '酒水 ''提成'''::varchar AS name, true AS flag, "
                       "DATE '2026-03-01' AS day, TIMESTAMP '2026-03-01 22:15:30.25' AS at, "
                       "NULL::int AS nothing, ''::text AS blank, :text AS echoed, :n AS n"));
    // A bound value is data and not an SQL literal, so its two quotes in a row must come back as
    // two, unlike those in the statement's text.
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
    // An SQL NULL is an invalid QVariant, while the empty text on the next line is a valid one.
    // Callers tell the two apart by isValid().
    EXPECT_FALSE(query.fieldValue(u"nothing").isValid());
    EXPECT_TRUE(query.fieldValue(u"blank").isValid());
    EXPECT_EQ(query.fieldValue(u"echoed").toString(), QStringLiteral("销售经理 'O''Neil'"));
    EXPECT_FALSE(query.fieldValue(u"n").isValid());
}

struct ErrorCase
{
    const char* name;
    // Must end in a db::Error. Returning normally counts as a failure of the case.
    std::function<void(db::Connection&)> action;
    // Compared exactly. It is empty where the client itself refuses the call, since no server has
    // then given a state.
    const char* sqlState;
    const char* words;     // part of the message
    // Looked for with contains(), and an empty text is contained in anything, so "" leaves the
    // statement unchecked.
    const char* statement; // part of the statement, "" when none was sent
};

// The query lives only inside this function, so an error from open() also destroys it before the
// caller uses the connection again.
void openQuery(db::Connection& connection, const char* text,
               int timeoutSeconds = db::Query::defaultTimeoutSeconds)
{
    db::Query query(&connection);
    query.setTimeout(timeoutSeconds);
    query.setSql(QString::fromUtf8(text));
    query.open();
}

// A missing procedure fails in refreshParameters(), which looks it up in the catalog. For an
// existing one, the parameters are known by then and setParameter() refuses the unknown name.
void prepareProcedure(db::Connection& connection, const char* name)
{
    db::StoredProc proc(&connection);
    proc.setProcedureName(QString::fromUtf8(name));
    proc.refreshParameters();
    proc.setParameter(u"@NoSuchParam", 1);
}

// PostgreSQL text cannot hold a zero character, so the value "a", zero, "b" is expected to be
// refused with no SQLSTATE and no statement.
void bindNul(db::Connection& connection)
{
    db::Query query(&connection);
    query.setSql(QStringLiteral("SELECT :name"));
    query.bindValue(QStringLiteral("name"),
                    QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"));
    query.open();
}

// Rows come as the server sends them: a statement that fails after thousands of rows
// fails, bound values or not, and none of its rows is taken for its answer.
void failAfterRows(db::Connection& connection)
{
    db::Query query(&connection);
    // The divisor reaches zero at g = 50000, after 49999 rows that could be computed. The bound
    // stop value makes this the counterpart of the same statement sent as plain text.
    query.setSql(QStringLiteral("SELECT 10 / (:stop - g) FROM generate_series(1, 100000) AS g"));
    query.bindValue(QStringLiteral("stop"), 50000);
    query.open();
}

// Statements are matched in the form the server got: the EXEC call with N'x' is expected as CALL
// KQ_HV_NoSuchProc(1, 'x'). The time-out cases allow one second for a sleep of 20 and expect
// 57014, the state of a cancelled query.
const ErrorCase errorCases[] = {
    {"failure after rows in a text",
     [](db::Connection& c) {
         openQuery(c, "SELECT 10 / (50000 - g) FROM generate_series(1, 100000) AS g");
     },
     "22012", "division by zero", "generate_series"},
    {"failure after rows with bound values", failAfterRows, "22012", "division by zero",
     "generate_series"},
    {"failure after rows in the second statement of a text",
     [](db::Connection& c) {
         // The first statement succeeds with a row of its own, which must not be returned as the
         // answer when the second one fails.
         openQuery(c, "SELECT 1; SELECT 10 / (50000 - g) FROM generate_series(1, 100000) AS g");
     },
     "22012", "division by zero", "generate_series"},
    {"bad statement", [](db::Connection& c) { openQuery(c, "SELEC 1 FROM KQ_TBL_Nothing"); },
     "42601", "syntax error", "SELEC 1 FROM KQ_TBL_Nothing"},
    {"missing procedure in a text",
     [](db::Connection& c) { openQuery(c, "EXEC KQ_HV_NoSuchProc 1, N'x'"); }, "42883",
     "does not exist", "CALL KQ_HV_NoSuchProc(1, 'x')"},
    {"missing procedure refreshed",
     [](db::Connection& c) { prepareProcedure(c, "KQ_HV_NoSuchProc"); }, "42883",
     "KQ_HV_NoSuchProc does not exist", "pg_proc"},
    {"unknown parameter", [](db::Connection& c) { prepareProcedure(c, "KQ_HV_ErrorFixture"); }, "",
     "@NoSuchParam", ""},
    {"value that cannot be sent", bindNul, "", "空字符", ""},
    {"unbound query parameter", [](db::Connection& c) { openQuery(c, "SELECT :StaffID"); }, "",
     ":StaffID", "SELECT :StaffID"},
    {"time-out", [](db::Connection& c) { openQuery(c, "SELECT pg_sleep(20)", 1); }, "57014",
     "canceling statement due to user request", "pg_sleep"},
    {"time-out in a procedure with a result set",
     [](db::Connection& c) { openQuery(c, "EXEC KQ_HV_SlowFixture", 1); }, "57014",
     "canceling statement due to user request", "CALL KQ_HV_SlowFixture"},
};

TEST_F(ConnectionTest, FailuresAreErrorsWithTheServersWords)
{
    // Both procedures must exist before the table is run. This one has a single parameter, a, so
    // that setting @NoSuchParam fails on the parameter and not on a missing procedure.
    connection.run(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE KQ_HV_ErrorFixture(a integer) LANGUAGE sql AS 'SELECT 1'"));
    // The INOUT refcursor makes this a procedure with a result set. It sleeps before opening the
    // cursor, so the time-out strikes before there are any rows to fetch.
    connection.run(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE KQ_HV_SlowFixture(INOUT rows refcursor DEFAULT NULL) "
        "LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(20); OPEN rows FOR SELECT 1; END $$"));
    for (const ErrorCase& c : errorCases) {
        try {
            c.action(connection);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.sqlState().toStdString(), c.sqlState) << c.name;
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.words)))
                << c.name << ": " << error.what();
            EXPECT_TRUE(error.statement().contains(QString::fromUtf8(c.statement))) << c.name;
        }
        // Every failure leaves the connection usable, with no transaction left open.
        EXPECT_EQ(connection.run(QStringLiteral("SELECT 1")).first().rows.size(), 1) << c.name;
    }
}

// Takes the first column of the first row of the first result without checking for emptiness, so
// the statement must give at least one row. A boolean comes back as "true" or "false".
QString firstText(db::Connection& connection, const char* sql)
{
    return connection.run(QString::fromUtf8(sql)).first().rows.first().first().toString();
}

// A wait observer hears from a call while it waits and reads rows, with the rows read so
// far; its "no" has the server cancel the statement, a procedure with result sets too:
// the call fails at once with "查询已取消", and the connection stays usable.
TEST_F(ConnectionTest, AWaitObserverSeesTheRowsComeAndMayCancelTheStatement)
{
    int told = 0;
    qint64 rowsSeen = 0;
    {
        // The observer is in force until the inner block ends, so the later statements do not
        // reach it. Returning true lets the call go on.
        db::WaitObserverScope observing([&](qint64 rows) {
            ++told;
            rowsSeen = std::max(rowsSeen, rows);
            return true;
        });
        // 200000 rows of 200 characters keep the reading going long enough for the observer to be
        // called more than once.
        const QVector<db::ResultSet> rows = connection.run(
            QStringLiteral("SELECT g, repeat('x', 200) FROM generate_series(1, 200000) g"));
        EXPECT_EQ(rows.first().rows.size(), 200000);
    }
    EXPECT_GT(told, 1);
    EXPECT_GT(rowsSeen, 0);

    connection.run(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE KQ_HV_SlowFixture(INOUT rows refcursor DEFAULT NULL) "
        "LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(20); OPEN rows FOR SELECT 1; END $$"));
    for (const char* text : {"SELECT pg_sleep(20)", "EXEC KQ_HV_SlowFixture"}) {
        SCOPED_TRACE(text);
        QElapsedTimer timer;
        timer.start();
        // Agrees until 300 ms have passed and then refuses, so the statement is cancelled while
        // the server is still asleep. The timer is started first because the observer reads it
        // from the first call on.
        db::WaitObserverScope observing([&](qint64) { return timer.elapsed() < 300; });
        try {
            openQuery(connection, text);
            ADD_FAILURE() << "no error";
        } catch (const db::Error& error) {
            // The SQLSTATE is the same as for a time-out, so the message is what tells a cancelled
            // call from one that took too long.
            EXPECT_EQ(error.message(), QStringLiteral("查询已取消"));
            EXPECT_EQ(error.sqlState(), QStringLiteral("57014"));
        }
        // Far below the 20 seconds of sleep: the call ended through the cancel and not because the
        // statement finished.
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(firstText(connection, "SELECT 1"), "1");
    }
}


TEST_F(ConnectionTest, ALostSessionFailsOneCallInChineseAndTheNextOpensItAgain)
{
    // Both settings are made before the session is lost. The server keeps them per session, so a
    // new one has them only if the connection sets them again.
    connection.setSessionSetting(QStringLiteral("commission.staff_id"), QStringLiteral("2003"));
    connection.setSessionSetting(QStringLiteral("commission.machine_ip"),
                                 QStringLiteral("10.0.0.7"));
    testsupport::terminateSession(connection);
    try {
        openQuery(connection, "SELECT 1");
        FAIL() << "a query on a dropped connection succeeded";
    } catch (const db::Error& error) {
        // A fixed Chinese opening is followed by the server's own words. 57P01 is PostgreSQL's
        // state for a session ended by an administrator.
        EXPECT_EQ(error.message(), QStringLiteral("与数据库的连接已断开：terminating connection "
                                                  "due to administrator command"));
        EXPECT_EQ(error.sqlState(), QStringLiteral("57P01"));
        EXPECT_EQ(error.statement(), QStringLiteral("SELECT 1"));
    }
    // The failed call does not reopen the session by itself; that is left to the next call.
    EXPECT_FALSE(connection.isOpen());
    // The session comes back with its settings: one round trip for them, one for the query.
    connection.resetRoundTrips();
    // Without the restored settings this statement would fail, since current_setting() raises an
    // error for a name the session does not know.
    EXPECT_EQ(firstText(connection, "SELECT current_setting('commission.staff_id') || ' ' || "
                                    "current_setting('commission.machine_ip')"),
              "2003 10.0.0.7");
    EXPECT_EQ(connection.roundTrips(), 2);
    EXPECT_TRUE(connection.isOpen());
}

struct LostTransactionCase
{
    const char* ending; // what the caller sends to end its transaction
    // A rollback asks for what the loss has already done, so it succeeds. A commit must fail, or
    // the caller would believe that its lost work was saved.
    bool endingSucceeds;
};

class LostTransaction : public ConnectionTest,
                        public testing::WithParamInterface<LostTransactionCase>
{
};

// A session lost inside the caller's transaction: nothing after it runs on a new session as
// if the transaction were still there, until the caller ends it.
TEST_P(LostTransaction, KeepsTheConnectionClosedUntilTheCallerEndsIt)
{
    const LostTransactionCase c = GetParam();
    connection.run(QStringLiteral("BEGIN"));
    // A temporary table lives and dies with its session, so its absence later proves that a new
    // session answers.
    connection.run(QStringLiteral("CREATE TEMP TABLE kq_lost (n int)"));
    testsupport::terminateSession(connection);
    EXPECT_THROW(connection.run(QStringLiteral("INSERT INTO kq_lost VALUES (1)")), db::Error);
    // The first insert meets the loss; this one must fail too. If it opened a new session instead,
    // later statements of the transaction could take effect without the earlier ones.
    EXPECT_THROW(connection.run(QStringLiteral("INSERT INTO kq_lost VALUES (2)")), db::Error);
    EXPECT_FALSE(connection.isOpen());
    if (c.endingSucceeds)
        EXPECT_NO_THROW(connection.run(QString::fromUtf8(c.ending)));
    else
        EXPECT_THROW(connection.run(QString::fromUtf8(c.ending)), db::Error);
    // to_regclass() gives NULL for a table that does not exist. The query also shows that the
    // ending frees the connection to open again, even when the ending itself threw.
    EXPECT_EQ(firstText(connection, "SELECT to_regclass('kq_lost') IS NULL"), "true");
}

// The lower case and the semicolon in "commit;" check that an ending is recognised however it is
// written.
INSTANTIATE_TEST_SUITE_P(Endings, LostTransaction,
                         testing::Values(LostTransactionCase{"ROLLBACK", true},
                                         LostTransactionCase{"commit;", false}));

// Procedures find a transaction the client left open by its start time; a text without
// values must start its own, and may hold several statements.
TEST_F(ConnectionTest, TextWithoutValuesIsOneTransactionOfItsOwn)
{
    const auto firstValue = [this](const char* text) {
        return connection.run(QString::fromUtf8(text)).first().rows.first().first();
    };
    // In a transaction of its own, the statement starts when the transaction does and the two
    // times are equal. After a separate BEGIN the transaction's time would be earlier and the
    // comparison true.
    EXPECT_FALSE(firstValue("SELECT transaction_timestamp() < statement_timestamp()").toBool());
    // The first result is already that of the SELECT: the CREATE and INSERT before it give no rows
    // and must not take its place.
    EXPECT_EQ(
        firstValue(
            "CREATE TEMP TABLE kq_tmp (n int); INSERT INTO kq_tmp VALUES (7); SELECT n FROM kq_tmp")
            .toInt(),
        7);
}

TEST_F(ConnectionTest, SessionSettingIsReadByTheDatabase)
{
    // The quote and the comment dashes would end a literal and cut off the rest if the value were
    // pasted into a statement unescaped.
    connection.setSessionSetting(QStringLiteral("commission.workstation"),
                                 QStringLiteral("10.0.0.5'--"));
    EXPECT_EQ(connection.run(QStringLiteral("SELECT current_setting('commission.workstation')"))
                  .first()
                  .rows.first()
                  .first()
                  .toString(),
              QStringLiteral("10.0.0.5'--"));
}

TEST_F(ConnectionTest, BatchAnswersEachStatementInOneRoundTrip)
{
    connection.resetRoundTrips();
    // One text is sent three times with different values, so a mixed-up answer would show: 41
    // gives 42, 1 gives 2, and NULL + 1 gives NULL. The last statement checks that "top 1" and N''
    // are translated in a batch too.
    const QVector<db::BatchResult> results = connection.batch({
        {QStringLiteral("SELECT $1::int + 1 AS n"), {41}},
        {QStringLiteral("SELECT $1::int + 1 AS n"), {1}},
        {QStringLiteral("SELECT $1::int + 1 AS n"), {QVariant()}},
        {QStringLiteral("SELECT top 1 N'酒' AS name"), {}},
    });
    EXPECT_EQ(connection.roundTrips(), 1);
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results.at(0).rows.rows.first().first().toInt(), 42);
    EXPECT_EQ(results.at(1).rows.rows.first().first().toInt(), 2);
    EXPECT_FALSE(results.at(2).rows.rows.first().first().isValid());
    EXPECT_EQ(results.at(3).rows.rows.first().first().toString(), QStringLiteral("酒"));
}

TEST_F(ConnectionTest, BatchKeepsEachFailureToItsOwnStatement)
{
    connection.run(QStringLiteral("CREATE TABLE IF NOT EXISTS kq_tbl_batchcounter (n integer)"));
    // The table outlives the test, so rows from an earlier run are cleared before the counter
    // starts at 0.
    connection.run(QStringLiteral("DELETE FROM kq_tbl_batchcounter"));
    connection.run(QStringLiteral("INSERT INTO kq_tbl_batchcounter VALUES (0)"));
    // The two failures stand between the update and the query that reads it. If a failure undid or
    // stopped its neighbours, the last statement would give 0 or no answer instead of 1.
    const QVector<db::BatchResult> results = connection.batch({
        {QStringLiteral("UPDATE kq_tbl_batchcounter SET n = n + 1"), {}},
        {QStringLiteral("SELECT 1 / $1::int"), {0}},
        {QStringLiteral("SELECT top 1 name FROM KQ_TBL_Missing"), {}},
        {QStringLiteral("SELECT n FROM kq_tbl_batchcounter"), {}},
    });
    ASSERT_EQ(results.size(), 4);
    EXPECT_TRUE(results.at(0).ok());
    ASSERT_FALSE(results.at(1).ok());
    EXPECT_EQ(results.at(1).error->message(), QStringLiteral("division by zero"));
    EXPECT_EQ(results.at(1).error->sqlState(), QStringLiteral("22012"));
    ASSERT_FALSE(results.at(2).ok());
    // 42P01 is PostgreSQL's state for a table that does not exist.
    EXPECT_EQ(results.at(2).error->sqlState(), QStringLiteral("42P01"));
    ASSERT_TRUE(results.at(3).ok());
    EXPECT_EQ(results.at(3).rows.rows.first().first().toInt(), 1);
    // The update took effect once, and the batch left nothing behind on the session.
    EXPECT_EQ(connection.run(QStringLiteral("SELECT n FROM kq_tbl_batchcounter"))
                  .first()
                  .rows.first()
                  .first()
                  .toInt(),
              1);
    // pg_prepared_statements lists what the current session has prepared, so 0 means that no named
    // statement was left on it.
    EXPECT_EQ(connection.run(QStringLiteral("SELECT count(*) FROM pg_prepared_statements"))
                  .first()
                  .rows.first()
                  .first()
                  .toInt(),
              0);
}

TEST_F(ConnectionTest, RunInOrderKeepsItsTransactionAcrossCallsAndRollsBackAFailure)
{
    connection.run(QStringLiteral("CREATE TABLE IF NOT EXISTS kq_tbl_inorder (n integer)"));
    connection.run(QStringLiteral("DELETE FROM kq_tbl_inorder"));
    // Counts on the same connection, so it would also see rows of a transaction still open there.
    const auto count = [this] {
        return connection.run(QStringLiteral("SELECT count(*) FROM kq_tbl_inorder"))
            .first()
            .rows.first()
            .first()
            .toInt();
    };

    // A transaction begun in one round trip stays open for the next, which commits it.
    connection.resetRoundTrips();
    // BEGIN has an entry of its own among the results, so the answer of the INSERT is at index 1:
    // 21 * 2 = 42.
    const QVector<db::ResultSet> begun = connection.runInOrder({
        {QStringLiteral("BEGIN"), {}},
        {QStringLiteral("INSERT INTO kq_tbl_inorder VALUES ($1) RETURNING n * 2"), {21}},
    });
    EXPECT_EQ(connection.roundTrips(), 1);
    ASSERT_EQ(begun.size(), 2);
    EXPECT_EQ(begun.at(1).rows.first().first().toInt(), 42);
    // The second row and the COMMIT go in a later call. Together with the 21 inserted before, the
    // table then holds two rows.
    connection.runInOrder({{QStringLiteral("INSERT INTO kq_tbl_inorder VALUES ($1)"), {1}},
                           {QStringLiteral("COMMIT"), {}}});
    EXPECT_EQ(count(), 2);

    // A failure skips the rest, is thrown, and leaves no failed transaction behind.
    try {
        // The 3 is inserted before the division fails, and the COMMIT after it is skipped, so the
        // insert has to be rolled back.
        connection.runInOrder({{QStringLiteral("BEGIN"), {}},
                               {QStringLiteral("INSERT INTO kq_tbl_inorder VALUES ($1)"), {3}},
                               {QStringLiteral("SELECT 1 / $1::int"), {0}},
                               {QStringLiteral("COMMIT"), {}}});
        ADD_FAILURE() << "the division by zero was not thrown";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.sqlState(), QStringLiteral("22012"));
    }
    // Still two rows, without the 3. The count also needs a usable session: inside a failed
    // transaction PostgreSQL refuses further queries.
    EXPECT_EQ(count(), 2);
}

} // namespace
