#pragma once

// The detail report's data call as the detail form makes it, over the last business
// days: the baseline of the benchmarks that compare an action with the report a user
// opens for the same days.

#include "platform/db/Connection.h"
#include "platform/db/StoredProc.h"

#include <QDateTime>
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

} // namespace bench
