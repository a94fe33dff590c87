// The module's exported entry points. Each is the one sequence of
// OpenReportForHost over its report form.
#include "shell/D_QMX7_ZevivivAravezuza.h"

#include "reports/UnitOpenCheckOutCommisionDetailReportForm.h"
#include "reports/UnitOpenCheckOutCommisionReportForm.h"

extern "C" COMMISSION_EXPORT QWidget* COMMISSION_EXPORT_CALL
Fun_OpenBarPerfCommission(PHostContext context, std::uint32_t /*reserved, never read*/)
{
    return OpenReportForHost<TOpenCheckOutCommisionReportForm>(context,
                                                               &OpenCheckOutCommisionReportForm);
}

extern "C" COMMISSION_EXPORT QWidget* COMMISSION_EXPORT_CALL
Fun_OpenBarCommissionPerfDetail(PHostContext context, std::uint32_t /*reserved, never read*/)
{
    return OpenReportForHost<TOpenCheckOutCommisionDetailReportForm>(context);
}
