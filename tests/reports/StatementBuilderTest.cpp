// The statement builder alone: the statement procedure's rows, written out as small tables,
// turned into each manager's lines, days, totals, rates and settlement.
#include "StatementRows.h"
#include "reports/StatementTexts.h"

#include <gtest/gtest.h>

using namespace statementtest;

namespace {

// Manager 1001 has four checkouts over three days at two rates and one without rate, one of
// them corrected twice and one of the open ones corrected too; 1005 has none in the period; 1009, not asked for, has a row and a
// correction the statements must leave out. The detail rows do not come in day order.
const QList<DetailRow> detailRows = {
    {1001, 11, 3, "1000.00", "100.00", "800.00", "5.00", "40.00", "36.00", 1},
    {1001, 12, 2, "500.00", "0.00", "400.00", "5.00", "20.00", "20.00", 1},
    {1001, 13, 3, "300.00", "50.00", "200.00", "3.00", "6.00", "5.00", 0},
    {1009, 21, 3, "700.00", "0.00", "700.00", "5.00", "35.00", "35.00", 0},
    {1001, 14, 5, "100.00", "0.00", "100.00", nullptr, "0.00", "0.00", 0},
};

// The four tables a build reads, filled afresh for each instance, so a test may change a figure in
// its own copy without touching another test.
struct Sources
{
    db::DataSet managers, summary, detail, corrections;

    Sources()
    {
        db::Decimal::registerMetaType();
        // After the name come the paid amount and count, then the queued ones. For 1001 they are
        // 36.00 in one and 20.00 in one, which together make the 56.00 of his approved checkouts
        // 11 and 12; a change to the real amounts of those rows has to be carried over here.
        openManagers(managers, {{1001, "张伟", "36.00", 1, "20.00", 1},
                                {1005, "陈静", "0.00", 0, "0.00", 0}});
        // 1005 gets no summary row on purpose, while 1009 gets one that the build must pass over.
        openSummary(summary, detailRows, {{1001, "4.13(混合)"}, {1009, "5.00"}});
        openDetail(detail, detailRows);
        // The correction of checkout 21 stands between the two of checkout 11, so the builder has
        // to pick by checkout and still keep the order. The chain 40.00, 38.00, 36.00 ends at the
        // real commission of row 11.
        openCorrections(corrections, {{11, "40.00", "38.00", "吴霞"},
                                      {21, "35.00", "30.00", "吴霞"},
                                      {11, "38.00", "36.00", "郑浩"}});
    }

    QList<reports::CommissionStatement> build() const
    {
        // Only 1001 and 1005 are asked for, and the tests rely on this order: statement 0 is 1001,
        // statement 1 is 1005.
        return reports::BuildStatements({fixtureDay(1), fixtureDay(31), {1001, 1005}},
                                        {managers, summary, detail, corrections});
    }
};

// Comparing as text checks the decimal places as well as the value: 500 would not pass for 500.00.
std::string text(const db::Decimal& value)
{
    return value.toString().toStdString();
}

} // namespace

