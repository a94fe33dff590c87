/*
 * Binds the two days to a procedure call that is run for its effect on the database; nothing is
 * read back from it here.
 */
#include "framework/ReportDays.h"

#include "platform/db/Query.h"

#include <QDate>

namespace framework {

void ComputeReportDays(db::Connection* connection, const QDate& first, const QDate& last)
{
    db::Query compute(connection);
    compute.setSql(QStringLiteral("CALL dbo.KQ_HV_QMX7_ComputeDays(:BeginDate, :EndDate)"));
    compute.bindValue(QStringLiteral("BeginDate"), first);
    compute.bindValue(QStringLiteral("EndDate"), last);
    compute.execSql();
}

} // namespace framework
