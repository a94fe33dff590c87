/*
 * Reads the lists behind the commission rate settings and sends the rate changes. The loads put
 * their SQL into the caller's queries and reopen them; nothing here reloads a list after a change,
 * so the caller does that. Single changes and batches build their inputs with the same helper and
 * call the same procedure, but a single refusal is thrown while a batch returns its outcome.
 */
#include "settings/RateStore.h"

#include "platform/db/ProcedureCall.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

namespace settings {

namespace {

const QString departmentsSql = QStringLiteral("exec KQ_HV_GetDept ");
// The sales managers (business right 7) without a rate; the department filter follows.
const QString managersWithoutRateFrom = QStringLiteral(
    " FROM KQ_TBL_StaffAuthGroupRef b  JOIN KQ_TBL_BussAuthGroupRef c ON "
    "b.BussAuthGroupID=c.BussAuthGroupID  JOIN KQ_TBL_Staff a ON b.StaffID = a.StaffID  WHERE "
    "c.AuthCodeID = 7 and NOT EXISTS(SELECT 1 FROM KQ_TBL_QMX7_StaffCommissionRate WHERE "
    "StaffID = a.StaffID)");
const QString rateListSql =
    QStringLiteral(" SELECT * FROM KQ_V_QMX7_StaffCommissionRateInfo ORDER BY DeptID, StaffID ");

// Joins the caller's columns to the shared FROM and WHERE text, so the list and the quick-locate
// lookup pick the same managers.
QString managersWithoutRateSql(const QString& columns, int deptId)
{
    QString sql = QStringLiteral(" SELECT ") + columns + managersWithoutRateFrom;
    // The filter starts with "and" because the shared text ends inside its WHERE clause. An id of
    // 12 appends the subtree of department 12; 0 or -1 appends nothing. Only an integer is put
    // into the text.
    if (deptId > 0)
        sql += QStringLiteral(" and a.DeptID IN (SELECT DeptID FROM KQ_FN_GetDeptSubTree(") +
               QString::number(deptId) + QStringLiteral("))");
    return sql;
}

void reopen(db::Query& query, const QString& sql)
{
    query.close();
    query.setSql(sql);
    query.open();
}

QList<db::NamedValue> callValues(const RateChange& change)
{
    // The action is cast to its number, so raDelete goes as 2. The names must match the
    // procedure's parameters.
    return {{QStringLiteral("@SetSign"), int(change.action)},
            {QStringLiteral("@StaffID"), change.staffId},
            {QStringLiteral("@StaffCommissionRateID"), change.rateId},
            {QStringLiteral("@CommissionRate"), change.rate}};
}

} // namespace

QString RateStore::rateProcedure()
{
    return QStringLiteral("KQ_HV_QMX7_StaffCommissionRateSet");
}

RateStore::RateStore(db::Query& departments, db::Query& managersWithoutRate, db::Query& rates,
                     db::StoredProc& rateCall)
    : m_departments(departments), m_managersWithoutRate(managersWithoutRate), m_rates(rates),
      m_rateCall(rateCall)
{
}

void RateStore::loadDepartments()
{
    reopen(m_departments, departmentsSql);
}

void RateStore::loadManagersWithoutRate(int deptId)
{
    reopen(m_managersWithoutRate,
           managersWithoutRateSql(QStringLiteral("a.StaffName, a.StaffID"), deptId));
}

QString RateStore::managerLookupSql(int deptId)
{
    return managersWithoutRateSql(QStringLiteral("a.StaffName, a.StaffID, a.StaffSpellCode"),
                                  deptId);
}

void RateStore::loadRates()
{
    reopen(m_rates, rateListSql);
}

void RateStore::change(const RateChange& change)
{
    m_rateCall.close();
    m_rateCall.setProcedureName(rateProcedure());
    m_rateCall.refreshParameters();
    // The inputs are set after the refresh, which needs the procedure's name first.
    for (const db::NamedValue& value : callValues(change))
        m_rateCall.setParameter(value.first, value.second);
    db::prepareErrorParameters(m_rateCall);
    m_rateCall.execute();
    // Throws on a refusal, so a normal return means that the procedure accepted the change.
    db::readOutcome(m_rateCall).requireSuccess();
}

BatchOutcome RateStore::giveRate(const QVector<int>& staffIds, double rate)
{
    QVector<QList<db::NamedValue>> calls;
    calls.reserve(staffIds.size());
    // One set of inputs per manager, with -1 because no rate row exists yet. Ids 4 and 9 at rate 5
    // give (0, 4, -1, 5) and (0, 9, -1, 5).
    for (const int staffId : staffIds)
        calls.append(callValues({raGive, staffId, -1, rate}));
    // The batch borrows only the connection of the rate call; the component's own parameters are
    // not used.
    return {db::callEach(*m_rateCall.connection(), rateProcedure(), calls)};
}

} // namespace settings
