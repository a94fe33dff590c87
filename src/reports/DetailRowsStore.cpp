/*
 * Runs the detail report's single statements and its approval call. The formula check and the
 * correction share one query object, so each closes it and sets its own text before opening it,
 * which ends the result of the one before. Approval goes through the separate procedure object.
 * The store holds only references to both, so they must outlive it.
 */
#include "reports/DetailRowsStore.h"

#include "framework/ReportPiece.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

namespace reports {

namespace {

const QString approvalProcedure =
    QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailCheckBatch");
const QString formulaCheckSql =
    QStringLiteral("select dbo.KQ_FN_QMX7_IsValidCommission() as ValidFormula ");
// The amount and the row id are bound as parameters, the amount as an exact decimal. The
// database counts the correction; the row's count comes back with it.
const QString realCommissionUpdateSql =
    QStringLiteral(" UPDATE KQ_TBL_SellManagerCommissionDetail "
                   " SET RealCommissionMoney = :RealCommissionMoney"
                   " WHERE OpenBarCheckoutID = :OpenBarCheckoutID"
                   " RETURNING CorrectionCount");

} // namespace

QString DetailRowsStore::reportProcedure()
{
    return QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetail");
}

DetailRowsStore::DetailRowsStore(db::Query& temp, db::StoredProc& approval)
    : m_temp(temp), m_approval(approval)
{
}

bool DetailRowsStore::formulasValid()
{
    m_temp.close();
    m_temp.setSql(formulaCheckSql);
    m_temp.open();
    // The function's value 0 is the one taken as valid.
    return m_temp.fieldValue(u"ValidFormula").toInt() == 0;
}

db::Decimal DetailRowsStore::largestRealCommission()
{
    return *db::Decimal::parse(u"999999999999.99");
}

std::optional<int> DetailRowsStore::correctRealCommission(const QVariant& checkoutId, const db::Decimal& amount)
{
    m_temp.close();
    m_temp.setSql(realCommissionUpdateSql);
    m_temp.bindValue(QStringLiteral("RealCommissionMoney"), QVariant::fromValue(amount));
    m_temp.bindValue(QStringLiteral("OpenBarCheckoutID"), checkoutId);
    // The update is opened like a query because RETURNING hands back a row.
    m_temp.open();
    // No row means that no checkout matched the id; this keeps a missing checkout apart from a
    // count of 0.
    const std::optional<int> count =
        m_temp.isEmpty() ? std::nullopt
                         : std::optional<int>(m_temp.fieldValue(u"CorrectionCount").toInt());
    m_temp.close();
    return count;
}

void DetailRowsStore::approve(const QStringList& checkoutIds, int operatorId)
{
    // The ids travel as one list text; the callback adds the operator, the parameter particular to
    // this procedure.
    framework::RunBatchProcedure(m_approval, approvalProcedure, framework::IdListText(checkoutIds),
                                 [operatorId](db::StoredProc& proc) {
                                     proc.setParameter(u"@OperateStaffID", operatorId);
                                 });
}

} // namespace reports
