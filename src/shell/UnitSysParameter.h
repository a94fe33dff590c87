#pragma once

// The host's context record and the business-day lookup.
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
// just before it. The module reads them (HostText) and never assigns them.

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>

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
// The window of ApplicationHandle, or null when there is none in this process.
QWidget* ApplicationWindow();

// Reads a host text field ("" for 0).
QString HostText(HostString text);

// Date-times of the host record: days since 1899-12-30, the fraction the time of day.
double ToHostDateTime(const QDateTime& value);
QDateTime FromHostDateTime(double value);

// Runs KQ_HV_GetBusiBeginAndEndTime and fills BusiBeginTime, BusiEndTime and BusiDate.
// Failures pass to the caller as exceptions.
void LoadBusinessTimes(PHostContext context);
// LoadBusinessTimes, then the calendar date of the business day.
double GetBusinessDate(PHostContext context);
