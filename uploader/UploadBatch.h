#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace uploader {

// One batch of the venue's upload queue, as the venue's batch function gives it: the code
// the venue reports under, the readable records' columns as array literals, which go to the
// head office as they are (the ids first, then the columns in the order of the head
// office's parameters), and the records the venue could not read, with the reasons.
struct UploadBatch
{
    QString venueCode;
    QVector<qint64> ids;
    QStringList columns;
    QVector<qint64> unreadableIds;
    QStringList unreadableReasons;

    qsizetype size() const { return ids.size() + unreadableIds.size(); }
};

// The outcome of one record, as the venue records it: uploaded, or failed with the reason
// that the failure list shows.
struct RecordOutcome
{
    qint64 id = 0;
    bool uploaded = false;
    QString reason;
};

} // namespace uploader
