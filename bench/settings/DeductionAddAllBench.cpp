// "Add all" of the commodity deduction dialog with 200 listed products, on a clone of the
// venue database:
//  - the dialog's button, whose entry calls go in one round trip, against the walk that
//    asks the same question, calls the procedure for each product, reading its category
//    and the entry list after each call, then the product list once; both leave the same
//    200 entries and the same lists;
//  - the entry calls alone: in one round trip against one call after the other.
// Prints the round trips and the ratios of the medians of alternating rounds (the
// machine is shared).

#include "DeductionAddAllBench.h"

#include "framework/UnitPub.h"
#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/TMemTableEh.h"
#include "platform/widgets/TsuiArrowButton.h"
#include "platform/widgets/TsuiButton.h"
#include "settings/UnitWineDeductSetForm.h"
#include "settings/DeductionStore.h"
#include "shell/UnitSysParameter.h"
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

// The product list is cut to this size before the dialog opens, and the checks after each way
// expect exactly this many entries.
constexpr int productCount = 200;
// An odd count makes the median one measured time, the fourth of the seven in order.
constexpr int rounds = 7;
constexpr int staffId = 1001;

// Takes the first column of the first row of the first result, so the statement must return a row,
// as a count does.
int scalar(db::Connection& connection, const QString& sql)
{
    return connection.run(sql).first().rows.first().first().toInt();
}

// One KQ_HV_SetWineCommision call, as the dialog makes it for one product.
QString callOnce(db::StoredProc& proc, const WineCommisionBatchContext& context,
                 const WineCommisionBatchEntry& entry)
{
    // The component is reused from call to call, so it is closed first. The name comes before
    // refreshParameters, which works on the named procedure, and the values are set after that.
    proc.close();
    proc.setProcedureName(QStringLiteral("KQ_HV_SetWineCommision"));
    proc.refreshParameters();
    proc.setParameter(u"@SetSign", context.setSign);
    proc.setParameter(u"@MaterialID", entry.materialId);
    proc.setParameter(u"@MaterialSortID", entry.materialSortId);
    proc.setParameter(u"@CommisionSetID", context.commisionSetId);
    proc.setParameter(u"@WineType", context.wineType);
    proc.setParameter(u"@CommisionType", context.commisionType);
    proc.setParameter(u"@CommisionValue", context.commisionValue);
    proc.setParameter(u"@OperateStaffID", context.operateStaffId);
    proc.setParameter(u"@MachineIp", context.machineIp);
    proc.setParameter(u"@ApplicationTag", context.applicationTag);
    db::prepareErrorParameters(proc);
    proc.setParameter(u"@CommisionSign", context.commisionSign);
    proc.execute();
    const db::ProcedureOutcome outcome = db::readOutcome(proc);
    // A refusal is returned as text, not thrown. Callers take an empty string as acceptance.
    return outcome.failed() ? outcome.errorMessage : QString();
}

// Add all the way the dialog's walk goes without batching: the same question, then for
// each product its category, the call and the entry list read again; then the product
// list.
void walkProductByProduct(db::Connection& connection, const WineCommisionBatchContext& context,
                          const QVector<int>& products, const QString& productListSql)
{
    // The responder set up in runDeductionAddAllBench answers this question too, so its cost is
    // part of the walk's time just as it is part of the click's.
    if (ShowMessageDialog(QStringLiteral("确定要添加所有商品吗？(Y/N)"), QString(), 2, 0, false) != 6)
        throw std::runtime_error("the add-all question was not answered Yes");
    db::StoredProc proc(&connection);
    db::Query entries(&connection);
    for (const int product : products) {
        const int sortId =
            GetSingleValue(QStringLiteral("select MaterialSortID from KQ_TBL_Material where MaterialID=") +
                           QString::number(product))
                .toInt();
        // A refused product only skips the reread and the walk goes on. The refusal shows later,
        // when entryCount falls short of productCount.
        if (callOnce(proc, context, {product, sortId}).isEmpty()) {
            // The list is read again after each accepted call while the set grows. With one row
            // per entry, 200 products make 1 + 2 + ... + 200 = 20,100 rows read.
            entries.close();
            entries.setSql(QStringLiteral("exec KQ_HV_GetWineCommisionDetail %1,%2")
                               .arg(context.commisionSetId)
                               .arg(context.commisionSign));
            entries.open();
        }
    }
    db::Query list(&connection);
    list.setSql(productListSql);
    list.open();
}

// The round trip counts are overwritten in each round, so the last round's stay, while the times
// gather one value per round for the median.
struct Figures
{
    qint64 clickRoundTrips = 0;
    qint64 walkRoundTrips = 0;
    QVector<qint64> click;
    QVector<qint64> walk;
    // Starts true and can only turn false; one differing round decides the whole run.
    bool sameResult = true;
};

