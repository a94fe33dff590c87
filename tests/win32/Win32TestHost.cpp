// A 32-bit Windows host for the module's exports, built as the real host builds its
// side: the context record is a byte buffer with each field at its documented
// offset (not our struct), texts are the host runtime's strings, dates are days
// since 1899-12-30. It loads the module by file name, finds both exports by their
// plain names, calls them through the standard Windows calling convention and checks
// that the stack is balanced and that the module read every field as written.
#include "RecordedOpening.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using win32check::RecordedOpening;

int failures = 0;
int passes = 0;

void check(bool condition, const char* what)
{
    if (condition) {
        ++passes;
    } else {
        ++failures;
        std::printf("FAILED: %s\n", what);
    }
}

// The documented offsets of the 32-bit host's record.
enum Offset : std::size_t {
    connectionAt = 52, themeAt = 68, machineIpAt = 76, appHandleAt = 80, parentControlAt = 84,
    staffIdAt = 88, userNameAt = 96, appTagAt = 112, busiBeginAt = 120, busiEndAt = 128,
    busiDateAt = 136, funcListFlagAt = 144, embeddedThemeAt = 152, baseDirAt = 156,
    historyFlagAt = 172, historyConnStrAt = 176, historyStateAt = 184, recordSize = 188
};

// A text as the host runtime keeps it: a reference count, the length in code units,
// the code units and a terminating zero; the record holds the first code unit's
// address.
class HostTexts
{
public:
    std::uint32_t add(const std::u16string& text)
    {
        std::vector<char16_t>& block = m_blocks.emplace_back(4 + text.size() + 1, u'\0');
        const std::int32_t referenceCount = -1; // a constant text, never freed
        const std::int32_t length = std::int32_t(text.size());
        std::memcpy(block.data(), &referenceCount, 4);
        std::memcpy(block.data() + 2, &length, 4);
        text.copy(block.data() + 4, text.size());
        return std::uint32_t(reinterpret_cast<std::uintptr_t>(block.data() + 4));
    }

private:
    std::vector<std::vector<char16_t>> m_blocks;
};

class HostRecordBytes
{
public:
    HostRecordBytes() { std::memset(m_bytes, 0xA5, sizeof m_bytes); }

    template <typename T> void put(std::size_t offset, T value)
    {
        std::memcpy(m_bytes + offset, &value, sizeof(T));
    }
    void* address() { return m_bytes; }
    std::vector<unsigned char> snapshot() const
    {
        return std::vector<unsigned char>(m_bytes, m_bytes + sizeof m_bytes);
    }

private:
    // The record and a margin behind it that the module must leave alone as well.
    alignas(8) unsigned char m_bytes[recordSize + 64];
};

struct CallResult
{
    void* form;
    std::int32_t stackDelta; // the stack pointer after the call less before it
};

// Calls fn(context, reserved) with both arguments pushed as the 32-bit host pushes
// them, and measures the stack pointer around the call: a callee that removes its
// arguments leaves it where it was.
CallResult callExport(void* fn, void* context, std::uint32_t reserved)
{
    std::uint32_t eax = reserved;
    std::uint32_t edx = std::uint32_t(reinterpret_cast<std::uintptr_t>(context));
    std::uint32_t ecx = std::uint32_t(reinterpret_cast<std::uintptr_t>(fn));
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    asm volatile("movl %%esp, %%esi\n\t"
                 "pushl %%eax\n\t"
                 "pushl %%edx\n\t"
                 "call *%%ecx\n\t"
                 "movl %%esp, %%edi\n\t"
                 "movl %%esi, %%esp\n\t"
                 : "+a"(eax), "+d"(edx), "+c"(ecx), "=S"(before), "=D"(after)
                 :
                 : "memory", "cc");
    return {reinterpret_cast<void*>(std::uintptr_t(eax)), std::int32_t(after - before)};
}

bool sameCalendarTime(const HostCalendarTime& a, int year, unsigned month, unsigned day,
                      std::int64_t millisecondOfDay)
{
    return a.year == year && a.month == month && a.day == day &&
           a.millisecondOfDay == millisecondOfDay;
}

const std::u16string userName = u"张经理 Zhang";
const std::u16string machineIp = u"192.168.1.23";
const std::u16string baseDir = u"C:\\收银\\";
const std::u16string historyConnStr = u"Provider=MSDASQL.1;DSN=历史库";
constexpr std::uint32_t appHandle = 0x000A0B0C;
constexpr std::int32_t staffId = 1001;

