// No workstation stalls the others: the module's role waits for a lock a bounded time, and
// a report that waited for another workstation's computation that long answers a code and a
// message to query again, with nothing stored, instead of waiting without end.

#include "VenueTest.h"

#include <QElapsedTimer>

namespace venuedb {
namespace {

class LockWait : public VenueTest
{
protected:
    static constexpr const char* day = "2031-10-01";

    // The summary's data call over the test day.
    ProcedureCall summary()
    {
        const QDateTime midnight(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QTime(0, 0));
        return call(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionSum"),
                    {{"@ResultType", 1},
                     {"@BeginDateTime", midnight},
                     {"@EndDateTime", midnight},
                     {"@DeptID", 0},
                     {"@MachineIp", "10.0.0.9"},
                     {"@AppTag", 8}});
    }
};

TEST_F(LockWait, TheModulesRoleWaitsABoundedTime)
{
    db::Connection fresh;
    fresh.open(moduleConnectionString());
    for (const char* setting : {"lock_timeout", "statement_timeout"}) {
        SCOPED_TRACE(setting);
        const QString value = fresh.run(QStringLiteral("SELECT current_setting($1)"),
                                        {QString::fromLatin1(setting)})
                                  .first()
                                  .rows.first()
                                  .first()
                                  .toString();
        EXPECT_NE(value, u"0");
    }
}

// Another workstation holds what the computation of the day must wait for, in a transaction
// it keeps open: the day it is computing, or the settings it is changing.
TEST_F(LockWait, AReportThatWaitedTooLongAsksToQueryAgain)
{
    const struct
    {
        const char* what;
        const char* holding;
    } holders[] = {
        {"another workstation computing the day",
         "SELECT pg_advisory_xact_lock(kq_fn_qmx7_daylockkey(), $1::date - date '2000-01-01')"},
        {"a settings change not yet committed",
         "UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems SET formula = formula || '+0'"
         " WHERE udfitemname = '房费业绩' AND $1::date IS NOT NULL"},
    };
    exec(QStringLiteral("SET lock_timeout = '1s'"));
    qint64 checkout = 81;
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.what);
        addCheckout(checkout++, day, 1001, "500", "0", 2);
        const QString before = commissionChecksum();
        owner.run(QStringLiteral("BEGIN"));
        owner.run(QString::fromUtf8(holder.holding), {QString::fromLatin1(day)});

        QElapsedTimer waited;
        waited.start();
        for (const ProcedureCall& refused : {callDetailQuery(connection, day, day), summary()}) {
            EXPECT_EQ(refused.outcome.errorCode, 7) << refused.outcome.errorMessage.toStdString();
            EXPECT_TRUE(refused.outcome.errorMessage.contains(QStringLiteral("请稍后再查询")))
                << refused.outcome.errorMessage.toStdString();
            EXPECT_EQ(refused.result(0).rowCount(), 0);
        }
        EXPECT_LT(waited.elapsed(), 10000);
        EXPECT_EQ(commissionChecksum(), before);

        owner.run(QStringLiteral("ROLLBACK"));
        const ProcedureCall again = callDetailQuery(connection, day, day);
        EXPECT_EQ(again.outcome.errorCode, 0) << again.outcome.errorMessage.toStdString();
        EXPECT_EQ(again.result(0).rowCount(), checkout - 81);
    }
}

} // namespace
} // namespace venuedb
