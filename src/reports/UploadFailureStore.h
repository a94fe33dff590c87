#pragma once

// The upload failures' calls of the venue database: the report procedure that lists the
// records whose upload failed, and their re-upload.

#include <QString>
#include <QStringList>

namespace db {
class StoredProc;
} // namespace db

namespace reports {

class UploadFailureStore
{
public:
    // The layout call (result type 0) and the data call (1).
    static QString reportProcedure();

    explicit UploadFailureStore(db::StoredProc& reUpload);

    // Queues the checkouts' records for upload again, in one call, also with no id; the
    // procedure's refusal is thrown as db::Refusal.
    void reUpload(const QStringList& checkoutIds);

private:
    db::StoredProc& m_reUpload;
};

} // namespace reports
