// Values as the server writes them, read into data sets: each type by its own reader,
// values that do not fit their type kept as text, and texts kept once within a column.
#include "platform/db/Connection.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

class DecodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_TEST_DATABASE();
        connection.open(testsupport::suiteDatabase().connectionString());
    }

    db::Connection connection;
};

QVariant money(const char* text) { return QVariant::fromValue(*db::Decimal::parse(QString::fromLatin1(text))); }

QDateTime wallClock(QDate date, QTime time) { return QDateTime(date, time); }

struct ValueCase
{
    const char* expression;
    QVariant expected;
};

TEST_F(DecodeTest, EachTypeReadsAsItsValue)
{
    const QDateTime local = QDateTime(QDate(2026, 3, 1), QTime(22, 15, 30, 250));
    const ValueCase cases[] = {
        {"(-2147483648)::int4", int(-2147483647 - 1)},
        {"(-32768)::int2", int(-32768)},
        {"9223372036854775807::int8", qlonglong(9223372036854775807LL)},
        {"-12.50::numeric", money("-12.50")},
        {"0.000001::numeric", money("0.000001")},
        {"12345678901234567890123.45::numeric", money("12345678901234567890123.45")},
        {"'NaN'::numeric", QStringLiteral("NaN")},
        {"1e-40::numeric", QStringLiteral("0.0000000000000000000000000000000000000001")},
        {"-0.25::float8", -0.25},
        {"'-Infinity'::float8", -HUGE_VAL},
        {"1.5e300::float8", 1.5e300},
        {"false", false},
        {"DATE '2026-02-28'", QDate(2026, 2, 28)},
        {"'infinity'::date", QStringLiteral("infinity")},
        {"DATE '0044-03-15 BC'", QStringLiteral("0044-03-15 BC")},
        {"TIMESTAMP '2026-03-01 22:15:30.250999'", local},
        {"TIMESTAMP '2026-03-01 00:00:00'", wallClock(QDate(2026, 3, 1), QTime(0, 0))},
        {"TIMESTAMP '2026-03-01 23:59:59.9'", wallClock(QDate(2026, 3, 1), QTime(23, 59, 59, 900))},
        {"'infinity'::timestamp", QStringLiteral("infinity")},
        {"'2026-03-01 22:15:30.25+05:30'::timestamptz AT TIME ZONE 'UTC'",
         wallClock(QDate(2026, 3, 1), QTime(16, 45, 30, 250))},
        {"'销售经理 ''王'''::text", QStringLiteral("销售经理 '王'")},
        {"''::varchar", QString()},
        {"'café 😀 ü'::text", QStringLiteral("café 😀 ü")},
    };
    QStringList columns;
    for (const ValueCase& c : cases)
        columns.append(QString::fromUtf8(c.expression));
    db::Query query(&connection);
    query.setSql(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")));
    query.open();
    ASSERT_EQ(query.fieldCount(), int(std::size(cases)));
    for (int i = 0; i < query.fieldCount(); ++i) {
        const QVariant& value = query.value(0, i);
        const ValueCase& c = cases[i];
        EXPECT_EQ(value.metaType(), c.expected.metaType()) << c.expression;
        if (c.expected.typeId() == qMetaTypeId<db::Decimal>())
            EXPECT_EQ(value.value<db::Decimal>().toString(), c.expected.value<db::Decimal>().toString())
                << c.expression;
        else if (c.expected.typeId() == QMetaType::QDateTime)
            EXPECT_EQ(value.toDateTime().toString(Qt::ISODateWithMs).left(23),
                      c.expected.toDateTime().toString(Qt::ISODateWithMs).left(23))
                << c.expression;
        else
            EXPECT_EQ(value, c.expected) << c.expression << ": " << value.toString().toStdString();
    }
}

// A timestamp is the wall-clock time the server wrote, whatever the zone of the session
// or of a timestamp with time zone; it compares equal to the same local time made on
// the client, and goes back to the server as the same text.
TEST_F(DecodeTest, TimestampsAreTheServersWallClockTime)
{
    connection.run(QStringLiteral("SET TIME ZONE 'Asia/Shanghai'"));
    db::Query query(&connection);
    query.setSql(QStringLiteral("SELECT TIMESTAMP '2026-07-01 09:30:00' AS plain, "
                                "TIMESTAMPTZ '2026-07-01 01:30:00+00' AS zoned"));
    query.open();
    const QDateTime plain = query.fieldValue(u"plain").toDateTime();
    const QDateTime zoned = query.fieldValue(u"zoned").toDateTime();
    EXPECT_EQ(plain, QDateTime(QDate(2026, 7, 1), QTime(9, 30)));
    EXPECT_EQ(plain.time(), QTime(9, 30));
    EXPECT_EQ(zoned.time(), QTime(9, 30)) << "shown in the session's zone";
    EXPECT_EQ(zoned.offsetFromUtc(), 8 * 3600);
    const QVariant echoed =
        connection.run(QStringLiteral("SELECT $1::text"), {plain}).first().rows.first().first();
    EXPECT_EQ(echoed.toString(), QStringLiteral("2026-07-01 09:30:00"));
}

// Within one result, timestamps on both sides of the daylight-saving changes of Europe and
// of North America (and around midnight, where a zone west of UTC is already in the next
// day in UTC) keep the wall-clock time they were written with, in rows going forward in
// time and back. The suite runs this under zones with such changes (CMakeLists.txt).
TEST_F(DecodeTest, TimestampsKeepTheirWallClockTimeAcrossDaylightSavingChanges)
{
    const QByteArray zone = qgetenv("TZ");
    if (!zone.isEmpty()) {
        const QDateTime noon(QDate(2026, 7, 1), QTime(12, 0));
        ASSERT_EQ(noon.offsetFromUtc(), QTimeZone(zone).offsetFromUtc(noon))
            << "the client does not run in " << zone.constData();
    }
    QStringList written = {
        QStringLiteral("2026-03-07 23:59:59"), QStringLiteral("2026-03-08 01:59:59"),
        QStringLiteral("2026-03-08 03:00:00"), QStringLiteral("2026-03-29 00:30:00"),
        QStringLiteral("2026-03-29 01:59:59"), QStringLiteral("2026-03-29 03:00:00"),
        QStringLiteral("2026-03-29 23:30:00"), QStringLiteral("2026-10-25 01:30:00"),
        QStringLiteral("2026-10-25 03:30:00"), QStringLiteral("2026-11-01 00:30:00"),
        QStringLiteral("2026-11-01 03:30:00"), QStringLiteral("2026-11-01 23:59:59.999"),
    };
    for (qsizetype i = written.size() - 2; i >= 0; --i)
        written.append(written.at(i));
    db::Query query(&connection);
    query.setSql(QStringLiteral("SELECT w.t::timestamp FROM unnest(string_to_array(:written, ','))"
                                " WITH ORDINALITY AS w(t, n) ORDER BY w.n"));
    query.bindValue(QStringLiteral("written"), written.join(u','));
    query.open();
    ASSERT_EQ(query.rowCount(), written.size());
    for (int row = 0; row < query.rowCount(); ++row) {
        SCOPED_TRACE(written.at(row).toStdString());
        const QDate date = QDate::fromString(written.at(row).left(10), Qt::ISODate);
        const QTime time = QTime::fromString(written.at(row).mid(11), Qt::ISODateWithMs);
        const QDateTime local(date, time);
        if (local.time() != time)
            continue; // a time the client's zone skips
        const QDateTime read = query.value(row, 0).toDateTime();
        EXPECT_EQ(read.date(), date);
        EXPECT_EQ(read.time(), time);
        EXPECT_EQ(read, local) << "read " << read.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(read.toLocalTime().time(), time);
    }
}

// Texts repeated in a column are kept once, and a column of many distinct texts reads
// every value right.
TEST_F(DecodeTest, TextsOfManyAndOfFewDistinctValuesReadRight)
{
    db::Query query(&connection);
    query.setSql(QStringLiteral("SELECT '经理' || (i % 3) AS few, '单号' || i AS many, "
                                "CASE WHEN i % 2 = 0 THEN NULL ELSE '部门' || (i % 700) END AS some "
                                "FROM generate_series(0, 1999) AS i ORDER BY i"));
    query.open();
    ASSERT_EQ(query.rowCount(), 2000);
    for (int i = 0; i < query.rowCount(); ++i) {
        ASSERT_EQ(query.value(i, 0).toString(), QStringLiteral("经理%1").arg(i % 3)) << i;
        ASSERT_EQ(query.value(i, 1).toString(), QStringLiteral("单号%1").arg(i)) << i;
        if (i % 2 == 0)
            ASSERT_FALSE(query.value(i, 2).isValid()) << i;
        else
            ASSERT_EQ(query.value(i, 2).toString(), QStringLiteral("部门%1").arg(i % 700)) << i;
    }
    EXPECT_EQ(query.rows().column(0).texts().count(), 3);
}

} // namespace
