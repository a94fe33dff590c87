#pragma once

#include "platform/db/ResultSet.h"
#include "uploader/UploadBatch.h"

#include <QString>
#include <QVector>

namespace uploader {

// The head office's answer to a batch, checked before the venue believes any of it: one row
// per record of the batch (id, outcome, reason), each record once, an outcome it knows
// ("stored", "held" as held already with the same figures, "refused" with a reason of
// bounded length). An answer that breaks any of this is not used at all.
struct CheckedAnswer
{
    // One per record of the batch, in the batch's order; empty when the answer is malformed.
    QVector<RecordOutcome> outcomes;
    int held = 0;
    int refused = 0;
    // Why the answer cannot be used; empty when it can.
    QString malformed;
};

CheckedAnswer checkAnswer(const QVector<qint64>& batchIds, const db::ResultSet& answer);

} // namespace uploader
