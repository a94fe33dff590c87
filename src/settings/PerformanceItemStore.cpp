/*
 * Fills two list queries and saves one item through a stored procedure. The components belong to
 * the caller and are held by reference, so they must outlive the store. A load replaces its
 * query's statement and reopens it, so calling it again fetches the rows afresh.
 */
#include "settings/PerformanceItemStore.h"

#include "platform/db/Query.h"
#include "shell/UnitSysParameter.h"

namespace settings {

namespace {

void reopen(db::Query& query, const QString& sql)
{
    // Closed first, so that the open below runs the new statement instead of keeping the earlier
    // rows.
    query.close();
    query.setSql(sql);
    query.open();
}

} // namespace

QString PerformanceItemStore::itemLookupProcedure()
{
    return QStringLiteral("KQ_HV_QMX7_GetOpenCheckOutCommisionBaseItem");
}

PerformanceItemStore::PerformanceItemStore(db::Query& items, db::Query& calculationItems,
                                           db::StoredProc& save)
    : m_items(items), m_calculationItems(calculationItems), m_save(save)
{
}

void PerformanceItemStore::loadItems()
{
    reopen(m_items, QStringLiteral("SELECT * FROM KQ_V_QMX7_OpenBarCommissionUserDefineItems "));
}

void PerformanceItemStore::loadCalculationItems()
{
    reopen(m_calculationItems,
           QStringLiteral(
               "SELECT * FROM dbo.KQ_FN_QMX7_GetOpenCheckOutCommisionBaseItem() ORDER BY ItemSign"));
}

// By the logged-in operator at this workstation; @ErrorCode starts at 0 here.
SavedItem PerformanceItemStore::save(const PerformanceItem& item)
{
    m_save.close();
    m_save.setProcedureName(QStringLiteral("KQ_HV_QMX7_SetOpenBarCommisionGroup"));
    m_save.refreshParameters();
    // This parameter works both ways: the item's id goes in, -1 unless the caller set one, and the
    // id is read back from it after the call.
    m_save.setParameter(u"@UDFItemID", item.id);
    m_save.setParameter(u"@UDFItemName", item.name);
    m_save.setParameter(u"@Formula", item.executableFormula);
    m_save.setParameter(u"@CFormula", item.displayFormula);
    m_save.setParameter(u"@OperatorID", HostContext->StaffID);
    m_save.setParameter(u"@MachineIP", HostText(HostContext->MachineIp));
    m_save.setParameter(u"@AppTag", HostContext->AppTag);
    m_save.setParameter(u"@ErrorCode", 0);
    m_save.setParameter(u"@ErrorMessage", QString());
    m_save.setParameter(u"@ExceptMessage", QString());
    m_save.execute();
    // The id is read whether or not the procedure refused, so a caller checks the outcome before
    // using it.
    return {m_save.parameterValue(u"@UDFItemID").toInt(), db::readOutcome(m_save)};
}

} // namespace settings
