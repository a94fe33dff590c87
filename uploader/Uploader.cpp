/*
 * Moves queued records from the venue to the head office with one thread per lane, each lane
 * owning a connection to either side. In a lane a batch is claimed, delivered with retries, turned
 * into outcomes and reported back, and the way it ended decides whether the lane goes on. The
 * claim leaves a transaction open on the venue, so each way out of a batch has to report or
 * abandon it. Lanes share the settings, the stop token, the batch counter and the log, which a
 * mutex guards.
 */
#include "uploader/Uploader.h"

#include "platform/db/Connection.h"
#include "uploader/FailureReasons.h"
#include "uploader/HeadOffice.h"
#include "uploader/HeadOfficeAnswer.h"
#include "uploader/VenueQueue.h"

#include <QElapsedTimer>
#include <algorithm>
#include <exception>
#include <thread>

namespace uploader {
namespace {

// Tallies for the log line. Held is included in uploaded, so the batch size is uploaded plus
// refused plus failed.
struct BatchCounts
{
    int uploaded = 0;
    int held = 0;
    int refused = 0;
    int failed = 0;
};

// The batch's outcomes: the unreadable records fail with the venue's reason; the others
// take the head office's answer, or all fail with the reason it could not be had or used.
QVector<RecordOutcome> outcomesOf(const UploadBatch& batch, const std::optional<db::ResultSet>& answer,
                                  QString& failure, BatchCounts& counts)
{
    QVector<RecordOutcome> outcomes;
    for (qsizetype i = 0; i < batch.unreadableIds.size(); ++i)
        outcomes.append({batch.unreadableIds.at(i), false, batch.unreadableReasons.at(i)});
    counts.failed = int(batch.unreadableIds.size());
    if (answer) {
        const CheckedAnswer checked = checkAnswer(batch.ids, *answer);
        if (checked.malformed.isEmpty()) {
            outcomes += checked.outcomes;
            counts.refused = checked.refused;
            counts.held = checked.held;
            // With 10 readable records of which 2 are refused, 8 count as uploaded, whether newly
            // stored or held already.
            counts.uploaded = int(batch.ids.size()) - checked.refused;
            return outcomes;
        }
        // Falls through to the loop below, so one unusable answer fails all the readable records
        // with the same reason.
        failure = reasons::malformedAnswer(checked.malformed);
    }
    for (const qint64 id : batch.ids)
        outcomes.append({id, false, failure});
    counts.failed += int(batch.ids.size());
    return outcomes;
}

QString batchLine(int number, const UploadBatch& batch, const BatchCounts& counts,
                  const QString& failure, qint64 milliseconds)
{
    QString line = QStringLiteral("第%1批 %2条：已上传%3（总部已有%4），拒收%5，失败%6，用时%7毫秒")
                       .arg(number)
                       .arg(batch.size())
                       .arg(counts.uploaded)
                       .arg(counts.held)
                       .arg(counts.refused)
                       .arg(counts.failed)
                       .arg(milliseconds);
    if (!failure.isEmpty())
        line += QStringLiteral("；原因：") + failure;
    return line;
}

} // namespace

// The connections are declared before the queue and the head office, which keep references to
// them: members are built in this order and destroyed in reverse.
struct Uploader::Lane
{
    explicit Lane(const Endpoints& endpoints)
        : venue(venueConnection, endpoints.venueDatabase, endpoints.timeoutSeconds),
          headOffice(headOfficeConnection, endpoints.headOffice, endpoints.timeoutSeconds)
    {
    }

