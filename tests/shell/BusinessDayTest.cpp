// The business-day lookup against a real procedure in the suite's database. Each
// test replaces the venue's KQ_HV_GetBusiBeginAndEndTime with a fixture and puts the
// venue's own back when it ends.
#include "RawHostRecord.h"
#include "platform/db/Connection.h"
#include "shell/UnitSysParameter.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The venue's signature; `body` is the PL/pgSQL between BEGIN and END.
void replaceBusinessDayProcedure(db::Connection& connection, const QString& body)
{
    // The body lands between dollar quotes, so its string literals need no doubled quotes, but
    // each statement must bring its own semicolon. Name and argument types stay the same on every
    // call, so PostgreSQL replaces the existing procedure instead of adding an overload.
    connection.run(QStringLiteral("CREATE OR REPLACE PROCEDURE dbo.kq_hv_getbusibeginandendtime("
                                  "INOUT busibegintime timestamp DEFAULT NULL, "
                                  "INOUT busiendtime timestamp DEFAULT NULL) "
                                  "LANGUAGE plpgsql AS $$ BEGIN %1 END $$")
                       .arg(body));
}

// Works with two connections: fixtures are installed through m_owner, while the lookup under test
// runs on m_connection, which it reaches through the record. The venue's definition is saved
// before a test body runs and put back afterwards, so each test may replace or even drop the
// procedure.
class BusinessDay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_TEST_DATABASE();
        m_connection.open(testsupport::suiteDatabase().connectionString());
        // The cases replace the venue's procedure, which only its owner may.
        m_owner.open(testsupport::suiteDatabase().ownerConnectionString());
        m_record.put(connectionAt, &m_connection);
        // pg_get_functiondef returns a complete CREATE OR REPLACE statement, so TearDown can run
        // the text unchanged. The cast to regproc looks up by name alone and raises an error if
        // the name has overloads.
        m_venueDefinition =
            m_connection
                .run(QStringLiteral("SELECT pg_get_functiondef("
                                    "'dbo.kq_hv_getbusibeginandendtime'::regproc)"))[0]
                .rows[0][0]
                .toString();
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp stopped early. An empty definition means
        // nothing was saved, so there is nothing to restore.
        if (m_venueDefinition.isEmpty())
            return;
        m_owner.run(m_venueDefinition);
        m_connection.forgetProcedureSignature(QStringLiteral("KQ_HV_GetBusiBeginAndEndTime"));
    }

    // Expected values pass through the same conversion to the host's double form, which lets the
    // tests compare with exact equality.
    double day(int year, int month, int dayOfMonth, int hour = 0, int minute = 0) const
    {
        return ToHostDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(hour, minute)));
    }

    db::Connection m_connection;
    db::Connection m_owner;
    RawHostRecord m_record;
    QString m_venueDefinition;
};

} // namespace

