#pragma once

// The statements of sales managers read from the venue database in one call of its
// statement procedure, which hands on the summary and the detail report's own rows with
// the ledger's corrections and the payouts.

#include "reports/CommissionStatement.h"

#include <QObject>

namespace db {
class DataSet;
class StoredProc;
struct ProcedureOutcome;
} // namespace db

namespace reports {

class StatementStore : public QObject
{
    Q_OBJECT

public:
    // `call` is the stored procedure the reading goes through (a component of the form,
    // on the form's connection).
    explicit StatementStore(db::StoredProc* call, QObject* parent = nullptr);

    // The statements of the request, one per manager, or none when the database refused
    // the request: `outcome` then says why. Exceptions of the call pass on.
    QList<CommissionStatement> Read(const StatementRequest& request, const QString& machineIp,
                                    int appTag, db::ProcedureOutcome& outcome);

private:
    db::StoredProc* m_call;
    db::DataSet* m_summary;
    db::DataSet* m_detail;
    db::DataSet* m_corrections;
};

// The id text of the managers: each id followed by "|", the last one too.
QString StaffIdListText(const QList<int>& staffIds);

} // namespace reports
