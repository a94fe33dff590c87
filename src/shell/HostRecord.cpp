/*
 * Keeps the host's record pointer and window handle in two globals and converts the host's text
 * and date-time encodings. The conversions use neither global, so they need no adopted record.
 */
#include "shell/HostRecord.h"

#include <chrono>
#include <cmath>
#include <cstring>

PHostContext HostContext = nullptr;
std::uintptr_t ApplicationHandle = 0;

namespace {

constexpr std::int64_t millisecondsPerDay = 86400000;

constexpr std::chrono::sys_days hostEpoch =
    std::chrono::sys_days(std::chrono::year(1899) / std::chrono::December / 30);

} // namespace

void AdoptHostRecord(PHostContext context)
{
    // Only the pointer is kept, so the record must outlive its use; context must not be null.
    HostContext = context;
    ApplicationHandle = context->AppHandle;
}

std::u16string ReadHostText(HostString text)
{
    if (text == nullptr)
        return {};
    std::int32_t length = 0;
    std::memcpy(&length, reinterpret_cast<const char*>(text) - sizeof(length), sizeof(length));
    if (length <= 0)
        return {};
    return std::u16string(text, std::size_t(length));
}

double ToHostDays(const HostCalendarTime& value)
{
    const std::chrono::sys_days date(std::chrono::year(value.year) /
                                     std::chrono::month(value.month) /
                                     std::chrono::day(value.day));
    const double days = double((date - hostEpoch).count());
    const double fraction = double(value.millisecondOfDay) / double(millisecondsPerDay);
    // The fraction moves away from zero: 1899-12-29 06:00 has days -1 and fraction 0.25, giving
    // -1.25.
    return days < 0 ? days - fraction : days + fraction;
}

HostCalendarTime FromHostDays(double value)
{
    // Truncation undoes that encoding: -1.25 splits into day -1 and 0.25, or 21600000
    // milliseconds, where rounding down would give day -2.
    const double wholeDays = std::trunc(value);
    std::int64_t days = std::int64_t(wholeDays);
    std::int64_t milliseconds = std::llround(std::fabs(value - wholeDays) * millisecondsPerDay);
    if (milliseconds == millisecondsPerDay) { // rounded up to the next midnight
        ++days;
        milliseconds = 0;
    }
    const std::chrono::year_month_day date(hostEpoch + std::chrono::days(days));
    return {int(date.year()), unsigned(date.month()), unsigned(date.day()), milliseconds};
}
