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

// The days of a range computed on their own (as the report forms compute them first): a day
// another workstation is computing is skipped while the free ones are computed and committed
// a few at a time, each readable at once; the day held is then waited for a bounded time.
TEST_F(LockWait, DaysComputedOnTheirOwnSkipADayAnotherWorkstationComputes)
{
    const QString first = scalar("SELECT (kq_fn_businessdateof(kq_fn_now()) - 12)::text").toString();
    const QString last = scalar("SELECT (kq_fn_businessdateof(kq_fn_now()) - 1)::text").toString();
    const QString held = scalar("SELECT (kq_fn_businessdateof(kq_fn_now()) - 6)::text").toString();
    const QString staleDays =
        QStringLiteral("SELECT string_agg(y.businessdate::text, ',' ORDER BY y.businessdate)"
                       "  FROM kq_tbl_qmx7_commissionday y, kq_tbl_qmx7_commissionstate s"
                       " WHERE y.businessdate BETWEEN $1::date AND $2::date"
                       "   AND y.settingsversion < s.settingsversion");
    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                             " SET formula = formula || '+1' WHERE udfitemname = '房费业绩'"));
    ASSERT_EQ(rows(staleDays, {first, last}).rows.first().first().toString().count(u',') + 1, 12);

    owner.run(QStringLiteral("BEGIN"));
    owner.run(QStringLiteral("SELECT pg_advisory_xact_lock(kq_fn_qmx7_daylockkey(), $1::date - date '2000-01-01')"),
              {held});
    QVector<int> claims;
    for (;;) {
        const db::ResultSet claim = rows(QStringLiteral("CALL kq_hv_qmx7_computefreedays($1::date, $2::date)"),
                                         {first, last});
        ASSERT_EQ(claim.rows.first().at(1).toInt(), 0) << claim.rows.first().at(2).toString().toStdString();
        if (claim.rows.first().first().toInt() == 0)
            break;
        claims.append(claim.rows.first().first().toInt());
    }
    EXPECT_EQ(claims, (QVector<int>{3, 3, 3, 2}));
    // Read by another session: every day but the one held is committed.
    EXPECT_EQ(owner.run(staleDays, {first, last}).first().rows.first().first().toString(), held);

    exec(QStringLiteral("SET lock_timeout = '1s'"));
    const db::ResultSet waited =
        rows(QStringLiteral("CALL kq_hv_qmx7_computedays($1::date, $2::date)"), {first, last});
    EXPECT_EQ(waited.rows.first().first().toInt(), 7);
    owner.run(QStringLiteral("ROLLBACK"));

    const db::ResultSet computed =
        rows(QStringLiteral("CALL kq_hv_qmx7_computedays($1::date, $2::date)"), {first, last});
    EXPECT_EQ(computed.rows.first().first().toInt(), 0) << computed.rows.first().at(1).toString().toStdString();
    EXPECT_TRUE(rows(staleDays, {first, last}).rows.first().first().isNull());
}

} // namespace
} // namespace venuedb
