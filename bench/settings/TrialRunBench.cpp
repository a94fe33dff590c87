// The trial run as the trial window makes it (RunFormulaTrial on the window's procedure
// component): the drinks item of the venue with its formula doubled, over the last 30
// business days of the large data set (about 25,000 checkouts, each evaluated under the
// stored and the edited formula, the commodity deduction of its lines included). The
// baseline is what a user opens for the same days anyway: the detail report's data call
// over the same checkouts, on the same connection, fetched whole. The figure is the
// median time of the trial over the median time of the report, the two alternating (the
// machine is shared).

#include "TrialRunBench.h"

#include "platform/db/Connection.h"
#include "platform/db/StoredProc.h"
#include "settings/FormulaTrialRun.h"
#include "support/DetailReportCall.h"
#include "support/Measure.h"
#include "support/TestDatabase.h"

#include <cstdio>

namespace {

using bench::median;
using bench::nanosecondsOf;

constexpr int rounds = 9;

FormulaTrial doubledDrinksItem(db::Connection& connection)
{
    const db::ResultSet item =
        connection
            .run(QStringLiteral("SELECT udfitemid, formula FROM "
                                "kq_tbl_qmx7_openbarcommissionuserdefineitems "
                                "WHERE udfitemname = '酒水业绩'"))
            .first();
    if (item.rows.isEmpty())
        throw db::Error(QStringLiteral("the large data set has no drinks item"));
    FormulaTrial trial;
    trial.itemId = item.rows.first().at(0).toInt();
    trial.itemName = QStringLiteral("酒水业绩");
    trial.executableFormula = u'(' + item.rows.first().at(1).toString() + QStringLiteral(")*2");
    return trial;
}

// The checkouts the trial evaluated (its total row).
int trialCheckouts(db::StoredProc& proc, const FormulaTrial& trial, const bench::BusinessDays& days)
{
    const db::ProcedureOutcome outcome =
        RunFormulaTrial(proc, trial, days.first.date(), days.last.date());
    if (outcome.failed())
        throw db::Error(outcome.errorMessage);
    proc.last();
    return int(proc.fieldValue(u"CheckoutCount").toLongLong());
}

} // namespace

int runTrialRunBench()
{
    try {
        testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Large);
        db::Connection connection;
        connection.open(database.connectionString());
        const bench::BusinessDays days = bench::lastThirtyDays(connection);
        const FormulaTrial trial = doubledDrinksItem(connection);
        db::StoredProc proc(&connection);
        // The first report computes what the load left to compute, the first trial
        // reads the procedure's parameters; the figures are the calls as users repeat them.
        const int reportRows = bench::detailRows(connection, days);
        trialCheckouts(proc, trial, days);
        int checkouts = 0;
        const qint64 roundTrips = bench::roundTripsOf(
            connection, [&] { checkouts = trialCheckouts(proc, trial, days); });
        if (checkouts != reportRows)
            throw db::Error(QStringLiteral("the trial evaluated %1 checkouts, the report has %2")
                                .arg(checkouts)
                                .arg(reportRows));
        QVector<qint64> trialTimes;
        QVector<qint64> reportTimes;
        for (int round = 0; round < rounds; ++round) {
            trialTimes.append(nanosecondsOf([&] { trialCheckouts(proc, trial, days); }));
            reportTimes.append(nanosecondsOf([&] { bench::detailRows(connection, days); }));
        }
        std::printf("settings.trial_run_checkouts: %d\n", checkouts);
        std::printf("settings.trial_run_round_trips: %lld\n", static_cast<long long>(roundTrips));
        std::printf("settings.trial_run_ratio: %.3f\n",
                    double(median(trialTimes)) / double(median(reportTimes)));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench settings (trial run): %s\n", error.what());
        return 1;
    }
}
