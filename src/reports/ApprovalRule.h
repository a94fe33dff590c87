#pragma once

// The approval rule of the detail report: which of the selected rows an approval sends,
// how many they are and their exact total, whose rates stop it, and whether the approve
// button has anything to approve, as functions of the rows alone.

#include "platform/db/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace reports {

// A selected row as the approval reads it.
struct ApprovalRow
{
    QString checkoutId;
    int checkStatus = 0;
    // The manager has a commission rate (CommissionRate is not null).
    bool hasRate = true;
    db::Decimal realCommission;
    QString managerName;
};

// What an approval of a selection sends: the ids of its rows not yet approved, in
// selection order, and the sum of their real commissions. A selected row whose manager
// has no rate, approved or not, stops the approval: nothing is sent, and the message
// names every such manager of the selection.
struct ApprovalBatch
{
    // The index of the first selected row without a rate, -1 when every one has one.
    int rowWithoutRate = -1;
    // The managers of the rows without a rate, each once, in selection order.
    QStringList managersWithoutRate;
    QStringList checkoutIds;
    db::Decimal total;

    bool rateMissing() const { return rowWithoutRate >= 0; }
    int count() const { return int(checkoutIds.size()); }
    // Nothing to ask and nothing to send.
    bool isEmpty() const { return rateMissing() || checkoutIds.isEmpty(); }
};

ApprovalBatch SelectForApproval(const QVector<ApprovalRow>& selectedRows);

// "存在未设置提成比例的人员（张伟、李娜），不允许审核！"
QString RateMissingMessage(const ApprovalBatch& batch);

// The confirmation: the count, and the total as money is written in the reports
// ("1,234.50", always two decimals).
QString ApprovalQuestion(const ApprovalBatch& batch);

// The approve button has something to approve: a highlighted row not yet approved, or,
// with none highlighted, the focused row's status is 0 (an empty report gives 0).
bool ApprovalPossible(const QVector<int>& highlightedStatuses, int focusedStatus);

} // namespace reports
