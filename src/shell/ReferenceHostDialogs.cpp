// The reference host's entry point: the settings dialogs by name, one line each, so
// that commission-host --open NAME can show any of them without the report that opens
// it for the venue's host.
#include "framework/EventGuard.h"
#include "framework/ModuleDialog.h"
#include "reports/UnitUploadFalSelectForm.h"
#include "settings/UnitOpenBarCommissionSetForm.h"
#include "settings/UnitStaffPerformRateSetForm.h"
#include "settings/UnitWineDeductSetForm.h"
#include "shell/ModuleExports.h"

#include <cstring>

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

} // namespace

extern "C" COMMISSION_EXPORT int COMMISSION_EXPORT_CALL
ReferenceHost_OpenDialog(PHostContext context, const char* name)
{
    for (const HostDialog& dialog : hostDialogs) {
        if (name == nullptr || std::strcmp(dialog.name, name) != 0)
            continue;
        HostContext = context;
        ApplicationHandle = HostContext->AppHandle;
        bool opened = false;
        try {
            framework::RunGuarded([&] {
                dialog.open();
                opened = true;
            });
        } catch (...) {
            // The error display itself failed; the host learns that opening failed.
        }
        return opened ? 1 : -1;
    }
    return 0;
}
