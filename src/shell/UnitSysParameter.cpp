#include "shell/UnitSysParameter.h"

#include "platform/db/StoredProc.h"

#include <cmath>
#include <cstring>

PHostContext HostContext = nullptr;

namespace {

const QDateTime& hostEpoch()
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return epoch;
}

constexpr double millisecondsPerDay = 86400000.0;

} // namespace

QString HostText(HostString text)
{
    if (text == nullptr)
        return QString();
    std::int32_t length = 0;
    std::memcpy(&length, reinterpret_cast<const char*>(text) - sizeof(length), sizeof(length));
    if (length <= 0)
        return QString();
    return QString::fromUtf16(text, length);
}

double ToHostDateTime(const QDateTime& value)
{
    return double(hostEpoch().msecsTo(value)) / millisecondsPerDay;
}

QDateTime FromHostDateTime(double value)
{
    return hostEpoch().addMSecs(qint64(std::llround(value * millisecondsPerDay)));
}

void LoadBusinessTimes(PHostContext context)
{
    db::StoredProc proc(context->Connection);
    proc.close();
    proc.setProcedureName(QStringLiteral("KQ_HV_GetBusiBeginAndEndTime"));
    proc.refreshParameters();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    proc.setParameter(u"@BusiBeginTime", today);
    proc.setParameter(u"@BusiEndTime", today);
    proc.execute();
    const QDateTime begin = proc.parameterValue(u"@BusiBeginTime").toDateTime();
    const QDateTime end = proc.parameterValue(u"@BusiEndTime").toDateTime();
    context->BusiBeginTime = ToHostDateTime(begin);
    context->BusiEndTime = ToHostDateTime(end);
    context->BusiDate = ToHostDateTime(QDateTime(begin.date(), QTime(0, 0)));
}

double GetBusinessDate(PHostContext context)
{
    LoadBusinessTimes(context);
    return context->BusiDate;
}