TEST(StatementBuilder, LinesGoToTheirManagerAndDayWithSubtotalsAndTotals)
{
    const QList<reports::CommissionStatement> statements = Sources().build();
    ASSERT_EQ(statements.size(), 2);
    const reports::CommissionStatement& zhang = statements.at(0);
    EXPECT_EQ(zhang.staffId, 1001);
    EXPECT_EQ(zhang.staffName, QStringLiteral("张伟"));
    EXPECT_EQ(zhang.venueName, QStringLiteral("星河酒吧（测试店）"));
    EXPECT_EQ(zhang.begin, fixtureDay(1));
    EXPECT_EQ(zhang.end, fixtureDay(31));

    ASSERT_EQ(zhang.days.size(), 3);
    // Day 3 joins checkouts 11 and 13, which are not neighbours in the detail rows: consume
    // 1000.00 + 300.00 = 1300.00, deduction 100.00 + 50.00 = 150.00, commission 40.00 + 6.00 =
    // 46.00, real 36.00 + 5.00 = 41.00. Within a day the lines keep the order of the rows.
    const struct
    {
        int day;
        QList<qlonglong> checkouts;
        const char* consume;
        const char* deduction;
        const char* performance;
        const char* commission;
        const char* real;
    } days[] = {
        {2, {12}, "500.00", "0.00", "400.00", "20.00", "20.00"},
        {3, {11, 13}, "1300.00", "150.00", "1000.00", "46.00", "41.00"},
        {5, {14}, "100.00", "0.00", "100.00", "0.00", "0.00"},
    };
    // The size was asserted above, so indexing the days cannot run past the end.
    for (int i = 0; i < int(std::size(days)); ++i) {
        SCOPED_TRACE(days[i].day);
        const reports::StatementDay& day = zhang.days.at(i);
        EXPECT_EQ(day.day, fixtureDay(days[i].day));
        QList<qlonglong> checkouts;
        for (const reports::StatementLine& line : day.lines)
            checkouts.append(line.checkoutId);
        EXPECT_EQ(checkouts, days[i].checkouts);
        EXPECT_EQ(text(day.subtotal.consume), days[i].consume);
        EXPECT_EQ(text(day.subtotal.deduction), days[i].deduction);
        EXPECT_EQ(text(day.subtotal.performance), days[i].performance);
        EXPECT_EQ(text(day.subtotal.commission), days[i].commission);
        EXPECT_EQ(text(day.subtotal.real), days[i].real);
    }
    EXPECT_EQ(zhang.checkouts, 4);
    // The totals are the sums of the day subtotals: consume 500.00 + 1300.00 + 100.00 = 1900.00,
    // real 20.00 + 41.00 + 0.00 = 61.00.
    EXPECT_EQ(text(zhang.total.consume), "1900.00");
    EXPECT_EQ(text(zhang.total.received), "1900.00");
    EXPECT_EQ(text(zhang.total.performance), "1500.00");
    EXPECT_EQ(text(zhang.total.real), "61.00");
    EXPECT_TRUE(zhang.summaryDifferences.isEmpty()) << zhang.summaryDifferences.join(u',').toStdString();

    // Index 1 is day 3, the second day in date order, and its first line is checkout 11, an
    // approved one.
    const reports::StatementLine& first = zhang.days.at(1).lines.at(0);
    EXPECT_EQ(first.voucher, voucherOf(11));
    EXPECT_EQ(first.checkStatusName, QStringLiteral("已审核"));

    // A manager without checkouts in the period: an empty statement that agrees with the
    // summary, which has no row of his.
    const reports::CommissionStatement& chen = statements.at(1);
    EXPECT_EQ(chen.staffId, 1005);
    EXPECT_TRUE(chen.days.isEmpty());
    EXPECT_EQ(chen.checkouts, 0);
    // Checked by value and not as text, because nothing was added up that would settle the decimal
    // places.
    EXPECT_TRUE(chen.total.real.isZero());
    EXPECT_TRUE(chen.rates.isEmpty());
    EXPECT_TRUE(chen.summaryDifferences.isEmpty());
}

TEST(StatementBuilder, CorrectionsFollowTheirCheckoutInLedgerOrder)
{
    const reports::CommissionStatement zhang = Sources().build().at(0);
    const QList<reports::StatementCorrection>& corrections = zhang.days.at(1).lines.at(0).corrections;
    ASSERT_EQ(corrections.size(), 2);
    EXPECT_EQ(corrections.at(0).staffName, QStringLiteral("吴霞"));
    EXPECT_EQ(text(corrections.at(0).oldMoney), "40.00");
    EXPECT_EQ(text(corrections.at(0).newMoney), "38.00");
    EXPECT_EQ(corrections.at(1).staffName, QStringLiteral("郑浩"));
    EXPECT_EQ(text(corrections.at(1).newMoney), "36.00");
    EXPECT_LT(corrections.at(0).changedAt, corrections.at(1).changedAt);
    EXPECT_EQ(reports::StatementCorrectionText(corrections.at(1)),
              QStringLiteral("修改：2026-03-20 10:02:00 郑浩（192.168.1.21） 实际提成 38.00 → 36.00"));
    EXPECT_TRUE(zhang.days.at(1).lines.at(1).corrections.isEmpty());
}

