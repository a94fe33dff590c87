// The client's exact decimals: what the parser takes and refuses, and rounding, which
// must agree with the database's own round(numeric, int) (half away from zero).
#include "platform/db/Connection.h"
#include "platform/db/Decimal.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    const char* text;
    // The expected text shows what parsing normalises: "+7" loses its sign, "-.5" gains a zero,
    // "-0" becomes "0", and "12.50" keeps its last zero.
    const char* value; // as toString() writes it; nullptr: not a number
};

// The limits are tried from both sides: 38 nines are read and 39 refused, and 31 decimals are too
// many even though the value itself is tiny.
const ParseCase parseCases[] = {
    {"12.50", "12.50"},
    {"-12.50", "-12.50"},
    {"+7", "7"},
    {"-.5", "-0.5"},
    {"3.", "3"},
    {" 0.10 ", "0.10"},
    {"-0", "0"},
    {"123456789012345678.5", "123456789012345678.5"},
    {"-99999999999999999999999999999999999999", "-99999999999999999999999999999999999999"},
    {"", nullptr},
    {"   ", nullptr},
    {"-", nullptr},
    {"+", nullptr},
    {".", nullptr},
    {"-.", nullptr},
    {"1.2.3", nullptr},
    {"1-2", nullptr},
    {"12-", nullptr},
    {"--1", nullptr},
    {"+-1", nullptr},
    {"1 2", nullptr},
    {"1e5", nullptr},
    {"1,000.00", nullptr},
    {"NaN", nullptr},
    {"999999999999999999999999999999999999999", nullptr}, // 39 digits
    {"0.0000000000000000000000000000001", nullptr},       // 31 decimals
};

TEST(DecimalTest, ParserTakesPlainNumbersAndRefusesEverythingElse)
{
    for (const ParseCase& c : parseCases) {
        const QString text = QString::fromLatin1(c.text);
        // Each text goes through both overloads of parse(), for UTF-16 and for Latin-1, which must
        // accept and refuse alike.
        const std::optional<db::Decimal> wide = db::Decimal::parse(QStringView(text));
        // The Latin-1 view below does not own its characters, so the bytes need a variable that
        // lives through the call.
        const QByteArray bytes(c.text);
        const std::optional<db::Decimal> narrow =
            db::Decimal::parse(QLatin1StringView(bytes.constData(), bytes.size()));
        if (!c.value) {
            // The message is built only when the expectation fails, and wide then has a value to
            // show.
            EXPECT_FALSE(wide.has_value()) << '"' << c.text << "\" read as " << wide->toString().toStdString();
            EXPECT_FALSE(narrow.has_value()) << '"' << c.text << '"';
            continue;
        }
        // Stops the test here, because the lines below read both results without asking again.
        ASSERT_TRUE(wide.has_value()) << '"' << c.text << '"';
        ASSERT_TRUE(narrow.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(wide->toString().toStdString(), c.value) << '"' << c.text << '"';
        EXPECT_EQ(narrow->toString().toStdString(), c.value) << '"' << c.text << '"';
    }
}

struct RoundingCase
{
    const char* text;
    // The most decimals to keep, not a width to fill: "12.3" rounded to 2 stays "12.3".
    int decimals;
    const char* rounded;
};

// 1.005 and 2.675 have no exact binary form and would round down to 1.00 and 2.67 as doubles;
// exact decimals give 1.01 and 2.68. Negative halves go away from zero as well, so -2.5 becomes
// -3, and 99.995 carries into a new digit to give 100.00.
const RoundingCase roundingCases[] = {
    {"2.5", 0, "3"},
    {"-2.5", 0, "-3"},
    {"0.125", 2, "0.13"},
    {"-0.125", 2, "-0.13"},
    {"1.005", 2, "1.01"},
    {"2.675", 2, "2.68"},
    {"-2.675", 2, "-2.68"},
    {"2.4999", 0, "2"},
    {"-2.4999", 0, "-2"},
    {"0.0049", 2, "0.00"},
    {"-0.005", 2, "-0.01"},
    {"99.995", 2, "100.00"},
    {"12.3", 2, "12.3"},
    {"123456789012345678901234567890.5", 0, "123456789012345678901234567891"},
};

TEST(DecimalTest, RoundsHalvesAwayFromZero)
{
    for (const RoundingCase& c : roundingCases) {
        const std::optional<db::Decimal> value = db::Decimal::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(value.has_value()) << c.text;
        // Compared as text, so the scale of the result counts too: 0.0049 must give "0.00" and not
        // "0".
        EXPECT_EQ(value->rounded(c.decimals).toString().toStdString(), c.rounded)
            << c.text << " to " << c.decimals;
    }
}

struct OrderCase
{
    const char* smaller;
    const char* larger;
};

// Values of different scales, also where bringing one to the other's scale would need
// more than 38 digits.
const OrderCase orderCases[] = {
    {"9.75", "10.5"},
    {"-0.25", "0.05"},
    {"-1.5", "-1"},
    {"-2", "-1.5"},
    {"0.5", "12345678901234567890123456789012345678"},
    {"-12345678901234567890123456789012345678", "-0.5"},
    {"123456789012345678901234567890123456.8", "123456789012345678901234567890123456.85"},
    {"0.000000000000000000000000000001", "0.00000000000000000000000000001"},
};

// Comparing the bare digits would go wrong: 9.75 and 10.5 are 975 and 105 without their points.
// Each pair is compared in both directions, so an answer that ignores the order of its operands
// fails.
TEST(DecimalTest, OrdersByValueWhateverTheScales)
{
    for (const OrderCase& c : orderCases) {
        const db::Decimal smaller = *db::Decimal::parse(QString::fromLatin1(c.smaller));
        const db::Decimal larger = *db::Decimal::parse(QString::fromLatin1(c.larger));
        EXPECT_LT(smaller.compare(larger), 0) << c.smaller << " < " << c.larger;
        EXPECT_GT(larger.compare(smaller), 0) << c.larger << " > " << c.smaller;
        EXPECT_EQ(smaller.compare(smaller), 0) << c.smaller;
    }
    // Equal values of different scales compare as 0, so compare() cannot tell 1.50 from 1.5.
    EXPECT_EQ(db::Decimal::parse(QStringLiteral("1.50"))->compare(*db::Decimal::parse(QStringLiteral("1.5"))), 0);
}

// The same cases through the server: what the report procedures round, the client rounds
// alike. (A case that keeps fewer decimals than asked is compared by value.)
TEST(DecimalTest, RoundsAsTheDatabaseDoes)
{
    // Comes before the connection is opened, because the other tests of this suite need no server
    // and this one does.
    REQUIRE_TEST_DATABASE();
    db::Connection connection;
    connection.open(testsupport::suiteDatabase().connectionString());
    for (const RoundingCase& c : roundingCases) {
        // The value is sent as text and cast on the server, so PostgreSQL reads the same digits as
        // the client's parser and no double comes between them.
        const QVariant server =
            connection
                .run(QStringLiteral("SELECT round($1::numeric, $2)"),
                     {QString::fromLatin1(c.text), c.decimals})
                .first()
                .rows.first()
                .first();
        const db::Decimal client = db::Decimal::parse(QString::fromLatin1(c.text))->rounded(c.decimals);
        // For 12.3 to two decimals the server gives 12.30 and the client 12.3, which this
        // comparison has to accept as equal.
        EXPECT_EQ(client, server.value<db::Decimal>())
            << c.text << " to " << c.decimals << ": server " << server.toString().toStdString();
    }
}

} // namespace