void fillRecord(HostRecordBytes& record, HostTexts& texts, std::int32_t staff)
{
    record.put<std::uint32_t>(connectionAt, 0x11110000);
    record.put<std::uint32_t>(themeAt, 0x22220000);
    record.put<std::uint32_t>(machineIpAt, texts.add(machineIp));
    record.put<std::uint32_t>(appHandleAt, appHandle);
    record.put<std::uint32_t>(parentControlAt, 0x33330000);
    record.put<std::int32_t>(staffIdAt, staff);
    record.put<std::uint32_t>(userNameAt, texts.add(userName));
    record.put<std::int32_t>(appTagAt, 33);
    record.put<double>(busiBeginAt, 45413.25);                  // 2024-05-01 06:00
    record.put<double>(busiEndAt, 45414.0 + 359.0 / 1440.0);    // 2024-05-02 05:59
    record.put<double>(busiDateAt, 45413.0);                    // 2024-05-01
    record.put<std::int32_t>(funcListFlagAt, 1);
    record.put<std::uint32_t>(embeddedThemeAt, 0x44440000);
    record.put<std::uint32_t>(baseDirAt, texts.add(baseDir));
    record.put<std::int32_t>(historyFlagAt, 1);
    record.put<std::uint32_t>(historyConnStrAt, texts.add(historyConnStr));
    record.put<std::int32_t>(historyStateAt, 1);
}

void checkOpening(const RecordedOpening& opening, int exportNumber)
{
    check(opening.exportNumber == exportNumber, "the export opened its own form");
    check(opening.recordAdopted, "HostContext is the record passed in");
    check(opening.applicationHandle == appHandle, "the host window was adopted");
    check(opening.staffId == staffId, "StaffID");
    check(opening.appTag == 33, "AppTag");
    check(opening.funcListFlag == 1, "FuncListFlag");
    check(opening.historyFlag == 1, "HistoryFlag");
    check(opening.historyState == 1, "HistoryState");
    check(sameCalendarTime(opening.busiBegin, 2024, 5, 1, 6 * 3600000), "BusiBeginTime");
    check(sameCalendarTime(opening.busiEnd, 2024, 5, 2, (5 * 60 + 59) * 60000), "BusiEndTime");
    check(sameCalendarTime(opening.busiDate, 2024, 5, 1, 0), "BusiDate");
    check(opening.userName == userName, "UserName, Chinese text included");
    check(opening.machineIp == machineIp, "MachineIp");
    check(opening.baseDir == baseDir, "BaseDir");
    check(opening.historyConnStr == historyConnStr, "HistoryConnStr");
}

void checkExport(HMODULE module, const char* name, int exportNumber)
{
    std::printf("%s\n", name);
    void* fn = reinterpret_cast<void*>(GetProcAddress(module, name));
    check(fn != nullptr, "the export is found by its plain name");
    if (fn == nullptr)
        return;

    HostTexts texts;
    HostRecordBytes record;
    fillRecord(record, texts, staffId);
    const std::vector<unsigned char> written = record.snapshot();
    const CallResult opened = callExport(fn, record.address(), 0x5A5A5A5A);
    check(opened.stackDelta == 0, "the stack is balanced after the call");
    check(opened.form != nullptr, "the export returns the form");
    if (opened.form != nullptr)
        checkOpening(*static_cast<const RecordedOpening*>(opened.form), exportNumber);
    check(record.snapshot() == written, "the module wrote nothing into the record");

    HostRecordBytes failing;
    fillRecord(failing, texts, win32check::failingStaffId);
    const CallResult failed = callExport(fn, failing.address(), 0);
    check(failed.stackDelta == 0, "the stack is balanced after a failing call");
    check(failed.form == nullptr, "a failing factory gives the host null");
}

} // namespace

// The module is loaded by its file name, as the host does: the loader finds it
// beside this program.
int main()
{
    HMODULE module = LoadLibraryW(L"D_QMX7_ZevivivAravezuza.dll");
    if (module == nullptr) {
        std::printf("FAILED: LoadLibraryW D_QMX7_ZevivivAravezuza.dll (error %lu)\n",
                    GetLastError());
        return 1;
    }
    checkExport(module, "Fun_OpenBarPerfCommission", 1);
    checkExport(module, "Fun_OpenBarCommissionPerfDetail", 2);
    FreeLibrary(module);
    std::printf("%d passed, %d failed\n", passes, failures);
    return failures == 0 ? 0 : 1;
}
