/*
 * Converts the host record's plain values to and from Qt types and asks the database for the
 * current business day. LoadBusinessTimes runs the procedure, passes both answers through
 * requireDateTime and fills the record; GetBusinessDate goes through it on each call, so its date
 * is freshly queried.
 */
#include "shell/UnitSysParameter.h"

#include "platform/db/StoredProc.h"

#include <QWidget>

namespace {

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
    return QString::fromStdU16String(ReadHostText(text));
}

double ToHostDateTime(const QDateTime& value)
{
    // The time of day goes over as milliseconds since midnight: 01:30 becomes 5400000 beside its
    // calendar date.
    const QDate date = value.date();
    return ToHostDays({date.year(), unsigned(date.month()), unsigned(date.day()),
                       value.time().msecsSinceStartOfDay()});
}

QDateTime FromHostDateTime(double value)
{
    const HostCalendarTime time = FromHostDays(value);
    return QDateTime(QDate(time.year, int(time.month), int(time.day)),
                     QTime::fromMSecsSinceStartOfDay(int(time.millisecondOfDay)));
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
    // Both answers are checked before the record is touched, so a missing one throws and leaves
    // the old times standing.
    const QDateTime begin = requireDateTime(proc, u"@BusiBeginTime");
    const QDateTime end = requireDateTime(proc, u"@BusiEndTime");
    context->BusiBeginTime = ToHostDateTime(begin);
    context->BusiEndTime = ToHostDateTime(end);
    // The day is named after its beginning: 08:00 on the 5th to 06:00 on the 6th counts as the
    // 5th.
    context->BusiDate = ToHostDateTime(QDateTime(begin.date(), QTime(0, 0)));
}

double GetBusinessDate(PHostContext context)
{
    LoadBusinessTimes(context);
    return context->BusiDate;
}
