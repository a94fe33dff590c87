/*
 * Reads the command line into options, stopping at the first error or request for help. Options
 * not given keep the defaults of their structs. The two connection strings have no default, so
 * they are checked once all arguments have been read.
 */
#include "uploader/UploaderOptions.h"

namespace uploader {
namespace {

// Both ends are allowed values.
struct Bounds
{
    int low;
    int high;
};

// Leaves the target as it was when the text is empty, not a whole number, too large for an int or
// out of bounds.
bool setNumber(const QString& text, Bounds bounds, int& target)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < bounds.low || value > bounds.high)
        return false;
    target = value;
    return true;
}

// Sets the option `name` from `value`; the error, or an empty text.
QString setOption(UploaderOptions& options, const QString& name, const QString& value)
{
    // Ties the name and value to the range check, so that the error can name the option and its
    // limits: a batch of 0 is answered with the range 1 to 10000.
    const auto number = [&](Bounds bounds, int& target) {
        return setNumber(value, bounds, target)
                   ? QString()
                   : QStringLiteral("%1 应为 %2 到 %3 之间的整数").arg(name).arg(bounds.low).arg(bounds.high);
    };
    if (name == u"--venue-db")
        options.endpoints.venueDatabase = value;
    else if (name == u"--head-office")
        options.endpoints.headOffice = value;
    else if (name == u"--batch")
        return number({1, 10000}, options.settings.batchSize);
    else if (name == u"--workers")
        return number({1, 16}, options.settings.workers);
    else if (name == u"--retries")
        return number({0, 10}, options.settings.retries);
    else if (name == u"--retry-delay")
        return number({1, maxRetryDelayMs}, options.settings.retryDelayMs);
    else if (name == u"--interval")
        return number({1, 86400}, options.settings.intervalSeconds);
    else if (name == u"--timeout")
        return number({1, 3600}, options.endpoints.timeoutSeconds);
    else
        return QStringLiteral("未知选项 %1").arg(name);
    return QString();
}

// Reports one missing option at a time, the venue database first. An option given with an empty
// value counts as missing.
QString missingOption(const Endpoints& endpoints)
{
    if (endpoints.venueDatabase.isEmpty())
        return QStringLiteral("缺少 --venue-db（门店数据库的连接串）");
    if (endpoints.headOffice.isEmpty())
        return QStringLiteral("缺少 --head-office（总部数据库的连接串）");
    return QString();
}

} // namespace

ParsedOptions parseOptions(const QStringList& arguments)
{
    ParsedOptions parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Returns before the check for missing options, so help works on its own. An error in an
        // earlier argument still comes first.
        if (argument == u"--help" || argument == u"-h") {
            parsed.help = true;
            return parsed;
        }
        if (argument == u"--once") {
            parsed.options.once = true;
            continue;
        }
        // Splits at the first equals sign only, since connection strings contain more of them:
        // --venue-db=host=a dbname=b gives the value host=a dbname=b.
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value even if it looks like an option: --batch
            // --once fails as a number instead of setting once.
            value = arguments.at(++i);
        } else {
            parsed.error = QStringLiteral("%1 缺少取值").arg(name);
            return parsed;
        }
        // An option given twice keeps its last value.
        parsed.error = setOption(parsed.options, name, value);
        if (!parsed.error.isEmpty())
            return parsed;
    }
    parsed.error = missingOption(parsed.options.endpoints);
    return parsed;
}

// The defaults in brackets are plain text, so a change to those in UploaderSettings or Endpoints
// has to be repeated here.
QString usage()
{
    return QStringLiteral(
        "usage: commission-uploader --venue-db CONNINFO --head-office CONNINFO [OPTIONS]\n"
        "  Uploads the venue's approved commissions to the head office in batches, under the\n"
        "  venue's code (KQ_TBL_VenueInfo of the venue database).\n"
        "  --venue-db CONNINFO    the venue database, as its uploader role (venue_uploader)\n"
        "  --head-office CONNINFO the head-office database, as this venue's login there\n"
        "  --once                 one pass over the queue, then exit (else a service)\n"
        "  --batch N              records per batch (1000)\n"
        "  --workers N            batches under way at once (4)\n"
        "  --interval SECONDS     the service's pause between passes (10)\n"
        "  --retries N            further attempts when a server is out of reach (3)\n"
        "  --retry-delay MS       the delay before the first of them, doubling (1000)\n"
        "  --timeout SECONDS      the longest wait for a server (30)\n"
        "  SIGINT or SIGTERM stops the uploader after the batch it is in.\n");
}

} // namespace uploader
