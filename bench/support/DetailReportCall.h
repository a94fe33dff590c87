#pragma once

// The detail and the summary report's data calls as the report forms make them, over the
// last 30 business days: the baselines of the benchmarks that compare an action with the
// reports a user opens for the same days.

#include "platform/db/Connection.h"
#include "platform/db/StoredProc.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>

namespace bench {

struct BusinessDays
{
    QDateTime first;
    QDateTime last;
};

inline BusinessDays lastThirtyDays(db::Connection& connection)
{
    const db::ResultSet days =
        connection
            .run(QStringLiteral("SELECT kq_fn_businessdateof(kq_fn_now()) - 30, "
                                "kq_fn_businessdateof(kq_fn_now()) - 1"))
            .first();
    return {QDateTime(days.rows.first().at(0).toDate(), QTime(0, 0)),
            QDateTime(days.rows.first().at(1).toDate(), QTime(0, 0))};
}

// A report procedure's data call over the days, as the report forms make it, every filter
// "all"; the form's own inputs of the procedure are set by `inputs`.
inline std::unique_ptr<db::StoredProc>
openReport(db::Connection& connection, const QString& procedure, const BusinessDays& days,
           const std::function<void(db::StoredProc&)>& inputs)
{
    auto proc = std::make_unique<db::StoredProc>(&connection);
    proc->setProcedureName(procedure);
    proc->refreshParameters();
    proc->setParameter(u"@ResultType", 1);
    proc->setParameter(u"@BeginDateTime", days.first);
    proc->setParameter(u"@EndDateTime", days.last);
    proc->setParameter(u"@DeptID", 0);
    proc->setParameter(u"@MachineIp", QStringLiteral("10.0.0.9"));
    proc->setParameter(u"@AppTag", 8);
    inputs(*proc);
    db::prepareErrorParameters(*proc);
    proc->open();
    if (db::readOutcome(*proc).failed())
        throw db::Error(db::readOutcome(*proc).errorMessage);
    return proc;
}

// The rows of the detail report, fetched whole.
inline int detailRows(db::Connection& connection, const BusinessDays& days)
{
    return openReport(connection, QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetail"), days,
                      [](db::StoredProc& proc) {
                          proc.setParameter(u"@CheckStatus", -1);
                          proc.setParameter(u"@StaffID", -1);
                      })
        ->rowCount();
}

// The managers of the summary report's rows, fetched whole.
inline QList<int> summaryManagers(db::Connection& connection, const BusinessDays& days)
{
    const auto proc = openReport(connection, QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionSum"),
                                 days, [](db::StoredProc&) {});
    QList<int> managers;
    for (int row = 0; row < proc->rowCount(); ++row)
        managers.append(proc->value(row, proc->requireField(u"StaffID")).toInt());
    return managers;
}

} // namespace bench
