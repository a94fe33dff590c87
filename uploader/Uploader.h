#pragma once

#include "platform/db/ResultSet.h"
#include "uploader/StopToken.h"
#include "uploader/UploadBatch.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace uploader {

class HeadOffice;
class VenueQueue;

// Where the uploader connects: the venue as its uploader role, the head office as the
// venue's own login there. The venue's code, which the head office knows it by, is the
// venue database's; the head office takes a batch only under the code its register gives
// the login.
struct Endpoints
{
    QString venueDatabase;
    QString headOffice;
    int timeoutSeconds = 30;
};

struct UploaderSettings
{
    int batchSize = 1000;
    // Batches under way at once, each on connections of its own to both sides: most of a
    // batch's time is waiting for one server or the other.
    int workers = 4;
    // Further attempts after an attempt that found the other side out of reach, each after
    // a delay that starts at retryDelayMs and doubles, up to maxRetryDelayMs.
    int retries = 3;
    int retryDelayMs = 1000;
    // The pause between two passes of the service.
    int intervalSeconds = 10;
};

constexpr int maxRetryDelayMs = 30000;

// How a pass ended, from the best to the worst.
enum class PassEnd { Drained, HeadOfficeUnavailable, VenueUnavailable, Stopped };

// Drains the venue's upload queue to the head office in batches. A batch is one
// transaction on each side: claimed on the venue, handed in at the head office, and its
// outcomes reported to the venue, which commits them with the claim. An attempt that finds
// the head office out of reach is made again after a bounded back-off; after the last one
// the batch's records fail with the reason, and the pass ends (the rest stay queued for
// the next pass). Each batch is one line of the log.
class Uploader
{
public:
    using Log = std::function<void(const QString& line)>;

    Uploader(const Endpoints& endpoints, UploaderSettings settings, const StopToken& stop, Log log);
    ~Uploader();
    Uploader(const Uploader&) = delete;
    Uploader& operator=(const Uploader&) = delete;

    // Batches until the queue is empty, either side stays out of reach, or a stop is requested.
    PassEnd runPass();
    // Passes, with the interval between them, until a stop is requested.
    void serve();

    // The round trips to both servers so far, over every connection.
    qint64 roundTrips() const;

    // The delay before further attempt `attempt` (1 for the first).
    static int retryDelay(const UploaderSettings& settings, int attempt);

private:
    enum class BatchEnd { Full, Last, HeadOfficeUnavailable, VenueUnavailable, NoVenueCode, Stopped };
    struct Delivery
    {
        std::optional<db::ResultSet> answer;
        QString failure;
        bool unavailable = false;
        bool stopped = false;
    };

    // One worker's connections to both sides; each lane is used by one thread at a time.
    struct Lane;

    PassEnd runLane(Lane& lane);
    BatchEnd runBatch(Lane& lane);
    Delivery deliver(Lane& lane, const UploadBatch& batch);
    void log(const QString& line);

    UploaderSettings m_settings;
    const StopToken& m_stop;
    Log m_log;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    std::mutex m_logMutex;
    std::atomic<int> m_batches{0};
};

} // namespace uploader
