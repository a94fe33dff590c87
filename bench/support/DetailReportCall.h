#pragma once

// The detail and the summary report's data calls as the report forms make them, over the
// last business days: the baselines of the benchmarks that compare an action with the
// reports a user opens for the same days.

#include "platform/db/Connection.h"
#include "platform/db/StoredProc.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>
#include <string>

namespace bench {

struct BusinessDays
{
    QDateTime first;
    QDateTime last;
};

// The `count` business days before the current one.
inline BusinessDays lastBusinessDays(db::Connection& connection, int count)
{
    const db::ResultSet days =
        connection
            .run(QStringLiteral("SELECT kq_fn_businessdateof(kq_fn_now()) - $1, "
                                "kq_fn_businessdateof(kq_fn_now()) - 1"),
                 {count})
            .first();
    return {QDateTime(days.rows.first().at(0).toDate(), QTime(0, 0)),
            QDateTime(days.rows.first().at(1).toDate(), QTime(0, 0))};
}

inline BusinessDays lastThirtyDays(db::Connection& connection)
{
    return lastBusinessDays(connection, 30);
}

// The detail form's data call as one transaction of plain statements, the way a libpq
// program fetches the report: the call with its two result cursors named, every row of
// each fetched, the end of the transaction.
inline std::string detailReportTransaction(const BusinessDays& days)
{
    const std::string first = days.first.date().toString(Qt::ISODate).toStdString();
    const std::string last = days.last.date().toString(Qt::ISODate).toStdString();
    return "BEGIN; CALL kq_hv_qmx7_querysellmanagercommisiondetail(resulttype => 1, "
           "begindatetime => '" + first + "', enddatetime => '" + last +
           "', checkstatus => -1, deptid => 0, staffid => -1, machineip => '10.0.0.9', "
           "apptag => 1, result1 => 'r1', result2 => 'r2'); FETCH ALL FROM r1; "
           "FETCH ALL FROM r2; COMMIT";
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
