#pragma once

// The host's context record, as the host lays it out, and what the module reads of
// it: plain C++ with the standard library only, so that the same declarations build
// for the 32-bit Windows host and here.
//
// The host builds the record; the module keeps only a pointer to it (HostContext).
// Its byte offsets are part of the host interface. With 4-byte pointers (the 32-bit
// host) every field sits at its documented offset. With 8-byte pointers the same
// fields follow in the same order, the host's own bytes between them keep their
// sizes, and every reference is pointer-wide; the offsets are listed and asserted
// below for both widths.
//
// Text fields are the host runtime's reference-counted UTF-16 strings: 0 is an empty
// text; otherwise the value points at the first code unit, the text is
// zero-terminated and its length in code units is the signed 32-bit value stored
// just before it. The module reads them (ReadHostText) and never assigns them.

#include <cstddef>
#include <cstdint>
#include <string>

class QWidget;

namespace db {
class Connection;
} // namespace db
namespace widgets {
class SkinTheme;
} // namespace widgets

using HostString = const char16_t*;

// The offsets read as a table.
// clang-format off
#pragma pack(push, 1)
struct THostContext
{
    std::uint8_t hostBytes0[52];
    db::Connection* Connection;        // 32-bit: 52   64-bit: 52
    std::uint8_t hostBytes1[12];
    widgets::SkinTheme* Theme;         // 32-bit: 68   64-bit: 72
    std::uint8_t hostBytes2[4];
    HostString MachineIp;              // 32-bit: 76   64-bit: 84
    std::uintptr_t AppHandle;          // 32-bit: 80   64-bit: 92 (the host window's id)
    QWidget* ParentControl;            // 32-bit: 84   64-bit: 100
    std::int32_t StaffID;              // 32-bit: 88   64-bit: 108
    std::uint8_t hostBytes3[4];
    HostString UserName;               // 32-bit: 96   64-bit: 116
    std::uint8_t hostBytes4[12];
    std::int32_t AppTag;               // 32-bit: 112  64-bit: 136
    std::uint8_t hostBytes5[4];
    double BusiBeginTime;              // 32-bit: 120  64-bit: 144 (days since 1899-12-30)
    double BusiEndTime;                // 32-bit: 128  64-bit: 152
    double BusiDate;                   // 32-bit: 136  64-bit: 160
    std::int32_t FuncListFlag;         // 32-bit: 144  64-bit: 168
    std::uint8_t hostBytes6[4];
    widgets::SkinTheme* EmbeddedTheme; // 32-bit: 152  64-bit: 176
    HostString BaseDir;                // 32-bit: 156  64-bit: 184
    std::uint8_t hostBytes7[12];
    std::int32_t HistoryFlag;          // 32-bit: 172  64-bit: 204
    HostString HistoryConnStr;         // 32-bit: 176  64-bit: 208
    std::uint8_t hostBytes8[4];
    std::int32_t HistoryState;         // 32-bit: 184  64-bit: 220
};
#pragma pack(pop)
// clang-format on

using PHostContext = THostContext*;

namespace hostcontext_layout {
constexpr bool narrow = sizeof(void*) == 4;
constexpr std::size_t at(std::size_t offset32, std::size_t offset64)
{
    return narrow ? offset32 : offset64;
}
static_assert(offsetof(THostContext, Connection) == at(52, 52));
static_assert(offsetof(THostContext, Theme) == at(68, 72));
static_assert(offsetof(THostContext, MachineIp) == at(76, 84));
static_assert(offsetof(THostContext, AppHandle) == at(80, 92));
static_assert(offsetof(THostContext, ParentControl) == at(84, 100));
static_assert(offsetof(THostContext, StaffID) == at(88, 108));
static_assert(offsetof(THostContext, UserName) == at(96, 116));
static_assert(offsetof(THostContext, AppTag) == at(112, 136));
static_assert(offsetof(THostContext, BusiBeginTime) == at(120, 144));
static_assert(offsetof(THostContext, BusiEndTime) == at(128, 152));
static_assert(offsetof(THostContext, BusiDate) == at(136, 160));
static_assert(offsetof(THostContext, FuncListFlag) == at(144, 168));
static_assert(offsetof(THostContext, EmbeddedTheme) == at(152, 176));
static_assert(offsetof(THostContext, BaseDir) == at(156, 184));
static_assert(offsetof(THostContext, HistoryFlag) == at(172, 204));
static_assert(offsetof(THostContext, HistoryConnStr) == at(176, 208));
static_assert(offsetof(THostContext, HistoryState) == at(184, 220));
static_assert(sizeof(THostContext) == at(188, 224));
} // namespace hostcontext_layout

// The record of the last export call; empty until the first one.
extern PHostContext HostContext;

// The host's main window, adopted at every export call so that the module's modal
// dialogs and message boxes belong to it (the library's application handle); 0 until
// the first call.
extern std::uintptr_t ApplicationHandle;

// Takes the record over: HostContext and the host's main window.
void AdoptHostRecord(PHostContext context);

// A host text field's code units (empty for 0 or a length of zero or less).
std::u16string ReadHostText(HostString text);

// A wall-clock date and time of day, as the host's date-time encodes it.
struct HostCalendarTime
{
    int year = 1899;
    unsigned month = 12;
    unsigned day = 30;
    std::int64_t millisecondOfDay = 0;

    bool operator==(const HostCalendarTime&) const = default;
};

// Date-times of the host record: the whole days since 1899-12-30, the time of day as
// the fraction of a day. It is a wall-clock encoding, not elapsed time: no time zone
// or daylight saving takes part. Before the epoch the day count is negative and the
// fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00).
double ToHostDays(const HostCalendarTime& value);
// The reverse; a time that rounds to the next midnight is that midnight.
HostCalendarTime FromHostDays(double value);
