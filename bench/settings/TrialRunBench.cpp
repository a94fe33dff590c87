// The trial run as the trial window makes it (RunFormulaTrial on the window's procedure
// component): the drinks item of the venue with its formula doubled, over the last 30
// business days of the large data set (about 25,000 checkouts, each evaluated under the
// stored and the edited formula, the commodity deduction of its lines included), which
// answers one row per sales manager and a total row.
//
// The baseline is the same aggregate as one plain SQL statement on the same connection:
// per sales manager, the checkouts, the item's sums under the two formulas (each
// checkout's value rounded as item values are stored) and the commissions at the
// manager's rate, the checkouts' deductions looked up as the trial looks them up. Its
// formulas are the database's translations of the two, read once before anything is
// timed, so that both sides evaluate the same expressions; both must give the same
// rows. The figure is the median time of the trial over the median time of the
// statement, the two alternating (the machine is shared).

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

// The trial's per-manager aggregate as a plain statement over the days $1 to $2.
QString plainAggregate(db::Connection& connection, const FormulaTrial& trial)
{
    const db::ResultSet translated =
        connection
            .run(QStringLiteral(
                     "SELECT s.sqlexpr, e.sqlexpr, kq_fn_qmx7_deductionssql("
                     "  coalesce(e.deductionsets, '{}') || coalesce(s.deductionsets, '{}'), 'true')"
                     "  FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i"
                     " CROSS JOIN LATERAL kq_fn_qmx7_translateformula(i.formula, 'checkout') s"
                     " CROSS JOIN LATERAL kq_fn_qmx7_translateformula($2, 'checkout') e"
                     " WHERE i.udfitemid = $1"),
                 {trial.itemId, trial.executableFormula})
            .first();
    if (translated.rows.isEmpty() || translated.rows.first().at(1).isNull())
        throw db::Error(QStringLiteral("the drinks item's formulas do not translate"));
    const db::Rows::Row formulas = translated.rows.first();
    return QStringLiteral(
               "WITH kq_deduction AS NOT MATERIALIZED (%3),"
               " sums AS ("
               "  SELECT c.sellmanagerid, count(*) AS checkoutcount,"
               "         sum(round(coalesce(%1, 0), 4)) AS storedsum,"
               "         sum(round(coalesce(%2, 0), 4)) AS editedsum"
               "    FROM kq_tbl_openbarcheckout c WHERE c.businessdate BETWEEN $1 AND $2"
               "   GROUP BY c.sellmanagerid)"
               " SELECT s.sellmanagerid AS staffid, s.checkoutcount,"
               "        round(s.storedsum, 2) AS storedvalue, round(s.editedsum, 2) AS editedvalue,"
               "        round(coalesce(s.storedsum * r.commissionrate / 100, 0), 2) AS storedcommission,"
               "        round(coalesce(s.editedsum * r.commissionrate / 100, 0), 2) AS editedcommission"
               "   FROM sums s"
               "   LEFT JOIN kq_tbl_qmx7_staffcommissionrate r ON r.staffid = s.sellmanagerid"
               "  ORDER BY s.sellmanagerid")
        .arg(formulas.at(0).toString(), formulas.at(1).toString(), formulas.at(2).toString());
}

const char* const comparedColumns[] = {"StaffID",          "CheckoutCount",   "StoredValue",
                                       "EditedValue",      "StoredCommission", "EditedCommission"};

// The trial's rows per manager (its total row left out), the compared columns of each.
QVector<QVector<QVariant>> managerRows(const db::DataSet& rows, const char* const totalField)
{
    QVector<QVector<QVariant>> managers;
    const int total = rows.requireField(QString::fromLatin1(totalField));
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, total).toInt() == 1)
            continue;
        QVector<QVariant> values;
        for (const char* column : comparedColumns)
            values.append(rows.value(row, rows.requireField(QString::fromLatin1(column))));
        managers.append(values);
    }
    return managers;
}

QVector<QVector<QVariant>> plainRows(db::Connection& connection, const QString& statement,
                                     const bench::BusinessDays& days)
{
    db::DataSet rows;
    rows.open(connection.run(statement, {days.first.date(), days.last.date()}).first());
    QVector<QVector<QVariant>> managers;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QVector<QVariant> values;
        for (const char* column : comparedColumns)
            values.append(rows.value(row, rows.requireField(QString::fromLatin1(column))));
        managers.append(values);
    }
    return managers;
}

bool sameRows(const QVector<QVector<QVariant>>& a, const QVector<QVector<QVariant>>& b)
{
    if (a.size() != b.size())
        return false;
    for (int row = 0; row < a.size(); ++row) {
        for (int column = 0; column < a.at(row).size(); ++column) {
            if (db::compareValues(a.at(row).at(column), b.at(row).at(column)) != 0)
                return false;
        }
    }
    return true;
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
        const QString statement = plainAggregate(connection, trial);
        db::StoredProc proc(&connection);
        // The first trial reads the procedure's parameters, the first statement is parsed
        // and planned once; the figures are the calls as users repeat them.
        trialCheckouts(proc, trial, days);
        int checkouts = 0;
        const qint64 roundTrips = bench::roundTripsOf(
            connection, [&] { checkouts = trialCheckouts(proc, trial, days); });
        if (!sameRows(managerRows(proc, "IsTotalRow"), plainRows(connection, statement, days)))
            throw db::Error(QStringLiteral("the trial and the plain statement give other sums"));
        QVector<qint64> trialTimes;
        QVector<qint64> plainTimes;
        for (int round = 0; round < rounds; ++round) {
            trialTimes.append(nanosecondsOf([&] { trialCheckouts(proc, trial, days); }));
            plainTimes.append(nanosecondsOf([&] { plainRows(connection, statement, days); }));
        }
        std::printf("settings.trial_run_checkouts: %d\n", checkouts);
        std::printf("settings.trial_run_round_trips: %lld\n", static_cast<long long>(roundTrips));
        std::printf("settings.trial_run_ms: %.1f\n", double(median(trialTimes)) / 1e6);
        std::printf("settings.trial_run_plain_sql_ms: %.1f\n", double(median(plainTimes)) / 1e6);
        std::printf("settings.trial_run_ratio: %.3f\n",
                    double(median(trialTimes)) / double(median(plainTimes)));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench settings (trial run): %s\n", error.what());
        return 1;
    }
}
