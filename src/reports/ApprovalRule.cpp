#include "reports/ApprovalRule.h"

namespace reports {

namespace {

QString generalNotation(const db::Decimal& value)
{
    QString text = value.toString();
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

} // namespace

ApprovalBatch SelectForApproval(const QVector<ApprovalRow>& selectedRows)
{
    ApprovalBatch batch;
    for (int index = 0; index < selectedRows.size(); ++index) {
        const ApprovalRow& row = selectedRows[index];
        if (!row.hasRate)
            return ApprovalBatch{index, {}, {}};
        if (row.checkStatus == 1)
            continue;
        batch.checkoutIds.append(row.checkoutId);
        batch.total += row.realCommission;
    }
    return batch;
}

QString ApprovalQuestion(const ApprovalBatch& batch)
{
    return QStringLiteral("本次共审核") + QString::number(batch.count()) +
           QStringLiteral("笔，实际提成总额") + generalNotation(batch.total) +
           QStringLiteral("元，审核后将自动打款，请确认！");
}

} // namespace reports
