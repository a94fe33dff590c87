#include "uploader/FailureReasons.h"

namespace uploader::reasons {
namespace {

// One line of at most `limit` characters: the failure list shows a reason in one cell.
QString bounded(const QString& text, int limit = reasonLimit)
{
    const QString line = text.simplified();
    return line.size() <= limit ? line : line.left(limit - 1) + u'…';
}

} // namespace

bool isTimeout(const db::Error& error) { return error.sqlState() == u"57014"; }

bool isUnavailable(const db::Error& error)
{
    const QString state = error.sqlState();
    // No state: the client found the connection refused, broken or never opened.
    return state.isEmpty() || state.startsWith(u"08") || state.startsWith(u"57P") ||
           state == u"53300" || state == u"40001" || state == u"40P01" || isTimeout(error);
}

QString unreachable(const db::Error& error, int retries)
{
    return bounded(QStringLiteral("总部无法连接（已重试%1次）：%2").arg(retries).arg(error.message()));
}

QString timedOut(int seconds, int retries)
{
    return QStringLiteral("总部在%1秒内未应答（已重试%2次）").arg(seconds).arg(retries);
}

QString refused(const QString& headOfficeReason)
{
    return bounded(QStringLiteral("总部拒收：") + headOfficeReason);
}

QString headOfficeFailed(const db::Error& error)
{
    // A missing right (42501): the head office refuses this login the batch, e.g. one
    // handed in under another venue's code.
    const bool refusedLogin = error.sqlState() == u"42501";
    return bounded((refusedLogin ? QStringLiteral("总部拒绝：") : QStringLiteral("总部处理失败：")) +
                   error.message());
}

QString malformedAnswer(const QString& what)
{
    return bounded(QStringLiteral("总部回执无法识别：") + what);
}

} // namespace uploader::reasons
