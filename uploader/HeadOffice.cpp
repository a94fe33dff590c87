#include "uploader/HeadOffice.h"

#include "uploader/FailureReasons.h"

namespace uploader {
namespace {

// What the answer may hold is bounded here, whatever the head office returns: a row more
// than the batch (to see that there are too many), a reason a character longer than the
// longest allowed (to see that it is too long).
const QString deliverText = QStringLiteral(
    "SELECT r.openbarcheckoutid::text, r.outcome::text, left(r.reason::text, $14)"
    " FROM headoffice.receive_commissions($1, $2::bigint[], $3::text[], $4::date[], $5::int[],"
    " $6::text[], $7::numeric[], $8::numeric[], $9::numeric[], $10::numeric[], $11::int[],"
    " $12::timestamp[]) r"
    " LIMIT $13");

} // namespace

HeadOffice::HeadOffice(db::Connection& connection, QString connectionString, int timeoutSeconds)
    : m_connection(connection), m_connectionString(std::move(connectionString)),
      m_timeoutSeconds(timeoutSeconds)
{
}

db::ResultSet HeadOffice::deliver(const UploadBatch& batch)
{
    if (!m_connection.isOpen())
        m_connection.open(m_connectionString, m_timeoutSeconds);
    QVector<QVariant> values{batch.venueCode};
    for (const QString& column : batch.columns)
        values.append(column);
    values << qint64(batch.ids.size() + 1) << reasons::refusalLimit + 1;
    QVector<db::ResultSet> results = m_connection.runInOrder(
        {{QStringLiteral("BEGIN"), {}}, {deliverText, values}, {QStringLiteral("COMMIT"), {}}},
        m_timeoutSeconds);
    return std::move(results[1]);
}

} // namespace uploader
