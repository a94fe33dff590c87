/*
 * One stored procedure call brings back four row sets, and Read turns them into statements. The
 * call itself holds the first set, while m_summary, m_detail and m_corrections take the next
 * three; BuildStatements combines them all. These datasets are members that each Read uses again,
 * so a second Read must not start before the first has returned.
 */
#include "reports/StatementStore.h"

#include "framework/ReportPiece.h"
#include "platform/db/StoredProc.h"

namespace reports {

namespace {

const QString statementProcedure = QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommissionStatement");

} // namespace

StatementStore::StatementStore(db::StoredProc* call, QObject* parent)
    : QObject(parent), m_call(call), m_summary(new db::DataSet(this)),
      m_detail(new db::DataSet(this)), m_corrections(new db::DataSet(this))
{
}

QList<CommissionStatement> StatementStore::Read(const StatementRequest& request,
                                                const QString& machineIp, int appTag,
                                                db::ProcedureOutcome& outcome)
{
    m_call->close();
    m_call->setProcedureName(statementProcedure);
    m_call->refreshParameters();
    // Both dates go in as midnight at the start of their day, so the hours of the end day are not
    // added here.
    m_call->setParameter(u"@BeginDateTime", request.begin.startOfDay());
    m_call->setParameter(u"@EndDateTime", request.end.startOfDay());
    m_call->setParameter(u"@StaffIDStr", StaffIdListText(request.staffIds));
    m_call->setParameter(u"@MachineIp", machineIp);
    m_call->setParameter(u"@AppTag", appTag);
    db::prepareErrorParameters(*m_call);
    m_call->open();
    // The list follows the order in which the procedure returns its sets; swapping two entries
    // would put rows into the wrong dataset.
    for (db::DataSet* rows : {m_summary, m_detail, m_corrections})
        m_call->nextResultSet(*rows);
    outcome = db::readOutcome(*m_call);
    QList<CommissionStatement> statements;
    if (!outcome.failed())
        statements = BuildStatements(request, {*m_call, *m_summary, *m_detail, *m_corrections});
    // The statements hold what they show: the rows are let go.
    for (db::DataSet* rows : {static_cast<db::DataSet*>(m_call), m_summary, m_detail, m_corrections})
        rows->close();
    return statements;
}

QString StaffIdListText(const QList<int>& staffIds)
{
    QStringList ids;
    for (const int id : staffIds)
        ids.append(QString::number(id));
    return framework::IdListText(ids);
}

} // namespace reports