TEST_F(BusinessDay, theDateIsTheCalendarDayOnWhichTheBusinessDayBegins)
{
    struct Case
    {
        const char* begin;
        const char* end;
        double expectedBegin, expectedEnd, expectedDate;
    };
    // The last case crosses a year: it begins on 2024-12-31 at 23:30, so the expected date is
    // 2024-12-31, although nearly all of the period lies in 2025. The middle case begins at
    // midnight, where begin and date are the same value.
    const std::vector<Case> cases = {
        {"2024-05-01 06:00", "2024-05-02 05:59", day(2024, 5, 1, 6), day(2024, 5, 2, 5, 59),
         day(2024, 5, 1)},
        {"2024-05-01 00:00", "2024-05-01 23:59", day(2024, 5, 1), day(2024, 5, 1, 23, 59),
         day(2024, 5, 1)},
        {"2024-12-31 23:30", "2025-01-01 23:29", day(2024, 12, 31, 23, 30), day(2025, 1, 1, 23, 29),
         day(2024, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.begin);
        replaceBusinessDayProcedure(m_owner,
                                    QStringLiteral("busibegintime := '%1'; busiendtime := '%2';")
                                        .arg(QLatin1String(c.begin), QLatin1String(c.end)));
        // This call also fills the record, so it must come before the three reads below.
        EXPECT_EQ(GetBusinessDate(m_record.context()), c.expectedDate);
        EXPECT_EQ(m_record.get<double>(busiBeginAt), c.expectedBegin);
        EXPECT_EQ(m_record.get<double>(busiEndAt), c.expectedEnd);
        EXPECT_EQ(m_record.get<double>(busiDateAt), c.expectedDate);
    }
}

TEST_F(BusinessDay, bothTimesGoInAsTodayAtMidnight)
{
    // The fixture computes from its inputs, so the results reveal what was passed in. A null input
    // would stay null after the addition, and an input at 01:00 would give a begin of 07:00
    // instead of 06:00.
    replaceBusinessDayProcedure(
        m_owner, QStringLiteral("busibegintime := busibegintime + interval '6 hours';"
                                "busiendtime := busiendtime + interval '1 day';"));
    LoadBusinessTimes(m_record.context());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(m_record.get<double>(busiBeginAt), day(today.year(), today.month(), today.day(), 6));
    const QDate tomorrow = today.addDays(1);
    EXPECT_EQ(m_record.get<double>(busiEndAt),
              day(tomorrow.year(), tomorrow.month(), tomorrow.day()));
}

TEST_F(BusinessDay, onlyTheThreeBusinessDayFieldsOfTheRecordAreWritten)
{
    replaceBusinessDayProcedure(
        m_owner,
        QStringLiteral("busibegintime := '2024-05-01 06:00'; busiendtime := '2024-05-02 05:59';"));
    const auto before = m_record.bytes();
    LoadBusinessTimes(m_record.context());
    const auto after = m_record.bytes();
    // The half-open range runs from the first byte of the begin field to just past the date
    // field's double. Bytes inside it are not compared.
    const std::size_t first = busiBeginAt.here(), last = busiDateAt.here() + sizeof(double);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i < first || i >= last) {
            EXPECT_EQ(before[i], after[i]) << "byte " << i;
        }
    }
}

// A failure reaches the caller as an exception, and the fields keep what the last
// lookup that worked wrote.
TEST_F(BusinessDay, aFailingProcedureRaisesAndLeavesTheLastBusinessDay)
{
    replaceBusinessDayProcedure(
        m_owner,
        QStringLiteral("busibegintime := '2024-05-01 06:00'; busiendtime := '2024-05-02 05:59';"));
    // Stores a known good day first, giving the failures below something to leave untouched.
    LoadBusinessTimes(m_record.context());

    // The first body fails in the database itself. The second completes normally, so the error has
    // to come from the lookup's handling of the null answer.
    const std::vector<std::pair<const char*, QString>> failures = {
        {"raises", QStringLiteral("RAISE EXCEPTION 'business day not configured';")},
        {"answers null", QStringLiteral("busibegintime := NULL; busiendtime := NULL;")},
    };
    for (const auto& [what, body] : failures) {
        SCOPED_TRACE(what);
        replaceBusinessDayProcedure(m_owner, body);
        EXPECT_THROW(GetBusinessDate(m_record.context()), db::Error);
        EXPECT_EQ(m_record.get<double>(busiBeginAt), day(2024, 5, 1, 6));
        EXPECT_EQ(m_record.get<double>(busiEndAt), day(2024, 5, 2, 5, 59));
        EXPECT_EQ(m_record.get<double>(busiDateAt), day(2024, 5, 1));
    }
    // A third kind of failure, a procedure that does not exist. TearDown's CREATE OR REPLACE works
    // after the drop too.
    m_owner.run(
        QStringLiteral("DROP PROCEDURE dbo.kq_hv_getbusibeginandendtime(timestamp, timestamp)"));
    m_connection.forgetProcedureSignature(QStringLiteral("KQ_HV_GetBusiBeginAndEndTime"));
    EXPECT_THROW(GetBusinessDate(m_record.context()), db::Error);
}
