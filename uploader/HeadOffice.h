#pragma once

#include "platform/db/Connection.h"
#include "uploader/UploadBatch.h"

#include <QString>

namespace uploader {

// The head office as a client sees it: a batch is handed in with the venue's code, in one
// transaction and one round trip, and the head office answers each record.
class HeadOffice
{
public:
    HeadOffice(db::Connection& connection, QString connectionString, int timeoutSeconds);

    // The answer rows as they came (checked by checkAnswer). Throws db::Error.
    db::ResultSet deliver(const UploadBatch& batch);

    int timeoutSeconds() const { return m_timeoutSeconds; }
    // False after a failure that lost the connection (or before it was ever opened).
    bool isOpen() const { return m_connection.isOpen(); }

private:
    db::Connection& m_connection;
    QString m_connectionString;
    int m_timeoutSeconds;
};

} // namespace uploader
