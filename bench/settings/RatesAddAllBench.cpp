// "Add all" of the staff commission rates on a clone of the venue database with a
// department of 100 sales managers without rate, chosen in the shown dialog:
//  - the dialog's walk over the listed managers, its calls in one round trip;
//  - the same 100 calls one after the other, each through the procedure component as
//    one rate is given.
// Both leave the same 100 rates. Prints the round trips of each way and the ratio of the
// medians of alternating rounds (the machine is shared).

#include "RatesAddAllBench.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/widgets/TMemTableEh.h"
#include "settings/UnitStaffPerformRateSetForm.h"
#include "support/BenchHost.h"
#include "support/Measure.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace {

using bench::median;
using bench::nanosecondsOf;
using bench::roundTripsOf;

constexpr int managerCount = 100;
constexpr int deptId = 9;
constexpr int rounds = 9;
constexpr int staffId = 2003;
constexpr double rate = 2.5;

// A department below the top one with `managerCount` sales managers (group 1) and no rate.
void addDepartmentOfManagers(db::Connection& owner)
{
    owner.run(QStringLiteral("INSERT INTO kq_tbl_dept (deptid, fatherdeptid, deptname, deptcode)"
                             " VALUES ($1, 1, '销售九部', '0109')"),
              {deptId});
    owner.run(QStringLiteral(
                  "INSERT INTO kq_tbl_staff (staffid, staffcode, staffname, staffspellcode, deptid, sex, status)"
                  " SELECT 5000 + n, 'B' || n, '经理' || n, 'JL' || n, $1, '男', 0"
                  " FROM generate_series(1, $2) n"),
              {deptId, managerCount});
    owner.run(QStringLiteral("INSERT INTO kq_tbl_staffauthgroupref (staffid, bussauthgroupid)"
                             " SELECT 5000 + n, 1 FROM generate_series(1, $1) n"),
              {managerCount});
}

int ratedManagers(db::Connection& owner)
{
    return owner
        .run(QStringLiteral("SELECT count(*) FROM kq_tbl_qmx7_staffcommissionrate r"
                            " JOIN kq_tbl_staff s ON s.staffid = r.staffid"
                            " WHERE s.deptid = $1 AND r.commissionrate = $2"),
             {deptId, rate})
        .first()
        .rows.first()
        .first()
        .toInt();
}

void clearRates(db::Connection& owner)
{
    owner.run(QStringLiteral("DELETE FROM kq_tbl_qmx7_staffcommissionrate WHERE staffid > 5000"));
}

// One rate given the way the dialog gives one manager a rate.
void giveOne(db::StoredProc& proc, int manager)
{
    proc.close();
    proc.setProcedureName(settings::RateStore::rateProcedure());
    proc.refreshParameters();
    proc.setParameter(u"@SetSign", 0);
    proc.setParameter(u"@StaffID", manager);
    proc.setParameter(u"@StaffCommissionRateID", -1);
    proc.setParameter(u"@CommissionRate", rate);
    db::prepareErrorParameters(proc);
    proc.execute();
    if (db::readOutcome(proc).failed())
        throw std::runtime_error(db::readOutcome(proc).errorMessage.toStdString());
}

QVector<int> listedManagers(const TStaffPerformRateSetForm& dialog)
{
    QVector<int> managers;
    const int field = dialog.qrySellManagerSelect->requireField(u"StaffID");
    for (int row = 0; row < dialog.qrySellManagerSelect->rowCount(); ++row)
        managers << dialog.qrySellManagerSelect->value(row, field).toInt();
    return managers;
}

} // namespace

int runRatesAddAllBench()
{
    try {
        testsupport::TestDatabase database;
        db::Connection owner;
        owner.open(database.ownerConnectionString());
        addDepartmentOfManagers(owner);
        db::Connection connection;
        connection.open(database.connectionString());
        QTemporaryDir baseDir;
        bench::BenchHost host(connection, baseDir.path() + u'/', staffId);

        TStaffPerformRateSetForm dialog;
        dialog.Show();
        dialog.mtblhDept->locate(u"DeptID", deptId);
        const QVector<int> managers = listedManagers(dialog);
        if (managers.size() != managerCount)
            throw std::runtime_error("the department does not list its managers");

        db::StoredProc proc(&connection);
        qint64 batchRoundTrips = 0;
        qint64 oneByOneRoundTrips = 0;
        QVector<qint64> batched;
        QVector<qint64> oneByOne;
        bool sameResult = true;
        for (int round = 0; round < rounds; ++round) {
            clearRates(owner);
            batchRoundTrips = roundTripsOf(connection, [&] {
                batched << nanosecondsOf([&] { dialog.AddRateToListedManagers(rate); });
            });
            sameResult = sameResult && ratedManagers(owner) == managerCount;
            clearRates(owner);
            oneByOneRoundTrips = roundTripsOf(connection, [&] {
                oneByOne << nanosecondsOf([&] {
                    for (const int manager : managers)
                        giveOne(proc, manager);
                });
            });
            sameResult = sameResult && ratedManagers(owner) == managerCount;
        }

        std::printf("settings.rates_add_all_managers: %d\n", managerCount);
        std::printf("settings.rates_add_all_round_trips: %lld\n", static_cast<long long>(batchRoundTrips));
        std::printf("settings.rates_add_all_one_by_one_round_trips: %lld\n",
                    static_cast<long long>(oneByOneRoundTrips));
        std::printf("settings.rates_add_all_same_result: %s\n", sameResult ? "yes" : "no");
        std::printf("settings.rates_add_all_ms: %.1f\n", median(batched) / 1e6);
        std::printf("settings.rates_add_all_one_by_one_ms: %.1f\n", median(oneByOne) / 1e6);
        std::printf("settings.rates_add_all_ratio: %.3f\n",
                    double(median(batched)) / double(median(oneByOne)));
        return sameResult ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench settings (rates): %s\n", error.what());
        return 1;
    }
}
