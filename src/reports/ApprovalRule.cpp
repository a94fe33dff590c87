/*
 * Sorts the selected report rows into what an approval sends and words the messages around it.
 * SelectForApproval fills a batch in one pass. A batch with a missing rate goes to
 * RateMissingMessage, any other to ApprovalQuestion, which reads its count and total.
 * ApprovalPossible works from check statuses alone and needs no batch.
 */
#include "reports/ApprovalRule.h"

#include "reports/MoneyFormat.h"

#include <algorithm>

namespace reports {

namespace {

// A message names this many managers, then says how many there are.
constexpr int namedManagers = 10;

} // namespace

ApprovalBatch SelectForApproval(const QVector<ApprovalRow>& selectedRows)
{
    ApprovalBatch batch;
    for (int index = 0; index < selectedRows.size(); ++index) {
        const ApprovalRow& row = selectedRows[index];
        if (!row.hasRate) {
            if (!batch.rateMissing())
                batch.rowWithoutRate = index;
            // A row with an empty manager name still stops the approval; if no name is known, the
            // message drops its brackets.
            if (!row.managerName.isEmpty() && !batch.managersWithoutRate.contains(row.managerName))
                batch.managersWithoutRate.append(row.managerName);
            continue;
        }
        if (row.checkStatus == 1)
            continue;
        batch.checkoutIds.append(row.checkoutId);
        batch.total += row.realCommission;
    }
    // The loop runs on past the first missing rate to collect the names, so ids and total gathered
    // meanwhile are dropped here.
    if (batch.rateMissing()) {
        batch.checkoutIds.clear();
        batch.total = db::Decimal();
    }
    return batch;
}

QString RateMissingMessage(const ApprovalBatch& batch)
{
    const QStringList& names = batch.managersWithoutRate;
    QString who = names.mid(0, namedManagers).join(QStringLiteral("、"));
    // Twelve names give the first ten and then "等12人"; exactly ten are listed without a count.
    if (names.size() > namedManagers)
        who += QStringLiteral("等%1人").arg(names.size());
    return who.isEmpty() ? QStringLiteral("存在未设置提成比例的人员，不允许审核！")
                         : QStringLiteral("存在未设置提成比例的人员（%1），不允许审核！").arg(who);
}

QString ApprovalQuestion(const ApprovalBatch& batch)
{
    return QStringLiteral("本次共审核") + QString::number(batch.count()) +
           QStringLiteral("笔，实际提成总额") + moneyText(batch.total) +
           QStringLiteral("元，审核后将自动打款，请确认！");
}

bool ApprovalPossible(const QVector<int>& highlightedStatuses, int focusedStatus)
{
    if (highlightedStatuses.isEmpty())
        return focusedStatus == 0;
    return std::any_of(highlightedStatuses.begin(), highlightedStatuses.end(),
                       [](int status) { return status != 1; });
}

} // namespace reports
