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
// The amount and the row id are bound as parameters, the amount as an exact decimal.
const QString realCommissionUpdateSql =
    QStringLiteral(" UPDATE KQ_TBL_SellManagerCommissionDetail "
                   " SET RealCommissionMoney = :RealCommissionMoney"
                   " WHERE OpenBarCheckoutID = :OpenBarCheckoutID");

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
    return m_temp.fieldValue(u"ValidFormula").toInt() == 0;
}

void DetailRowsStore::correctRealCommission(const QVariant& checkoutId, const db::Decimal& amount)
{
    m_temp.close();
    m_temp.setSql(realCommissionUpdateSql);
    m_temp.bindValue(QStringLiteral("RealCommissionMoney"), QVariant::fromValue(amount));
    m_temp.bindValue(QStringLiteral("OpenBarCheckoutID"), checkoutId);
    m_temp.execSql();
}

void DetailRowsStore::approve(const QStringList& checkoutIds, int operatorId)
{
    framework::RunBatchProcedure(m_approval, approvalProcedure, framework::IdListText(checkoutIds),
                                 [operatorId](db::StoredProc& proc) {
                                     proc.setParameter(u"@OperateStaffID", operatorId);
                                 });
}

} // namespace reports
