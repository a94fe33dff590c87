// A data set's column keeps its values in their own type and gives back exactly the
// QVariants it was given: the same type, the same value (a decimal with its own scale),
// null as null, whatever order of appending, overwriting and reordering.
#include "platform/db/Column.h"
#include "platform/db/Rows.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The parse result is taken without a check, so the text must be a plain number that
// Decimal::parse accepts. The scale is kept as written: "12.50" has two decimals and "3" has none.
QVariant money(const char* text)
{
    return QVariant::fromValue(*db::Decimal::parse(QString::fromLatin1(text)));
}

// The offset is in seconds east of UTC: 8 * 3600 is +08:00 and -3 * 3600 - 1800 is -03:30. The 250
// milliseconds are there so that a column rounding to whole seconds would fail the comparison.
QDateTime atOffset(int hour, int offsetSeconds)
{
    return QDateTime(QDate(2026, 3, 1), QTime(hour, 15, 30, 250), Qt::OffsetFromUTC, offsetSeconds);
}

// The same type and value; decimals also with the same scale.
::testing::AssertionResult sameValue(const QVariant& got, const QVariant& expected)
{
    // The types are compared first because QVariant's own equality converts between number types,
    // so an int 1 and a qlonglong 1 would pass as equal. Two nulls both have the invalid type and
    // go on to the last comparison, where they are equal.
    if (got.metaType() != expected.metaType())
        return ::testing::AssertionFailure()
               << "type " << got.metaType().name() << " instead of " << expected.metaType().name();
    // Decimals are compared as text because 1.50 and 1.5 are equal by value, and a column that
    // lost the trailing zero would go unnoticed.
    if (expected.typeId() == qMetaTypeId<db::Decimal>()) {
        if (got.value<db::Decimal>().toString() != expected.value<db::Decimal>().toString())
            return ::testing::AssertionFailure() << got.value<db::Decimal>().toString().toStdString();
        return ::testing::AssertionSuccess();
    }
    // QDateTime equality compares instants: 22:15 at +08:00 equals 14:15 in UTC. The kind of time,
    // the offset and the clock time are therefore checked as well.
    if (expected.typeId() == QMetaType::QDateTime) {
        const QDateTime a = got.toDateTime();
        const QDateTime b = expected.toDateTime();
        if (a != b || a.timeSpec() != b.timeSpec() || a.offsetFromUtc() != b.offsetFromUtc() ||
            a.time() != b.time())
            return ::testing::AssertionFailure() << a.toString(Qt::ISODateWithMs).toStdString();
        return ::testing::AssertionSuccess();
    }
    // Qt counts a null QString and an empty one as equal, so their difference has to be asked for
    // separately.
    if (expected.typeId() == QMetaType::QString &&
        got.toString().isNull() != expected.toString().isNull())
        return ::testing::AssertionFailure() << "null and empty text told apart";
    if (got != expected)
        return ::testing::AssertionFailure() << got.toString().toStdString();
    return ::testing::AssertionSuccess();
}

struct ColumnCase
{
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    db::FieldType type;
    // An invalid QVariant is a null row. A valid QVariant that holds an invalid QDate or a null
    // QString is a value and must not come back as null.
    QVector<QVariant> values;
    // Whether the values fit the field's type (or the column holds QVariants).
    bool typed;
};

class ColumnValues : public ::testing::TestWithParam<ColumnCase>
{
};

TEST_P(ColumnValues, GivesBackWhatItWasGiven)
{
    const ColumnCase& c = GetParam();
    db::Column column(c.type);
    for (const QVariant& value : c.values)
        column.append(value);
    // One value that does not fit is enough to expect Variant storage for the whole column, as
    // with the 7 among texts.
    EXPECT_EQ(column.storage() != db::Column::Storage::Variant, c.typed);
    ASSERT_EQ(column.size(), c.values.size());
    for (int row = 0; row < column.size(); ++row) {
        EXPECT_EQ(column.isNull(row), !c.values.at(row).isValid()) << row;
        EXPECT_TRUE(sameValue(column.value(row), c.values.at(row))) << row;
    }
    // Written again over each other, in reverse, the values still come back.
    for (int row = 0; row < column.size(); ++row)
        column.set(row, c.values.at(column.size() - 1 - row));
    // With three rows, row 0 now holds the value first given to row 2, and row 2 that of row 0.
    // The values were written from the case and not read from the column, so earlier overwrites
    // cannot spoil later ones. Where a null sits off the middle, this also writes nulls over
    // values and values over nulls.
    for (int row = 0; row < column.size(); ++row)
        EXPECT_TRUE(sameValue(column.value(row), c.values.at(column.size() - 1 - row))) << row;
}

