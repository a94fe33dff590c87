// The approval rule on rows alone: which selected rows an approval sends, in which
// order, their count and exact total, the rows that stop it and whom its message names,
// and when the approve button has something to approve.

#include "reports/ApprovalRule.h"

#include <gtest/gtest.h>

namespace {

// Builds one selected row; status 0 is open and 1 approved. The money text is parsed and
// dereferenced at once, so it has to be a valid decimal. Ids are read as Latin-1, managers as
// UTF-8 because of their Chinese names.
reports::ApprovalRow row(const char* id, int status, const char* money, bool hasRate = true,
                         const char* manager = "张伟")
{
    return {QString::fromLatin1(id), status, hasRate,
            *db::Decimal::parse(QString::fromLatin1(money)), QString::fromUtf8(manager)};
}

TEST(ApprovalRule, SendsTheUnapprovedSelectedRowsInSelectionOrderWithTheirExactTotal)
{
    // rowWithoutRate is the index of the first row in the selection whose manager has no rate, or
    // -1 when there is none.
    struct Case
    {
        const char* name;
        QVector<reports::ApprovalRow> selected;
        QStringList ids;
        const char* total;
        int rowWithoutRate;
    };
    // In the second case 0.10 + 0.20 + 2.05 gives 2.35, and the approved 500.00 stays out. In the
    // fourth, rows 1 and 2 both lack a rate: index 1 is reported although that row is already
    // approved, and the batch keeps neither ids nor total, not even those of the valid row 0.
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
        // Compared as decimals without a tolerance; binary floating point would not add 0.10 and
        // 0.20 to exactly 0.30.
        EXPECT_EQ(batch.total, *db::Decimal::parse(QString::fromLatin1(c.total)));
        EXPECT_EQ(batch.rowWithoutRate, c.rowWithoutRate);
        // A batch stopped by a missing rate is empty just like one without open rows, so
        // rowWithoutRate is what tells the two apart.
        EXPECT_EQ(batch.isEmpty(), c.ids.isEmpty());
    }
}

// Every manager of the selection without a rate is named once, in selection order; a
// long list ends with how many there are.
TEST(ApprovalRule, TheRefusalNamesTheManagersWithoutRate)
{
    struct Case
    {
        const char* name;
        QVector<reports::ApprovalRow> selected;
        QString message;
    };
    // Two more than the ten names the message spells out, so the list is cut after 经理10 and ends
    // with the full count of 12.
    QVector<reports::ApprovalRow> twelve;
    for (int manager = 1; manager <= 12; ++manager)
        twelve.append({QString::number(manager), 0, false, {}, QStringLiteral("经理%1").arg(manager)});
    // 李娜 has two rows and is named once, at her first position. 王芳 is named although her row is
    // approved, and the manager of row 12 has a rate and is left out.
    const Case cases[] = {
        {"two managers, one of them twice",
         {row("11", 0, "1.00", false, "李娜"), row("12", 0, "1.00"), row("13", 1, "1.00", false, "王芳"),
          row("14", 0, "1.00", false, "李娜")},
         QStringLiteral("存在未设置提成比例的人员（李娜、王芳），不允许审核！")},
        {"more than ten", twelve,
         QStringLiteral("存在未设置提成比例的人员（经理1、经理2、经理3、经理4、经理5、经理6、经理7、"
                        "经理8、经理9、经理10等12人），不允许审核！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reports::RateMissingMessage(reports::SelectForApproval(c.selected)), c.message);
    }
}

// Money always with two decimals, grouped as the reports' totals are.
TEST(ApprovalRule, TheQuestionNamesTheCountAndTheTotalAsMoney)
{
    struct Case
    {
        QVector<reports::ApprovalRow> selected;
        QString question;
    };
    // The sums are 12.30 + 20.00 = 32.30 and 1234.5 + 0.05 = 1,234.55. An amount given as 180 is
    // padded to 180.00.
    const Case cases[] = {
        {{row("11", 0, "12.30"), row("12", 0, "20.00")},
         QStringLiteral("本次共审核2笔，实际提成总额32.30元，审核后将自动打款，请确认！")},
        {{row("11", 0, "180")}, QStringLiteral("本次共审核1笔，实际提成总额180.00元，审核后将自动打款，请确认！")},
        {{row("11", 0, "1234.5"), row("12", 0, "0.05")},
         QStringLiteral("本次共审核2笔，实际提成总额1,234.55元，审核后将自动打款，请确认！")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::ApprovalQuestion(reports::SelectForApproval(c.selected)), c.question);
}

TEST(ApprovalRule, TheButtonFollowsTheHighlightedRowsElseTheFocusedOne)
{
    // Both highlighted and focused hold row statuses, not row indexes: 0 is open, 1 approved.
    struct Case
    {
        const char* name;
        QVector<int> highlighted;
        int focused;
        bool possible;
    };
    // One open row among the highlighted ones is enough. The focused row counts only when nothing
    // is highlighted, so the last case is false although its focused row is open.
    const Case cases[] = {
        {"nothing highlighted, focused row open", {}, 0, true},
        {"nothing highlighted, focused row approved", {}, 1, false},
        {"an open row among approved ones, focused row approved", {1, 0, 1}, 1, true},
        {"only approved rows highlighted, focused row open", {1, 1}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::ApprovalPossible(c.highlighted, c.focused), c.possible) << c.name;
}

} // namespace
