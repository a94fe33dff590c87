// The reference host's entry points: the settings dialogs by name, one line each, so
// that commission-host --open NAME can show any of them without the report that opens
// it for the venue's host, and the commission statement of a manager (--statement).
#include "framework/EventGuard.h"
#include "framework/ModuleDialog.h"
#include "reports/UnitCommissionStatementForm.h"
#include "reports/UnitUploadFalSelectForm.h"
#include "settings/UnitOpenBarCommissionSetForm.h"
#include "settings/UnitStaffPerformRateSetForm.h"
#include "settings/UnitWineDeductSetForm.h"
#include "shell/ModuleExports.h"

#include <cstring>
#include <functional>

namespace {

struct HostDialog
{
    const char* name;
    void (*open)();
};

const HostDialog hostDialogs[] = {
    {"deduction", [] { OpenWineDeductSetForm(FindDeductSetID(), DeductSetSign); }},
    {"items", [] { ShowOpenBarCommissionSetForm(); }},
    {"uploads", [] { framework::OpenModuleDialog(UpLoadFalSelectForm); }},
    {"rates", [] { ShowStaffPerformRateSetForm(); }},
};

// Runs an opening for the reference host with its context record: 1 when it was done, -1
// when it failed (the module showed why) or was refused.
int runForHost(PHostContext context, const std::function<bool()>& open)
{
    HostContext = context;
    ApplicationHandle = HostContext->AppHandle;
    bool done = false;
    try {
        framework::RunGuarded([&] { done = open(); });
    } catch (...) {
        // The error display itself failed; the host learns that opening failed.
    }
    return done ? 1 : -1;
}

} // namespace

extern "C" COMMISSION_EXPORT int COMMISSION_EXPORT_CALL
ReferenceHost_OpenDialog(PHostContext context, const char* name)
{
    for (const HostDialog& dialog : hostDialogs) {
        if (name == nullptr || std::strcmp(dialog.name, name) != 0)
            continue;
        return runForHost(context, [&dialog] {
            dialog.open();
            return true;
        });
    }
    return 0;
}

extern "C" COMMISSION_EXPORT int COMMISSION_EXPORT_CALL
ReferenceHost_OpenStatement(PHostContext context, int staffId, int days, const char* pdfFile)
{
    return runForHost(context, [&] {
        const reports::StatementRequest request = LatestDaysRequest(staffId, days);
        if (pdfFile != nullptr && *pdfFile != 0)
            return WriteCommissionStatementPdf(request, QString::fromUtf8(pdfFile));
        ShowCommissionStatements(request);
        return true;
    });
}
