/*
 * Keeps one venue transaction open across separate calls. Claim sends BEGIN with the query for a
 * batch and leaves the transaction open; report sends the outcomes with COMMIT, or abandon rolls
 * back. Both must therefore follow the claim on the same connection, and claim is the one call
 * that opens it when it is closed.
 */
#include "uploader/VenueQueue.h"

#include "uploader/ArrayLiteral.h"

namespace uploader {
namespace {

// The venue's code, the batch's columns, readable records first in the head office's
// order, then the records the venue could not read.
const QString claimText = QStringLiteral(
    "SELECT b.venuecode, b.openbarcheckoutids::text, b.openbarcheckoutvouchers::text, b.businessdates::text,"
    " b.sellmanagerids::text, b.sellmanagernames::text, b.performancemoneys::text,"
    " b.commissionrates::text, b.commissionmoneys::text, b.realcommissionmoneys::text,"
    " b.checkstaffids::text, b.checktimes::text, b.unreadableids::text, b.unreadablereasons::text"
    " FROM kq_fn_qmx7_commissionuploadbatch($1) b");
// The record arrays are columns 1 to 11 of the row, after the venue's code and before the two
// unreadable columns. They fill parameters $2 to $12 of the head office's query, so count and
// order must change on both sides together.
constexpr int recordColumns = 11;

const QString reportText = QStringLiteral(
    "CALL kq_hv_qmx7_commissionuploadresult($1::bigint[], $2::boolean[], $3::text[], NULL, NULL, NULL)");

UploadBatch batchOf(const db::ResultSet& rows)
{
    // Exactly one row of 14 columns is expected: the code, 11 arrays, and the ids and reasons of
    // unreadable records. An empty queue, too, has to come as a row with empty arrays.
    if (rows.rows.size() != 1 || rows.rows.first().size() != recordColumns + 3)
        throw db::Error(QStringLiteral("门店的上传批次格式不正确"));
    const QVector<QVariant>& row = rows.rows.first();
    UploadBatch batch;
    batch.venueCode = row.at(0).toString();
    for (int column = 1; column <= recordColumns; ++column)
        batch.columns.append(row.at(column).toString());
    // Only the ids are parsed, for matching the answer later; the other record columns are passed
    // on as text.
    const std::optional<QVector<qint64>> ids = arrays::ids(batch.columns.first());
    const std::optional<QVector<qint64>> unreadable = arrays::ids(row.at(recordColumns + 1).toString());
    const std::optional<QStringList> reasons = arrays::elements(row.at(recordColumns + 2).toString());
    // The two unreadable lists are later read by the same index, so they must be equally long.
    if (!ids || !unreadable || !reasons || unreadable->size() != reasons->size())
        throw db::Error(QStringLiteral("门店的上传批次格式不正确"));
    batch.ids = *ids;
    batch.unreadableIds = *unreadable;
    batch.unreadableReasons = *reasons;
    return batch;
}

} // namespace

VenueQueue::VenueQueue(db::Connection& connection, QString connectionString, int timeoutSeconds)
    : m_connection(connection), m_connectionString(std::move(connectionString)),
      m_timeoutSeconds(timeoutSeconds)
{
}

void VenueQueue::openWhenClosed()
{
    if (!m_connection.isOpen())
        m_connection.open(m_connectionString, m_timeoutSeconds);
}

UploadBatch VenueQueue::claim(int size)
{
    openWhenClosed();
    const QVector<db::ResultSet> results = m_connection.runInOrder(
        {{QStringLiteral("BEGIN"), {}}, {claimText, {size}}}, m_timeoutSeconds);
    // Result 0 belongs to BEGIN. If batchOf throws, the transaction is still open and the caller
    // has to abandon it.
    return batchOf(results.at(1));
}

void VenueQueue::report(const QVector<RecordOutcome>& outcomes)
{
    // Three parallel arrays: the same index in each describes one record.
    QVector<qint64> ids;
    QVector<bool> uploaded;
    QStringList reasons;
    for (const RecordOutcome& outcome : outcomes) {
        ids.append(outcome.id);
        uploaded.append(outcome.uploaded);
        reasons.append(outcome.reason);
    }
    const QVector<db::ResultSet> results = m_connection.runInOrder(
        {{reportText, {arrays::ofIds(ids), arrays::ofBooleans(uploaded), arrays::ofTexts(reasons)}},
         {QStringLiteral("COMMIT"), {}}},
        m_timeoutSeconds);
    // A refused report wrote nothing; the commit ended the transaction all the same.
    const QVector<QVariant>& answer = results.first().rows.value(0);
    // A missing row reads as an empty one and is treated as a refusal. Otherwise the first column
    // must be 0, and the second holds the text for the error.
    if (answer.size() < 2 || answer.at(0).toInt() != 0)
        throw db::Error(QStringLiteral("门店未接受上传结果：") + answer.value(1).toString(),
                        QStringLiteral("P0001"), reportText);
}

// Does nothing on a closed connection, so it can be called after a failure at any stage of the
// batch.
void VenueQueue::abandon() noexcept
{
    try {
        if (m_connection.isOpen())
            m_connection.run(QStringLiteral("ROLLBACK"), {}, m_timeoutSeconds);
    } catch (const db::Error&) {
        // A connection that fails here is opened afresh by the next claim.
        m_connection.close();
    }
}

} // namespace uploader
