#pragma once

// The approval rule of the detail report: which of the selected rows an approval sends,
// how many they are and their exact total, as a function of the rows alone.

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
};

// What an approval of a selection sends: the ids of its rows not yet approved, in
// selection order, and the sum of their real commissions. A selected row whose manager
// has no rate, approved or not, stops the approval: nothing is sent.
struct ApprovalBatch
{
    // The index of the first selected row without a rate, -1 when every one has one.
    int rowWithoutRate = -1;
    QStringList checkoutIds;
    db::Decimal total;

    bool rateMissing() const { return rowWithoutRate >= 0; }
    int count() const { return int(checkoutIds.size()); }
    // Nothing to ask and nothing to send.
    bool isEmpty() const { return rateMissing() || checkoutIds.isEmpty(); }
};

ApprovalBatch SelectForApproval(const QVector<ApprovalRow>& selectedRows);

// The confirmation: the count and the total in general decimal notation (no trailing
// zeros after the point, no point after a whole number).
QString ApprovalQuestion(const ApprovalBatch& batch);

} // namespace reports