// Created before the dialog exists and run from inside its modal loop by the responder. It keeps
// references to both connections, which must outlive it, and gathers its figures for reading once
// the dialog has closed.
class AddAllBench
{
public:
    // `owner` empties the set between the rounds (the module's role may not).
    AddAllBench(db::Connection& connection, db::Connection& owner, WineCommisionBatchContext context)
        : m_connection(connection), m_owner(owner), m_context(std::move(context))
    {
    }

    // Runs the rounds inside the shown dialog.
    void run(TWineDeductSetForm& dialog)
    {
        for (int round = 0; round < rounds; ++round) {
            // Each way starts from an emptied set and a full product list, so neither profits from
            // what the other left behind.
            relist(dialog);
            // Read before the click, because a successful click leaves the dialog's product list
            // empty and the walk needs the same products afterwards.
            const QVector<int> products = listedProducts(dialog);
            // The timing sits inside the round trip count, so the work of counting stays out of
            // the measured time. The click returns only after the question is answered and the
            // entries are made.
            m_figures.clickRoundTrips = roundTripsOf(m_connection, [&] {
                m_figures.click << nanosecondsOf([&] { dialog.btnAddAll->click(); });
            });
            // The dialog's own tables are checked here: no product left to add, and one entry for
            // each of the 200.
            check(dialog.qryMaterialInfo->isEmpty() && dialog.qryCommisionWine->rowCount() == productCount);
            relist(dialog);
            m_figures.walkRoundTrips = roundTripsOf(m_connection, [&] {
                m_figures.walk << nanosecondsOf([&] {
                    walkProductByProduct(m_connection, m_context, products, dialog.qryMaterialInfo->sql());
                });
            });
            // The walk bypasses the dialog's tables, so its result is counted in the database.
            check(entryCount() == productCount);
        }
    }

    const Figures& figures() const { return m_figures; }

private:
    int entryCount()
    {
        return scalar(m_connection,
                      QStringLiteral("SELECT count(*) FROM kq_tbl_winecommisionsetdetail WHERE commisionsetid = %1")
                          .arg(m_context.commisionSetId));
    }

    // The set emptied and the dialog's product list read again (by choosing a category
    // and the top node again).
    void relist(TWineDeductSetForm& dialog)
    {
        m_owner.run(QStringLiteral("DELETE FROM kq_tbl_winecommisionsetdetail WHERE commisionsetid = %1")
                             .arg(m_context.commisionSetId));
        // Moves to another row first, since the top node may already be the current one and
        // choosing it again would then be no change.
        dialog.mtblhWineSort->setCurrentRow(1);
        dialog.mtblhWineSort->locate(u"MaterialSortID", -1);
        // Confirms the starting state as well: a list of any other length marks the run as
        // differing but does not stop it.
        check(dialog.qryMaterialInfo->rowCount() == productCount);
    }

    static QVector<int> listedProducts(const TWineDeductSetForm& dialog)
    {
        QVector<int> products;
        const int field = dialog.qryMaterialInfo->requireField(u"MaterialID");
        for (int row = 0; row < dialog.qryMaterialInfo->rowCount(); ++row)
            products << dialog.qryMaterialInfo->value(row, field).toInt();
        return products;
    }

    // The old value is combined with the new one, so a later good round cannot hide an earlier bad
    // one.
    void check(bool same) { m_figures.sameResult = m_figures.sameResult && same; }

    db::Connection& m_connection;
    db::Connection& m_owner;
    WineCommisionBatchContext m_context;
    Figures m_figures;
};

// The entry calls alone: one round trip against one call after the other.
void measureCalls(db::Connection& connection, db::Connection& owner,
                  const WineCommisionBatchContext& context,
                  const QVector<WineCommisionBatchEntry>& entries, Figures& figures,
                  qint64& batchRoundTrips, QVector<qint64>& batched, QVector<qint64>& sequential)
{
    // No dialog takes part here, so emptying the set is enough to reset it between the two ways.
    const QString emptySet =
        QStringLiteral("DELETE FROM kq_tbl_winecommisionsetdetail WHERE commisionsetid = %1")
            .arg(context.commisionSetId);
    db::StoredProc proc(&connection);
    for (int round = 0; round < rounds; ++round) {
        owner.run(emptySet);
        QStringList batchOutcome;
        // Only the batch has its round trips counted; the calls made one by one are just timed.
        batchRoundTrips = roundTripsOf(connection, [&] {
            batched << nanosecondsOf(
                [&] { batchOutcome = ExecSetWineCommisionBatch(connection, context, entries).refusals; });
        });
        owner.run(emptySet);
        QStringList sequentialOutcome;
        // Every call adds its answer, accepted or not, so the list ends with one string per entry
        // in entry order.
        sequential << nanosecondsOf([&] {
            for (const WineCommisionBatchEntry& entry : entries)
                sequentialOutcome << callOnce(proc, context, entry);
        });
        // Equal lists are not enough, as both ways could be refused alike. 200 empty strings on
        // each side join to length 0 and pass; the same refusal text on both sides is equal but
        // has a length, and fails.
        figures.sameResult = figures.sameResult && batchOutcome == sequentialOutcome &&
                             !batchOutcome.join(QString()).size();
    }
}

