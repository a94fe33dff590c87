// The module's exports built for the 32-bit Windows host, with a form factory that
// records what it read of the host's record instead of opening a form. The export
// signature, the plain export names and the export steps are the module's own.
#include "RecordedOpening.h"

#include "shell/ExportSteps.h"
#include "shell/ModuleExports.h"

#include <stdexcept>
#include <string>

namespace {

using win32check::RecordedOpening;

RecordedOpening openings[2];

void copyText(char16_t (&target)[win32check::textCapacity], HostString source)
{
    const std::u16string text = ReadHostText(source);
    if (text.size() >= std::size_t(win32check::textCapacity))
        throw std::length_error("a host text longer than the recording holds");
    text.copy(target, text.size());
    target[text.size()] = u'\0';
}

// Reads the adopted record as a form's creation does; the failing staff id raises
// as a failed creation would.
QWidget* recordOpening(int exportNumber, PHostContext given)
{
    const THostContext& record = *HostContext;
    if (record.StaffID == win32check::failingStaffId)
        throw std::runtime_error("the form could not be created");
    RecordedOpening& opening = openings[exportNumber - 1];
    opening = RecordedOpening();
    opening.exportNumber = exportNumber;
    opening.recordAdopted = HostContext == given;
    opening.applicationHandle = ApplicationHandle;
    opening.staffId = record.StaffID;
    opening.appTag = record.AppTag;
    opening.funcListFlag = record.FuncListFlag;
    opening.historyFlag = record.HistoryFlag;
    opening.historyState = record.HistoryState;
    opening.busiBegin = FromHostDays(record.BusiBeginTime);
    opening.busiEnd = FromHostDays(record.BusiEndTime);
    opening.busiDate = FromHostDays(record.BusiDate);
    copyText(opening.userName, record.UserName);
    copyText(opening.machineIp, record.MachineIp);
    copyText(opening.baseDir, record.BaseDir);
    copyText(opening.historyConnStr, record.HistoryConnStr);
    return reinterpret_cast<QWidget*>(&opening);
}

} // namespace

extern "C" COMMISSION_EXPORT QWidget* COMMISSION_EXPORT_CALL
Fun_OpenBarPerfCommission(PHostContext context, std::uint32_t /*reserved, never read*/)
{
    return OpenForHost(context, [context] { return recordOpening(1, context); });
}

extern "C" COMMISSION_EXPORT QWidget* COMMISSION_EXPORT_CALL
Fun_OpenBarCommissionPerfDetail(PHostContext context, std::uint32_t /*reserved, never read*/)
{
    return OpenForHost(context, [context] { return recordOpening(2, context); });
}
