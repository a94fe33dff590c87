#pragma once

#include "platform/db/Connection.h"
#include "uploader/UploadBatch.h"

#include <QString>

namespace uploader {

// The venue's side of the upload, on the uploader's own role: a batch is claimed in a
// transaction of the venue that holds its records until their outcomes are reported, and
// ends with the report (or without one, leaving them queued).
class VenueQueue
{
public:
    VenueQueue(db::Connection& connection, QString connectionString, int timeoutSeconds);

    // Begins the batch's transaction and claims up to `size` queued records in it, in one
    // round trip. Throws db::Error.
    UploadBatch claim(int size);
    // Records every outcome through the venue's upload-result procedure and commits, in one
    // round trip. Throws db::Error, also when the venue refuses the outcomes (nothing is
    // recorded then).
    void report(const QVector<RecordOutcome>& outcomes);
    // Ends the batch's transaction without a report: its records stay queued.
    void abandon() noexcept;

private:
    void openWhenClosed();

    db::Connection& m_connection;
    QString m_connectionString;
    int m_timeoutSeconds;
};

} // namespace uploader
