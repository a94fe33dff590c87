#pragma once

// What the 32-bit test module's form factory was given, as the test host reads it
// back: the module returns a pointer to one of these where the real module returns
// its form. Fixed-size fields only, so that the record crosses between the two
// executables' runtimes without either freeing the other's memory.

#include <cstdint>

#include "shell/HostRecord.h"

namespace win32check {

// A staff id that makes the factory fail, as a form's creation can.
constexpr std::int32_t failingStaffId = -7;

constexpr int textCapacity = 128;

struct RecordedOpening
{
    int exportNumber = 0; // 1 summary, 2 detail
    bool recordAdopted = false; // HostContext is the record the export was given
    std::uintptr_t applicationHandle = 0;
    std::int32_t staffId = 0;
    std::int32_t appTag = 0;
    std::int32_t funcListFlag = 0;
    std::int32_t historyFlag = 0;
    std::int32_t historyState = 0;
    HostCalendarTime busiBegin;
    HostCalendarTime busiEnd;
    HostCalendarTime busiDate;
    char16_t userName[textCapacity] = {};
    char16_t machineIp[textCapacity] = {};
    char16_t baseDir[textCapacity] = {};
    char16_t historyConnStr[textCapacity] = {};
};

} // namespace win32check
