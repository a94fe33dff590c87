/*
 * Runs a formula trial as one stored procedure call: the inputs are bound, the result is opened on
 * the caller's component, and the outcome is read from that same component.
 */
#include "settings/FormulaTrialRun.h"

namespace {

const QString trialProcedure = QStringLiteral("KQ_HV_QMX7_TrialRunOpenBarCommisionGroup");

} // namespace

db::ProcedureOutcome RunFormulaTrial(db::StoredProc& proc, const FormulaTrial& trial,
                                     const QDate& firstDay, const QDate& lastDay)
{
    proc.close();
    proc.setProcedureName(trialProcedure);
    proc.refreshParameters();
    proc.setParameter(u"@UDFItemID", trial.itemId);
    proc.setParameter(u"@Formula", trial.executableFormula);
    // Both days go as their own midnight: 1 to 7 May is sent as 1 May 00:00 and 7 May 00:00.
    proc.setParameter(u"@BeginDateTime", firstDay.startOfDay());
    proc.setParameter(u"@EndDateTime", lastDay.startOfDay());
    proc.setParameter(u"@ErrorCode", 0);
    proc.setParameter(u"@ErrorMessage", QString());
    proc.setParameter(u"@ExceptMessage", QString());
    proc.open();
    return db::readOutcome(proc);
}