// Uses the same filter and order as the update that limits the products in use, so it yields those
// 200. The category comes along in the one query, which keeps its lookup out of the timed calls.
QVector<WineCommisionBatchEntry> listedEntries(db::Connection& connection)
{
    db::Query query(&connection);
    query.setSql(QStringLiteral("SELECT materialid, materialsortid FROM kq_tbl_material "
                                "WHERE sorttype = 1 AND status = 0 ORDER BY serialnumber"));
    query.open();
    QVector<WineCommisionBatchEntry> entries;
    for (int row = 0; row < query.rowCount(); ++row)
        entries.append({query.value(row, 0).toInt(), query.value(row, 1).toInt()});
    return entries;
}

} // namespace

int runDeductionAddAllBench()
{
    try {
        // Declared first and so destroyed last, after both connections to it are gone.
        testsupport::TestDatabase database;
        db::Connection connection;
        connection.open(database.connectionString());
        db::Connection owner;
        owner.open(database.ownerConnectionString());
        QTemporaryDir baseDir;
        bench::BenchHost host(connection, baseDir.path() + u'/', staffId);
        // Exactly 200 saleable products in use, so that the top node lists them all.
        owner.run(QStringLiteral(
            "UPDATE kq_tbl_material SET status = 1 WHERE sorttype = 1 AND status = 0 AND materialid NOT IN "
            "(SELECT materialid FROM kq_tbl_material WHERE sorttype = 1 AND status = 0 "
            "ORDER BY serialnumber LIMIT %1)").arg(productCount));

        // Fields not assigned below, such as setSign and commisionValue, keep what the struct
        // gives them. Both the batch and the single calls read this one context, so they send the
        // same values.
        WineCommisionBatchContext context;
        context.commisionSetId = FindDeductSetID();
        context.commisionSign = DeductSetSign;
        context.operateStaffId = staffId;
        context.machineIp = QStringLiteral("192.168.1.20");
        context.applicationTag = 1;

        AddAllBench addAll(connection, owner, context);
        {
            // Called for the form and again, nested, for the question that the click or the walk
            // raises while addAll.run is still working. The enclosing block removes the responder
            // before the calls alone are measured.
            widgets::ScopedModalResponder responder([&](QDialog& dialog) {
                if (auto* question = qobject_cast<TZorvanMessageDialog*>(&dialog)) {
                    question->button(question->buttonCount())->click(); // Yes, or OK
                    return;
                }
                if (auto* form = qobject_cast<TWineDeductSetForm*>(&dialog))
                    addAll.run(*form);
            });
            // Returns when the modal form has closed, so the rounds are over before the figures
            // are copied below.
            OpenWineDeductSetForm(context.commisionSetId, DeductSetSign);
        }
        // A copy, so that measureCalls can go on lowering the same sameResult flag: the printed
        // verdict covers the dialog rounds and the calls alone.
        Figures figures = addAll.figures();
        qint64 callRoundTrips = 0;
        QVector<qint64> batched;
        QVector<qint64> sequential;
        const QVector<WineCommisionBatchEntry> entries = listedEntries(connection);
        measureCalls(connection, owner, context, entries, figures, callRoundTrips, batched, sequential);

        std::printf("settings.add_all_products: %lld\n", static_cast<long long>(entries.size()));
        // This is the batch of entry calls alone; the whole click, with its rereading of lists, is
        // the next figure.
        std::printf("settings.add_all_round_trips: %lld\n", static_cast<long long>(callRoundTrips));
        std::printf("settings.add_all_click_round_trips: %lld\n",
                    static_cast<long long>(figures.clickRoundTrips));
        std::printf("settings.add_all_walk_round_trips: %lld\n",
                    static_cast<long long>(figures.walkRoundTrips));
        std::printf("settings.add_all_same_result: %s\n", figures.sameResult ? "yes" : "no");
        // The times are in nanoseconds, so 12,500,000 prints as 12.5.
        std::printf("settings.add_all_click_ms: %.1f\n", median(figures.click) / 1e6);
        std::printf("settings.add_all_walk_ms: %.1f\n", median(figures.walk) / 1e6);
        std::printf("settings.add_all_calls_ms: %.1f\n", median(batched) / 1e6);
        std::printf("settings.add_all_calls_one_by_one_ms: %.1f\n", median(sequential) / 1e6);
        // Below 1 the button is faster than the walk: 30 ms against 600 ms prints 0.050.
        std::printf("settings.add_all_ratio: %.3f\n",
                    double(median(figures.click)) / double(median(figures.walk)));
        std::printf("settings.add_all_calls_ratio: %.3f\n",
                    double(median(batched)) / double(median(sequential)));
        // A differing result still prints all the figures before the status 1; an exception skips
        // those not yet printed.
        return figures.sameResult ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench settings: %s\n", error.what());
        return 1;
    }
}
