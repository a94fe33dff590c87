/*
 * Pins down how display patterns turn numbers and dates into text, and how the same patterns are
 * rewritten for a spreadsheet. The number cases form a table run through one parameterised test,
 * which parses each value as a decimal and formats it. The date test checks both the translated
 * pattern and the finished text.
 */
#include "platform/grid/DisplayFormat.h"
#include "platform/db/Decimal.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

struct NumberCase
{
    const char* pattern;
    const char* value;
    const char* text;
};

class NumberFormatTest : public testing::TestWithParam<NumberCase>
{
};

TEST_P(NumberFormatTest, FormatsLikeTheReportDefinitionsExpect)
{
    const NumberCase c = GetParam();
    const auto value = db::Decimal::parse(QString::fromLatin1(c.value));
    // A value that fails to parse ends the case here, before the dereference below.
    ASSERT_TRUE(value);
    EXPECT_EQ(grid::NumberFormat(QString::fromUtf8(c.pattern)).format(*value),
              QString::fromUtf8(c.text));
}

// The comma asks for groups of three although four places follow it: 1234567.5 rounds to 1234568
// and shows as 1,234,568. A value that rounds to zero loses its sign, so -0.004 gives 0.00.
INSTANTIATE_TEST_SUITE_P(Patterns, NumberFormatTest,
                         testing::Values(NumberCase{"###,###0", "1234567.5", "1,234,568"},
                                         NumberCase{"###,###0", "0", "0"},
                                         NumberCase{"###,###0", "-1234.4", "-1,234"},
                                         NumberCase{"###,###0.00", "1234.5", "1,234.50"},
                                         NumberCase{"###,###0.00", "999999.995", "1,000,000.00"},
                                         NumberCase{"0.00", "-0.004", "0.00"},
                                         NumberCase{"#.##", "0.5", ".5"},
                                         NumberCase{"0.##", "2.10", "2.1"},
                                         NumberCase{"合计:###,###0.00", "12", "合计:12.00"},
                                         NumberCase{"'单价' 0.0 元", "3", "单价 3.0 元"},
                                         NumberCase{"", "12.30", "12.30"}));

TEST(SpreadsheetFormat, KeepsDigitsGroupingAndLiterals)
{
    EXPECT_EQ(grid::NumberFormat(QStringLiteral("###,###0")).spreadsheetFormat(), "#,##0");
    EXPECT_EQ(grid::NumberFormat(QStringLiteral("###,###0.00")).spreadsheetFormat(), "#,##0.00");
    EXPECT_EQ(grid::NumberFormat(QStringLiteral("合计:0.0#")).spreadsheetFormat(),
              QStringLiteral("\"合计:\"#0.0#"));
}

TEST(DatePattern, MinutesAreNnAndMonthsMm)
{
    const QString pattern = QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz");
    // Month 3 and minute 5 differ, so a mix-up would show: mm must give 03 and nn 05.
    const QDateTime when(QDate(2026, 3, 1), QTime(20, 5, 9, 7));
    EXPECT_EQ(when.toString(grid::qtDateTimePattern(pattern)), "2026-03-01 20:05:09.007");
    EXPECT_EQ(grid::spreadsheetDateTimePattern(pattern), "yyyy-mm-dd hh:mm:ss.000");
    EXPECT_EQ(grid::formatValue(when, QString(), pattern), "2026-03-01 20:05:09.007");
}

} // namespace
