#pragma once

// The detail and the summary report's data calls as the report forms make them, over the
// last 30 business days: the baselines of the benchmarks that compare an action with the
// reports a user opens for the same days.

#include "platform/db/Connection.h"
#include "platform/db/StoredProc.h"

#include <QDateTime>
#include <QList>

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

// The rows of the report, fetched whole.
inline int detailRows(db::Connection& connection, const BusinessDays& days)
{
    db::StoredProc proc(&connection);
    proc.close();
    proc.setProcedureName(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetail"));
    proc.refreshParameters();
    proc.setParameter(u"@ResultType", 1);
    proc.setParameter(u"@BeginDateTime", days.first);
    proc.setParameter(u"@EndDateTime", days.last);
    proc.setParameter(u"@CheckStatus", -1);
    proc.setParameter(u"@DeptID", 0);
    proc.setParameter(u"@StaffID", -1);
    proc.setParameter(u"@MachineIp", QStringLiteral("10.0.0.9"));
    proc.setParameter(u"@AppTag", 8);
    db::prepareErrorParameters(proc);
    proc.open();
    if (db::readOutcome(proc).failed())
        throw db::Error(db::readOutcome(proc).errorMessage);
    return proc.rowCount();
}

// The managers of the summary report's rows, fetched whole.
inline QList<int> summaryManagers(db::Connection& connection, const BusinessDays& days)
{
    db::StoredProc proc(&connection);
    proc.close();
    proc.setProcedureName(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionSum"));
    proc.refreshParameters();
    proc.setParameter(u"@ResultType", 1);
    proc.setParameter(u"@BeginDateTime", days.first);
    proc.setParameter(u"@EndDateTime", days.last);
    proc.setParameter(u"@DeptID", 0);
    proc.setParameter(u"@MachineIp", QStringLiteral("10.0.0.9"));
    proc.setParameter(u"@AppTag", 8);
    db::prepareErrorParameters(proc);
    proc.open();
    if (db::readOutcome(proc).failed())
        throw db::Error(db::readOutcome(proc).errorMessage);
    QList<int> managers;
    for (int row = 0; row < proc.rowCount(); ++row)
        managers.append(proc.value(row, proc.requireField(u"StaffID")).toInt());
    return managers;
}

} // namespace bench
