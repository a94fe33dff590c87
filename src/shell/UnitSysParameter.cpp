#include "shell/UnitSysParameter.h"

#include "platform/db/StoredProc.h"

#include <QWidget>

#include <cmath>
#include <cstring>

PHostContext HostContext = nullptr;
std::uintptr_t ApplicationHandle = 0;

namespace {

const QDate hostEpoch(1899, 12, 30);
constexpr qint64 millisecondsPerDay = 86400000;

// The business-day procedure answers with both times; a null one would silently
// become 1899-12-30.
QDateTime requireDateTime(const db::StoredProc& proc, QStringView name)
{
    const QDateTime value = proc.parameterValue(name).toDateTime();
    if (!value.isValid())
        throw db::Error(QStringLiteral("%1 returned no value for %2")
                            .arg(proc.procedureName(), name.toString()));
    return value;
}

} // namespace

QWidget* ApplicationWindow()
{
    return ApplicationHandle == 0 ? nullptr : QWidget::find(WId(ApplicationHandle));
}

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

// The host's date-time is a wall-clock encoding, not elapsed time: the whole days
// since the epoch date and the time of day as a fraction of a day, whatever the
// time zone's offsets or daylight saving. Before the epoch the day count is
// negative and the fraction still counts forward from midnight (-1.25 is
// 1899-12-29 06:00).
double ToHostDateTime(const QDateTime& value)
{
    const double days = double(hostEpoch.daysTo(value.date()));
    const double fraction = double(value.time().msecsSinceStartOfDay()) / millisecondsPerDay;
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime FromHostDateTime(double value)
{
    const double wholeDays = std::trunc(value);
    qint64 days = qint64(wholeDays);
    qint64 milliseconds = std::llround(std::fabs(value - wholeDays) * millisecondsPerDay);
    if (milliseconds == millisecondsPerDay) { // rounded up to the next midnight
        ++days;
        milliseconds = 0;
    }
    return QDateTime(hostEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(milliseconds)));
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
    const QDateTime begin = requireDateTime(proc, u"@BusiBeginTime");
    const QDateTime end = requireDateTime(proc, u"@BusiEndTime");
    context->BusiBeginTime = ToHostDateTime(begin);
    context->BusiEndTime = ToHostDateTime(end);
    context->BusiDate = ToHostDateTime(QDateTime(begin.date(), QTime(0, 0)));
}

double GetBusinessDate(PHostContext context)
{
    LoadBusinessTimes(context);
    return context->BusiDate;
}
