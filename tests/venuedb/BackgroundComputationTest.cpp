// commission-computer beside the venue's database: a settings change is computed in the
// background as soon as it commits, so that the next report finds its days up to date.

#include "support/BackgroundComputation.h"
#include "Recomputation.h"

#include <QElapsedTimer>
#include <QThread>
#include <memory>

namespace venuedb {
namespace {

class BackgroundComputationTest : public Recomputation
{
protected:
    // The days of the computer's window (the last 31 business days) still to compute.
    int staleRecentDays()
    {
        return scalar("SELECT count(*) FROM kq_tbl_qmx7_commissionday y, kq_tbl_qmx7_commissionstate s"
                      " WHERE y.businessdate > kq_fn_businessdateof(kq_fn_now()) - 31"
                      "   AND y.settingsversion < s.settingsversion")
            .toInt();
    }

    bool waitUntilComputed(int milliseconds)
    {
        QElapsedTimer waited;
        waited.start();
        while (staleRecentDays() > 0) {
            if (waited.elapsed() > milliseconds)
                return false;
            QThread::msleep(50);
        }
        return true;
    }
};

TEST_F(BackgroundComputationTest, ASettingsChangeIsComputedWithoutAReport)
{
    auto computation = std::make_unique<testsupport::BackgroundComputation>(moduleConnectionString());
    ASSERT_TRUE(waitUntilComputed(20000)) << computation->log().toStdString();
    // A formula changed the way the settings dialog saves it, then a deduction entry taken out.
    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                             " SET formula = formula || '+1' WHERE udfitemname = '房费业绩'"));
    EXPECT_GT(staleRecentDays(), 0);
    EXPECT_TRUE(waitUntilComputed(20000)) << computation->log().toStdString();
    ownerExec(QStringLiteral("DELETE FROM kq_tbl_winecommisionsetdetail WHERE ctid IN"
                             " (SELECT ctid FROM kq_tbl_winecommisionsetdetail WHERE winetype = 0 LIMIT 1)"));
    EXPECT_TRUE(waitUntilComputed(20000)) << computation->log().toStdString();

    // What it computed is what the reports compute from scratch, stopped first so that
    // the reports read only what it kept.
    computation.reset();
    QStringList days;
    for (int back = 5; back >= 1; --back)
        days.append(scalar("SELECT (kq_fn_businessdateof(kq_fn_now()) - $1::int)::text", {back}).toString());
    const QStringList afresh = reportsAfresh(days);
    expectSameReports(reports(connection, days), afresh);
}

} // namespace
} // namespace venuedb