// The cases marked false each have a value outside the typed form: 12345678901234567890123.45 has
// more digits than 64 bits hold, a local time has no fixed offset, and a qlonglong 2 would come
// back from an int column with another type. The smallest int is written as -2147483647 - 1
// because 2147483648 is no int literal.
INSTANTIATE_TEST_SUITE_P(
    EachType, ColumnValues,
    ::testing::Values(
        ColumnCase{"integers", db::FieldType::Integer, {0, -2147483647 - 1, QVariant(), 2147483647}, true},
        ColumnCase{"big_integers", db::FieldType::BigInteger,
                   {qlonglong(9223372036854775807LL), QVariant(), qlonglong(-1)}, true},
        ColumnCase{"money_of_own_scales", db::FieldType::Numeric,
                   {money("12.50"), money("-0.001"), QVariant(), money("3"), money("0.000000")}, true},
        ColumnCase{"decimals_past_64_bits", db::FieldType::Numeric,
                   {money("1.50"), money("12345678901234567890123.45"), money("-7")}, false},
        ColumnCase{"doubles", db::FieldType::Float, {-0.25, QVariant(), 1.5e300, -HUGE_VAL}, true},
        ColumnCase{"booleans", db::FieldType::Boolean, {true, false, QVariant()}, true},
        ColumnCase{"dates", db::FieldType::Date,
                   {QDate(2026, 2, 28), QVariant(), QDate(1, 1, 1), QDate(9999, 12, 31)}, true},
        ColumnCase{"times_at_offsets", db::FieldType::DateTime,
                   {atOffset(22, 8 * 3600), QVariant(), atOffset(0, 0), atOffset(3, -3 * 3600 - 1800)},
                   true},
        ColumnCase{"local_time", db::FieldType::DateTime,
                   {atOffset(22, 3600), QDateTime(QDate(2026, 3, 1), QTime(8, 0))}, false},
        ColumnCase{"texts", db::FieldType::Text,
                   {QStringLiteral("经理"), QStringLiteral(""), QVariant(), QStringLiteral("经理")}, true},
        ColumnCase{"null_text", db::FieldType::Text, {QStringLiteral("a"), QString()}, false},
        ColumnCase{"number_in_text_column", db::FieldType::Text, {QStringLiteral("a"), 7, QVariant()}, false},
        ColumnCase{"text_in_number_column", db::FieldType::Numeric, {money("1.00"), QStringLiteral("NaN")}, false},
        ColumnCase{"big_integer_in_integer_column", db::FieldType::Integer, {1, qlonglong(2)}, false},
        ColumnCase{"invalid_date", db::FieldType::Date, {QDate(2026, 1, 1), QDate()}, false}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// Reordering moves nulls with their rows, in every kind of column.
TEST(ColumnTest, ReorderKeepsNullsWithTheirRows)
{
    // The third field is declared as text but gets the number 1 and the text "x", so a column of
    // mixed types is reordered along with the two typed ones.
    const QList<db::Field> fields = {{QStringLiteral("n"), db::FieldType::Numeric},
                                     {QStringLiteral("t"), db::FieldType::Text},
                                     {QStringLiteral("v"), db::FieldType::Text}};
    db::Rows rows = db::Rows::fromValues(fields, {{money("1.5"), QStringLiteral("a"), 1},
                                                  {QVariant(), QVariant(), QVariant()},
                                                  {money("-2"), QStringLiteral("c"), QStringLiteral("x")}});
    // Each entry names the old row that moves to that place: old row 2 comes first, then 0, then
    // 1. The row of nulls, old row 1, ends up last.
    rows.reorder({2, 0, 1});
    EXPECT_TRUE(sameValue(rows.value(0, 0), money("-2")));
    EXPECT_TRUE(sameValue(rows.value(1, 1), QStringLiteral("a")));
    EXPECT_TRUE(sameValue(rows.value(1, 2), 1));
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(rows.column(column).isNull(2)) << column;
    // Shows that the null mark moved with its row and did not spread over the column.
    EXPECT_FALSE(rows.column(0).isNull(0));
}

// A text repeated in a column is kept once; a new text written into a row is added.
TEST(ColumnTest, RepeatedTextsAreKeptOnce)
{
    db::Column column(db::FieldType::Text);
    // i % 3 gives the endings 0, 1 and 2, so 3000 rows share three texts.
    for (int i = 0; i < 3000; ++i)
        column.appendText(QStringLiteral("经理%1").arg(i % 3));
    EXPECT_EQ(column.texts().count(), 3);
    const quint64 before = column.textsVersion();
    // Row 5 held the text ending in 2, since 5 % 3 is 2. It changes to one that other rows already
    // use, so the version must stay the same.
    column.set(5, QStringLiteral("经理1"));
    EXPECT_EQ(column.textsVersion(), before) << "a known text adds nothing";
    column.set(5, QStringLiteral("新经理"));
    // The count grows from three to four: the replaced text still stands in many other rows.
    EXPECT_EQ(column.texts().count(), 4);
    EXPECT_NE(column.textsVersion(), before);
    EXPECT_EQ(column.value(5).toString(), QStringLiteral("新经理"));
    // 2998 % 3 is 1. A row far from the changed one still finds its own text after the addition.
    EXPECT_EQ(column.value(2998).toString(), QStringLiteral("经理1"));
}

} // namespace
