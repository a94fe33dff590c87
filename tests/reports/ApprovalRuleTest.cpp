// The approval rule on rows alone: which selected rows an approval sends, in which
// order, their count and exact total, and the rows that stop it.

#include "reports/ApprovalRule.h"

#include <gtest/gtest.h>

namespace {

reports::ApprovalRow row(const char* id, int status, const char* money, bool hasRate = true)
{
    return {QString::fromLatin1(id), status, hasRate,
            *db::Decimal::parse(QString::fromLatin1(money))};
}

TEST(ApprovalRule, SendsTheUnapprovedSelectedRowsInSelectionOrderWithTheirExactTotal)
{
    struct Case
    {
        const char* name;
        QVector<reports::ApprovalRow> selected;
        QStringList ids;
        const char* total;
        int rowWithoutRate;
    };
    const Case cases[] = {
        {"nothing selected", {}, {}, "0", -1},
        {"approved rows are left out, the order is the selection's",
         {row("13", 0, "0.10"), row("11", 1, "500.00"), row("12", 0, "0.20"), row("15", 0, "2.05")},
         {"13", "12", "15"}, "2.35", -1},
        {"only approved rows", {row("11", 1, "1.00"), row("12", 1, "2.00")}, {}, "0", -1},
        {"a manager without rate stops it, even on an approved row",
         {row("11", 0, "1.00"), row("12", 1, "2.00", false), row("13", 0, "3.00", false)}, {}, "0",
         1},
        {"zero amounts count", {row("11", 0, "0.00"), row("12", 0, "0.00")}, {"11", "12"}, "0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const reports::ApprovalBatch batch = reports::SelectForApproval(c.selected);
        EXPECT_EQ(batch.checkoutIds, c.ids);
        EXPECT_EQ(batch.count(), c.ids.size());
        EXPECT_EQ(batch.total, *db::Decimal::parse(QString::fromLatin1(c.total)));
        EXPECT_EQ(batch.rowWithoutRate, c.rowWithoutRate);
        EXPECT_EQ(batch.isEmpty(), c.ids.isEmpty());
    }
}

TEST(ApprovalRule, TheQuestionNamesTheCountAndTheTotal)
{
    const reports::ApprovalBatch batch =
        reports::SelectForApproval({row("11", 0, "12.30"), row("12", 0, "20.00")});
    EXPECT_EQ(reports::ApprovalQuestion(batch),
              QStringLiteral("本次共审核2笔，实际提成总额32.3元，审核后将自动打款，请确认！"));
}

} // namespace