TEST(StatementBuilder, RatesAreListedWithTheirShareOfThePerformance)
{
    const reports::CommissionStatement zhang = Sources().build().at(0);
    ASSERT_TRUE(zhang.mixedRate());
    ASSERT_EQ(zhang.rates.size(), 3);
    // The 5.00 entry gathers checkouts 11 and 12 across two days: 800.00 + 400.00 = 1200.00, and
    // 1200 / 1500 is 80%. The rates rise, and the checkout without a rate comes last as an entry
    // of its own, with 100 / 1500 = 6.67%.
    const struct
    {
        const char* rate;
        int checkouts;
        const char* performance;
        double share;
    } rates[] = {{"3.00", 1, "200.00", 13.33}, {"5.00", 2, "1200.00", 80.0}, {nullptr, 1, "100.00", 6.67}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const reports::StatementRate& rate = zhang.rates.at(i);
        // A missing rate has to stay null and not turn into zero; its text is therefore not
        // compared here.
        EXPECT_EQ(rate.rate.isNull(), rates[i].rate == nullptr);
        if (rates[i].rate) {
            EXPECT_EQ(reports::StatementRateText(rate.rate), QString::fromLatin1(rates[i].rate) + u'%');
        }
        EXPECT_EQ(rate.checkouts, rates[i].checkouts);
        EXPECT_EQ(text(rate.performance), rates[i].performance);
        // The expected shares are rounded to two places, so 13.333 against 13.33 needs the
        // tolerance.
        EXPECT_NEAR(rate.share, rates[i].share, 0.01);
    }
    EXPECT_EQ(reports::StatementRateSummary(zhang), QStringLiteral("混合（综合 4.13%）"));
}

TEST(StatementBuilder, TheRateLineSaysWhatTheRowsWereComputedAt)
{
    // An empty list of rates and a list holding one null rate are different cases: the first means
    // no checkouts, the second a checkout computed without a rate.
    const struct
    {
        const char* what;
        QList<QVariant> rates;
        const char* summaryRate;
        const char* expected;
    } cases[] = {
        {"no checkouts", {}, "", "—（本期无开台）"},
        {"one rate", {money("5.00")}, "5.00", "5.00%"},
        {"no rate", {QVariant()}, "", "未设置"},
        {"several", {money("3.00"), money("5.00")}, "4.20(混合)", "混合（综合 4.20%）"},
    };
    // These statements are put together by hand, without the builder; the amounts of each rate are
    // left empty because the line is expected to depend on the rates and the summary's text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reports::CommissionStatement statement;
        statement.summaryRate = QString::fromUtf8(c.summaryRate);
        for (const QVariant& rate : c.rates)
            statement.rates.append({rate, 1, {}, {}, 0});
        EXPECT_EQ(reports::StatementRateSummary(statement).toStdString(), c.expected);
    }
}

TEST(StatementBuilder, SettlementSplitsApprovedIntoPaidAndQueuedAndKeepsTheOpenApart)
{
    // Approved is 36.00 + 20.00 from checkouts 11 and 12, open is 5.00 + 0.00 from 13 and 14.
    // Unpaid counts both what is queued and what is open: 20.00 + 5.00 = 25.00.
    const reports::StatementSettlement s = Sources().build().at(0).settlement;
    EXPECT_EQ(s.approvedCount, 2);
    EXPECT_EQ(text(s.approved), "56.00");
    EXPECT_EQ(s.paidCount, 1);
    EXPECT_EQ(text(s.paid), "36.00");
    EXPECT_EQ(s.queuedCount, 1);
    EXPECT_EQ(text(s.queued), "20.00");
    EXPECT_EQ(s.openCount, 2);
    EXPECT_EQ(text(s.open), "5.00");
    EXPECT_EQ(text(s.unpaid()), "25.00");
}

// A summary whose figure differs from what the lines add up to is named on the statement.
TEST(StatementBuilder, ASummaryFigureThatDiffersFromTheLinesIsNamed)
{
    // Each value misses the true figure of the lines, some by a single cent: 1899.99 against
    // 1900.00, 150.01 against 150.00. The count is 5 against 4.
    const struct
    {
        const char* field;
        QVariant value;
        const char* caption;
    } cases[] = {
        {"CheckoutCount", 5, "开台数"},
        {"ReceivedMoney", money("1899.99"), "实收金额"},
        {"WineCommisionMoney", money("150.01"), "商品扣减"},
        {"RealCommissionMoney", money("62.01"), "实际提成"},
        {"CheckedMoney", money("55.00"), "已审核提成"},
        {"UncheckedMoney", money("7.00"), "未审核提成"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // New tables for every case, or the figure changed in one case would still differ in the
        // next.
        Sources sources;
        sources.summary.setValue(0, sources.summary.requireField(QString::fromLatin1(c.field)), c.value);
        const reports::CommissionStatement zhang = sources.build().at(0);
        // The whole list is compared, so one wrong figure must name its own caption and no other.
        EXPECT_EQ(zhang.summaryDifferences, QStringList{QString::fromUtf8(c.caption)});
        EXPECT_TRUE(reports::StatementSummaryNote(zhang).contains(QString::fromUtf8(c.caption)));
    }
}