    db::Connection venueConnection;
    db::Connection headOfficeConnection;
    VenueQueue venue;
    HeadOffice headOffice;
};

// The stop token is kept by reference and must outlive the uploader. At least one lane is made
// even if the settings ask for none.
Uploader::Uploader(const Endpoints& endpoints, UploaderSettings settings, const StopToken& stop,
                   Log log)
    : m_settings(settings), m_stop(stop), m_log(std::move(log))
{
    for (int i = 0; i < std::max(1, m_settings.workers); ++i)
        m_lanes.push_back(std::make_unique<Lane>(endpoints));
}

// Defined here because destroying the lanes needs the complete Lane type, which the header only
// declares.
Uploader::~Uploader() = default;

qint64 Uploader::roundTrips() const
{
    qint64 total = 0;
    for (const std::unique_ptr<Lane>& lane : m_lanes)
        total += lane->venueConnection.roundTrips() + lane->headOfficeConnection.roundTrips();
    return total;
}

void Uploader::log(const QString& line)
{
    const std::lock_guard<std::mutex> lock(m_logMutex);
    m_log(line);
}

int Uploader::retryDelay(const UploaderSettings& settings, int attempt)
{
    // With a base of 1000 ms the delays are 1000, 2000, 4000, 8000 and 16000; the sixth would be
    // 32000 and is cut to 30000. The 64-bit value and the bounded shift keep large attempt numbers
    // from overflowing before the cut.
    const qint64 delay = qint64(settings.retryDelayMs) << std::clamp(attempt - 1, 0, 20);
    return int(std::min<qint64>(delay, maxRetryDelayMs));
}

// Every lane drains the queue at the same time (their claims skip each other's records);
// the pass ends as the worst of them did, in the order of PassEnd.
PassEnd Uploader::runPass()
{
    std::vector<PassEnd> ends(m_lanes.size(), PassEnd::Drained);
    std::vector<std::exception_ptr> failures(m_lanes.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < m_lanes.size(); ++i) {
        workers.emplace_back([this, i, &ends, &failures] {
            try {
                ends[i] = runLane(*m_lanes[i]);
            } catch (...) {
                // An exception leaving a thread's function would end the process, so it is kept
                // and rethrown on the calling thread.
                failures[i] = std::current_exception();
            }
        });
    }
    // All threads are joined before anything is rethrown: they write to the local vectors, and
    // destroying a thread that is still joinable ends the process.
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    return *std::max_element(ends.begin(), ends.end());
}

// Counts venue failures in a row, since a full batch resets the count. With 3 retries the fourth
// failure in a row ends the lane. A head office out of reach ends it at once because deliver has
// already made its retries, and a missing venue code is not retried within the pass.
PassEnd Uploader::runLane(Lane& lane)
{
    int venueFailures = 0;
    while (!m_stop.requested()) {
        switch (runBatch(lane)) {
        case BatchEnd::Full:
            venueFailures = 0;
            break;
        case BatchEnd::Last:
            return PassEnd::Drained;
        case BatchEnd::HeadOfficeUnavailable:
            return PassEnd::HeadOfficeUnavailable;
        case BatchEnd::Stopped:
            return PassEnd::Stopped;
        case BatchEnd::NoVenueCode:
            return PassEnd::VenueUnavailable;
        case BatchEnd::VenueUnavailable:
            if (++venueFailures > m_settings.retries)
                return PassEnd::VenueUnavailable;
            if (!m_stop.waitFor(retryDelay(m_settings, venueFailures)))
                return PassEnd::Stopped;
            break;
        }
    }
    return PassEnd::Stopped;
}

void Uploader::serve()
{
    // A pass that found a side out of reach does not end the service; the next one starts after
    // the interval.
    while (runPass() != PassEnd::Stopped && m_stop.waitFor(m_settings.intervalSeconds * 1000)) {
    }
}

Uploader::BatchEnd Uploader::runBatch(Lane& lane)
{
    QElapsedTimer timer;
    timer.start();
    UploadBatch batch;
    try {
        batch = lane.venue.claim(m_settings.batchSize);
    } catch (const db::Error& error) {
        // The claim may have failed after its transaction began, for instance on a batch that
        // could not be parsed, so it is rolled back here too.
        lane.venue.abandon();
        log(QStringLiteral("门店数据库无法读取上传队列：") + error.message());
        return BatchEnd::VenueUnavailable;
    }
    if (batch.size() == 0) {
        lane.venue.abandon();
        return BatchEnd::Last;
    }
    if (batch.venueCode.isEmpty()) {
        lane.venue.abandon();
        log(QStringLiteral("门店数据库未设置门店编码（KQ_TBL_VenueInfo），不能上传"));
        return BatchEnd::NoVenueCode;
    }
    const int number = ++m_batches;
    // A batch of records the venue could not read only is not sent.
    const Delivery delivery = batch.ids.isEmpty() ? Delivery() : deliver(lane, batch);
    if (delivery.stopped) {
        lane.venue.abandon();
        log(QStringLiteral("第%1批 %2条：停止时尚未送达，仍在上传队列中").arg(number).arg(batch.size()));
        return BatchEnd::Stopped;
    }
    // A copy, because outcomesOf replaces it when an answer arrived but cannot be used.
    QString failure = delivery.failure;
    BatchCounts counts;
    const QVector<RecordOutcome> outcomes = outcomesOf(batch, delivery.answer, failure, counts);
    try {
        lane.venue.report(outcomes);
    } catch (const db::Error& error) {
        // The head office may have committed the batch by now. Its records stay queued and will be
        // sent again, a case the held outcome exists for.
        lane.venue.abandon();
        log(QStringLiteral("第%1批 %2条：结果未能记入门店数据库，仍在上传队列中：%3")
                  .arg(number)
                  .arg(batch.size())
                  .arg(error.message()));
        return BatchEnd::VenueUnavailable;
    }
    log(batchLine(number, batch, counts, failure, timer.elapsed()));
    // Looked at only after the report, so that the failed records are recorded before the lane
    // ends.
    if (delivery.unavailable)
        return BatchEnd::HeadOfficeUnavailable;
    // A batch below the requested size means the claim found no more to take. Unreadable records
    // count towards the size.
    return batch.size() < m_settings.batchSize ? BatchEnd::Last : BatchEnd::Full;
}

Uploader::Delivery Uploader::deliver(Lane& lane, const UploadBatch& batch)
{
    // With 3 retries there are at most four attempts. Only failures that isUnavailable accepts are
    // repeated; others return at once, and the pass carries on after them.
    for (int attempt = 0;; ++attempt) {
        try {
            return {lane.headOffice.deliver(batch), {}, false, false};
        } catch (const db::Error& error) {
            // A failure of the client's own on a connection still up: an answer it could not read.
            if (error.sqlState().isEmpty() && lane.headOffice.isOpen())
                return {std::nullopt, reasons::malformedAnswer(error.message()), false, false};
            if (!reasons::isUnavailable(error))
                return {std::nullopt, reasons::headOfficeFailed(error), false, false};
            if (attempt == m_settings.retries) {
                const QString reason =
                    reasons::isTimeout(error)
                        ? reasons::timedOut(lane.headOffice.timeoutSeconds(), m_settings.retries)
                        : reasons::unreachable(error, m_settings.retries);
                return {std::nullopt, reason, true, false};
            }
            // A stop during the back-off returns neither answer nor reason, and runBatch then
            // abandons the claim instead of marking the records as failed.
            if (!m_stop.waitFor(retryDelay(m_settings, attempt + 1)))
                return {std::nullopt, {}, false, true};
        }
    }
}

} // namespace uploader
