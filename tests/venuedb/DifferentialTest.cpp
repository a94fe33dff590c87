// Random sequences of the changes the module and the host make (formulas, performance
// items, deduction sets and entries, the category tree, rates, checkouts and lines added,
// changed, deleted, moved to another manager or day, corrections, approvals), each
// followed by the reports of the days they touch, against the same reports after the
// kept computation state is discarded and computed from scratch.
//
// Each seed starts from a clone of the demo database of its own, so that a seed gives
// the same sequence whatever else runs. COMMISSION_DIFFERENTIAL_SEEDS lists the seeds
// ("1,2,3", the default, or a range "1-200"), COMMISSION_DIFFERENTIAL_STEPS the changes
// per seed (20 unless set).

#include "support/BackgroundComputation.h"
#include "Recomputation.h"

#include "platform/db/Error.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <random>

namespace venuedb {
namespace {

// Checks that reports built on kept computation state equal the same reports computed from
// scratch, however the data was changed before. The test gives each seed a fresh database, and
// startSeed must run first, as it sets the connections, the generator and the window of days the
// other methods draw from. Each step then applies one change through randomChange, which leaves
// the days it affected in `touched`, and expectReportsAsComputedAfresh reads those days first and
// the whole window after them. One generator makes the choices of both, so an added or removed
// draw alters the rest of a seed's sequence.
QList<quint32> seedsToRun()
{
    const QString listed = qEnvironmentVariable("COMMISSION_DIFFERENTIAL_SEEDS", "1,2,3");
    QList<quint32> seeds;
    for (const QString& part : listed.split(u',', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch range =
            QRegularExpression(QStringLiteral("^\\s*(\\d+)\\s*-\\s*(\\d+)\\s*$")).match(part);
        if (range.hasMatch()) {
            // Both ends are included: "3-5" gives 3, 4 and 5. A range written backwards, such as
            // "5-3", adds no seed.
            for (quint32 seed = range.captured(1).toUInt(); seed <= range.captured(2).toUInt();
                 ++seed)
                seeds.append(seed);
        } else {
            seeds.append(part.trimmed().toUInt());
        }
    }
    return seeds;
}

int stepsPerSeed()
{
    bool given = false;
    const int steps = qEnvironmentVariableIntValue("COMMISSION_DIFFERENTIAL_STEPS", &given);
    // An unset variable, a text that is no integer, zero and negative numbers all give 20.
    return given && steps > 0 ? steps : 20;
}

// Performance formulas (each checkout's fields, the deduction item as `D`) and deduction
// formulas (each line's fields) the changes choose from.
const char* const performanceFormulas[] = {
    "[DrinkMoney]-[D]",
    "[DrinkMoney]*0.8",
    "[RoomFee]*0.5",
    "[RoomFee]*0.35+[GuestCount]*10",
    "[FoodMoney]*0.3",
    "([ConsumeMoney]-[DiscountMoney])/NULLIF([GuestCount],0)",
    "[ReceivedMoney]*0.05-[D]/2",
    "[ServiceMoney]/3",
    "[DrinkMoney]/[GuestCount]",
};
// These hold no `[D]`, so changeDeductionFormula stores them as they stand, while a performance
// formula first goes through performanceFormula().
const char* const deductionFormulas[] = {
    "[CostMoney]+[Money]*0.05", "[Money]*0.2", "[Quantity]*12.5", "[CostMoney]",
    "[Money]-[CostMoney]",
};
// Kept as text, so that 6.25 reaches changeRate as written, with no floating-point value in
// between. "0" is a rate of its own; having no rate at all comes from the deletion in
// changeOrDeleteRate.
const char* const rates[] = {"0", "2.5", "3", "4.5", "5", "6.25", "7"};

class Differential : public Recomputation
{
protected:
    // The seed's own clone, and both connections on it.
    void startSeed(const testsupport::TestDatabase& database, quint32 seed)
    {
        // Both connections leave the database they were on before they are opened on this seed's
        // clone.
        connection.close();
        owner.close();
        connection.open(database.connectionString());
        owner.open(database.ownerConnectionString());
        seedDatabase = database.connectionString();
        // A session's setting ends with the session, so it has to be set again after each open.
        connection.setSessionSetting(QStringLiteral("commission.staff_id"),
                                     QString::number(staffId));
        // Seeding again here cuts the seed's draws loose from how many draws the seeds before it
        // made.
        random.seed(seed);
        // Five consecutive days, oldest first, because n counts down: with a current business date
        // of March 31 they run from March 10 (31 - 21) to March 14 (31 - 17). Queries take
        // days.first() and days.last() as the bounds of the window, so the order matters.
        days = column("SELECT (kq_fn_businessdateof(kq_fn_now()) - n)::text"
                      "  FROM generate_series(21, 17, -1) n");
        // The id ends up in two places: the deduction item's name inside performance formulas and
        // the entries that addOrDeleteDeductionEntry inserts.
        deductionSet =
            scalar("SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99")
                .toInt();
    }

    // One change, chosen by weight; what it did, for the trace.
    QString randomChange()
    {
        // Emptied for each change, so a change of settings, which adds no day, leaves no first
        // summaries to compare.
        touched.clear();
        using Change = QString (Differential::*)();
        const struct
        {
            int weight;
            Change change;
        } changes[] = {
            {3, &Differential::changePerformanceFormula},
            {1, &Differential::addOrDeletePerformanceItem},
            {1, &Differential::changeDeductionFormula},
            {2, &Differential::addOrDeleteDeductionEntry},
            {1, &Differential::moveCategoryOrProduct},
            {2, &Differential::changeOrDeleteRate},
            {2, &Differential::addCheckoutWithLines},
            {2, &Differential::changeCheckout},
            {1, &Differential::deleteCheckout},
            {2, &Differential::moveCheckoutToManager},
            {3, &Differential::moveCheckoutToDay},
            {3, &Differential::changeLines},
            {2, &Differential::correctRealCommission},
            {2, &Differential::approveSomeRows},
        };
        // Summed from the table, so a new row needs no other edit; it does change what the
        // existing seeds do.
        int total = 0;
        for (const auto& c : changes)
            total += c.weight;
        // The weights add up to 27, so chosen is 0 to 26. With 4, the first row (weight 3) leaves
        // 1, the second (weight 1) leaves 0, and 0 < 1 picks the third, changeDeductionFormula.
        // The numbers 0 to 2 pick the first row and 3 the second.
        int chosen = below(total);
        for (const auto& c : changes) {
            if (chosen < c.weight)
                return (this->*c.change)();
            chosen -= c.weight;
        }
        // Not reached: chosen starts below the sum of the weights, so one of the rows takes it.
        return {};
    }

    // The days' reports as the module reads them against the same from scratch: first
    // the summary of each day the change touched as the first report after it reads it,
    // then every report, each day's summary in a random order, sometimes after a report
    // of all of them at once (which computes them together). Sometimes the days of a
    // random range are computed first as the report forms compute them, on their own and
    // committed a few days at a time, or the recent days as commission-computer computes
    // them after a settings change, several sessions side by side.
    void expectReportsAsComputedAfresh()
    {
        // Computed once per step, ahead of the other ways of computing below, and used as the
        // expected side of both comparisons.
        const QStringList afresh = reportsAfresh(days);
        // Of six equal outcomes two compute a range of days, one runs the background pass and
        // three do nothing, so that in half of the steps the reports meet the kept state just as
        // the change left it.
        switch (below(6)) {
        case 0:
        case 1:
            computeDaysBeforeReports();
            break;
        case 2:
            // The pass is given the connection string, not the fixture's connection, so it sees
            // the change through sessions of its own.
            testsupport::runBackgroundPass(seedDatabase);
            break;
        default:
            break;
        }
        // A checkout moved to the day it is already on, or a line moved between checkouts of one
        // day, lists that day twice. The second summary would no longer be a first report after
        // the change.
        touched.removeDuplicates();
        QStringList firstSummaries;
        QStringList firstSummariesAfresh;
        for (const QString& day : touched) {
            firstSummaries += firstSummaryOf(day);
            firstSummariesAfresh += summaryLines(afresh, day);
        }
        expectSameReports(firstSummaries, firstSummariesAfresh);
        // One step in four. The result is dropped; what counts is the state the query leaves for
        // the summaries after it.
        if (below(4) == 0)
            queryDetail(days.first(), days.last());
        QStringList order = days;
        // Shuffled with the seed's own generator, so the order of the days is repeated along with
        // the rest of the sequence.
        std::shuffle(order.begin(), order.end(), random);
        expectSameReports(reports(connection, order), afresh);
    }

private:
    void computeDaysBeforeReports()
    {
        const int first = below(int(days.size()));
        // Drawn from first onwards, so the range is not reversed and stays in the window: with
        // five days and first = 3, below(2) gives 0 or 1 and last is 3 or 4.
        const int last = first + below(int(days.size()) - first);
        // PostgreSQL lets a procedure commit only when it is called outside a transaction block,
        // so this call must not be wrapped in one.
        exec("CALL kq_hv_qmx7_computedays('" + days.at(first) + "', '" + days.at(last) + "')");
    }

    // Gives 0 to bound - 1. The bound must be at least 1, since the distribution has no valid
    // range for 0.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }
    // Takes arrays and lists alike, and the list must not be empty. The result can be a reference
    // into the list, so a caller that passes a temporary, as in anyOf(column(...)), has to copy
    // the element in the same statement; a reference kept from it would dangle.
    template <typename List> auto anyOf(const List& list) -> decltype(list[0])
    {
        return list[below(int(std::size(list)))];
    }

    // The first column of each row as text. Callers order their queries, because the same draw
    // picks the same element only when the list comes in the same order.
    QStringList column(const QString& sql, const QVector<QVariant>& params = {})
    {
        QStringList values;
        for (const QVector<QVariant>& row : rows(sql, params).rows)
            values.append(row.first().toString());
        return values;
    }
    // The window's checkouts (id order) that satisfy the condition on checkout c and row d.
    QStringList checkouts(const QString& condition = QStringLiteral("true"))
    {
        // The left join keeps checkouts without a commission row, whose d columns are then null.
        // `d.checkstatus = 1` drops them, while `coalesce(d.checkstatus, 0) = 0` counts them as
        // unpaid.
        return column("SELECT c.openbarcheckoutid::text FROM kq_tbl_openbarcheckout c"
                      "  LEFT JOIN kq_tbl_sellmanagercommissiondetail d USING (openbarcheckoutid)"
                      " WHERE c.businessdate BETWEEN $1::date AND $2::date AND " +
                          condition + " ORDER BY c.openbarcheckoutid",
                      {days.first(), days.last()});
    }
    QString performanceFormula()
    {
        // With deduction set 7, "[DrinkMoney]-[D]" becomes "[DrinkMoney]-[WineCommision_7]". The
        // closing bracket in the search text keeps "[DrinkMoney]" from matching, and a formula
        // without `[D]` stays as it is.
        return QString::fromLatin1(anyOf(performanceFormulas))
            .replace(QStringLiteral("[D]"), QStringLiteral("[WineCommision_%1]").arg(deductionSet));
    }
    // One of the ids 1001 to 1008.
    QString manager() { return QString::number(1001 + below(8)); }
    // The day of a checkout (of a line) the change is about to change.
    void touchDayOf(const QString& checkout)
    {
        // Reads the day the checkout has now, so callers that move or delete it call this before
        // their statement. Afterwards it would find the new day, or no row.
        touched.append(scalar("SELECT businessdate::text FROM kq_tbl_openbarcheckout"
                              " WHERE openbarcheckoutid = $1::bigint",
                              {checkout})
                           .toString());
    }
    void touchDayOfLine(const QString& line)
    {
        // Goes by the checkout the line belongs to at this moment, so it too has to run before the
        // line is moved or deleted.
        touchDayOf(scalar("SELECT openbarcheckoutid::text FROM kq_tbl_openbarcheckoutdetail"
                          " WHERE checkoutdetailid = $1::bigint",
                          {line})
                       .toString());
    }

    QString changePerformanceFormula()
    {
        const QString item =
            anyOf(column("SELECT udfitemid::text FROM "
                         "kq_tbl_qmx7_openbarcommissionuserdefineitems ORDER BY 1"));
        const QString formula = performanceFormula();
        // Written over the owner's connection, while the reports are read over the other one: they
        // see the new formula only once it is committed.
        ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                 " SET formula = $1, cformula = $1 WHERE udfitemid = $2::int"),
                  {formula, item});
        return "performance item " + item + " formula " + formula;
    }

    // Half of the time, while the table holds more than one row, one of them deleted: its
    // id, or an empty text when none was.
    QString deleteOneOf(const QString& table, const QString& id)
    {
        const QStringList ids =
            column(QStringLiteral("SELECT %1::text FROM %2 ORDER BY 1").arg(id, table));
        // At least one row stays, which changePerformanceFormula relies on to have an item to pick
        // and addOrDeletePerformanceItem to have a max(udfitemid). With fewer than two rows the
        // draw is not made either, so the caller goes on to add one.
        if (ids.size() < 2 || below(2) != 0)
            return {};
        const QString chosen = anyOf(ids);
        ownerExec(QStringLiteral("DELETE FROM %1 WHERE %2 = $1::int").arg(table, id), {chosen});
        return chosen;
    }

    QString addOrDeletePerformanceItem()
    {
        const QString deleted =
            deleteOneOf(QStringLiteral("kq_tbl_qmx7_openbarcommissionuserdefineitems"),
                        QStringLiteral("udfitemid"));
        if (!deleted.isEmpty())
            return "performance item " + deleted + " deleted";
        const QString formula = performanceFormula();
        // The name is built from the highest id present: with items 1, 2 and 4 it is 业绩5. The
        // row's own id is not given here.
        ownerExec(QStringLiteral("INSERT INTO kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                 " (udfitemname, formula, cformula)"
                                 " SELECT '业绩' || (max(udfitemid) + 1), $1, $1"
                                 "   FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"),
                  {formula});
        return "performance item added: " + formula;
    }

    QString changeDeductionFormula()
    {
        const QString formula = QString::fromLatin1(anyOf(deductionFormulas));
        // The row with sign 99 is the one startSeed read deductionSet from, so the id used in
        // performance formulas stays valid.
        ownerExec(QStringLiteral("UPDATE kq_tbl_winecommisionset SET formula = $1, cformula = $1"
                                 " WHERE commisionsign = 99"),
                  {formula});
        return "deduction formula " + formula;
    }

    QString addOrDeleteDeductionEntry()
    {
        const QString deleted = deleteOneOf(QStringLiteral("kq_tbl_winecommisionsetdetail"),
                                            QStringLiteral("commisionsetdetailid"));
        if (!deleted.isEmpty())
            return "deduction entry " + deleted + " deleted";
        if (below(2) == 0) {
            // Categories that already have an entry are left out, so this insert does not give a
            // category a second one. A category entry has winetype 1 and -1 in place of a product.
            const QString sort = anyOf(
                column("SELECT s.materialsortid::text FROM kq_tbl_materialsort s WHERE NOT EXISTS"
                       " (SELECT 1 FROM kq_tbl_winecommisionsetdetail e WHERE e.winetype = 1"
                       "     AND e.materialsortid = s.materialsortid) ORDER BY s.materialsortid"));
            ownerExec(QStringLiteral("INSERT INTO kq_tbl_winecommisionsetdetail (commisionsetid,"
                                     " commisionsign, winetype, materialid, materialsortid)"
                                     " VALUES ($1, 99, 1, -1, $2::int)"),
                      {deductionSet, sort});
            return "deduction entry: category " + sort;
        }
        const QString product =
            anyOf(column("SELECT m.materialid::text FROM kq_tbl_material m WHERE NOT EXISTS"
                         " (SELECT 1 FROM kq_tbl_winecommisionsetdetail e WHERE e.winetype = 0"
                         "     AND e.materialid = m.materialid) ORDER BY m.materialid"));
        // A product entry has winetype 0 and takes along the category the product has at this
        // moment. moveCategoryOrProduct may later move the product, and its statement does not
        // write to the entry.
        ownerExec(QStringLiteral("INSERT INTO kq_tbl_winecommisionsetdetail (commisionsetid,"
                                 " commisionsign, winetype, materialid, materialsortid)"
                                 " SELECT $1, 99, 0, m.materialid, m.materialsortid"
                                 "   FROM kq_tbl_material m WHERE m.materialid = $2::int"),
                  {deductionSet, product});
        return "deduction entry: product " + product;
    }

    // A category without categories below it gets another parent (no cycle can close),
    // or a product another such category.
    QString moveCategoryOrProduct()
    {
        // Read anew for each change, since an earlier move can turn a leaf into a parent or leave
        // a former parent without children.
        const QStringList leaves = column(
            "SELECT s.materialsortid::text FROM kq_tbl_materialsort s WHERE NOT EXISTS"
            " (SELECT 1 FROM kq_tbl_materialsort b WHERE b.fathermaterialsortid = s.materialsortid)"
            " ORDER BY 1");
        if (below(2) == 0) {
            const QString leaf = anyOf(leaves);
            // Nothing lies below a leaf, so the one parent that could close a cycle is the leaf
            // itself, which the query excludes.
            const QString parent =
                anyOf(column("SELECT s.materialsortid::text FROM kq_tbl_materialsort s"
                             " WHERE s.sortlevel = 2 AND s.materialsortid <> $1::int ORDER BY 1",
                             {leaf}));
            ownerExec(QStringLiteral("UPDATE kq_tbl_materialsort SET fathermaterialsortid = $2::int"
                                     " WHERE materialsortid = $1::int"),
                      {leaf, parent});
            return "category " + leaf + " moved under " + parent;
        }
        // Picked among products that checkouts of the window sold, so that the move can show in
        // the compared reports.
        const QString product =
            anyOf(column("SELECT DISTINCT l.materialid::text FROM kq_tbl_openbarcheckoutdetail l"
                         "  JOIN kq_tbl_openbarcheckout c USING (openbarcheckoutid)"
                         " WHERE c.businessdate BETWEEN $1::date AND $2::date ORDER BY 1",
                         {days.first(), days.last()}));
        const QString leaf = anyOf(leaves);
        ownerExec(QStringLiteral("UPDATE kq_tbl_material SET materialsortid = $2::int"
                                 " WHERE materialid = $1::int"),
                  {product, leaf});
        return "product " + product + " moved to category " + leaf;
    }

    QString changeOrDeleteRate()
    {
        const QString staff = manager();
        const QVariant rateId = scalar("SELECT staffcommissionrateid FROM "
                                       "kq_tbl_qmx7_staffcommissionrate WHERE staffid = $1::int",
                                       {staff});
        // Without a rate there is nothing to delete and no draw is made; with one, a third of the
        // calls delete it and the others set a rate.
        if (rateId.isValid() && below(3) == 0) {
            const ProcedureCall deleted =
                call(QStringLiteral("KQ_HV_QMX7_StaffCommissionRateSet"),
                     {{"@SetSign", 2}, {"@StaffID", staff}, {"@StaffCommissionRateID", rateId}});
            // The procedure hands back its error in the outcome, so it is checked here instead of
            // reaching the test as an exception.
            EXPECT_EQ(deleted.outcome.errorCode, 0) << deleted.outcome.errorMessage.toStdString();
            return "rate of " + staff + " deleted";
        }
        const QString rate = QString::fromLatin1(anyOf(rates));
        changeRate(staff.toInt(), rate);
        return "rate of " + staff + " " + rate;
    }

    QString addCheckoutWithLines()
    {
        // Counted up before use, so the first id is 950001, and the id of a deleted checkout is
        // not given out again.
        const qint64 id = ++nextCheckout;
        const QString day = anyOf(days);
        touched.append(day);
        addCheckout(id, day, manager().toInt(), QString::number(10 * below(300)),
                    QString::number(50 * below(10)), 1 + below(8));
        // Between 0 and 3, so a checkout without lines occurs as well.
        const int lines = below(4);
        for (int line = 0; line < lines; ++line)
            addLine(
                id,
                anyOf(column("SELECT materialid::text FROM kq_tbl_material ORDER BY 1")).toInt(),
                1 + below(3));
        return QStringLiteral("checkout %1 added on %2 with %3 lines").arg(id).arg(day).arg(lines);
    }

    QString changeCheckout()
    {
        const QString id = anyOf(checkouts());
        touchDayOf(id);
        // The position is the parameter number: the id is $1 and the guest count $6. Braces
        // evaluate from left to right, so the draws are made in this order. The guest count starts
        // at 1.
        const QVector<QVariant> amounts{
            id, 10 * below(300), 10 * below(50), 50 * below(10), 5 * below(20), 1 + below(8)};
        // The sums are kept consistent: received is consumed less the discount. With 100, 50, 200
        // and a service charge of 20, consumed is 370, the discount 10 and received 100 + 50 + 200
        // + 10 = 360.
        ownerExec(
            QStringLiteral(
                "UPDATE kq_tbl_openbarcheckout SET drinkmoney = $2, foodmoney = $3, roomfee = $4,"
                " servicemoney = $5, discountmoney = $5 / 2, guestcount = $6,"
                " consumemoney = $2 + $3 + $4 + $5, receivedmoney = $2 + $3 + $4 + $5 / 2"
                " WHERE openbarcheckoutid = $1::bigint"),
            amounts);
        return "checkout " + id + " changed";
    }

    // Only a checkout without a paid row can go.
    QString deleteCheckout()
    {
        const QString id = anyOf(checkouts(QStringLiteral("coalesce(d.checkstatus, 0) = 0")));
        // Has to come before the deletion, after which the checkout's day can no longer be looked
        // up.
        touchDayOf(id);
        ownerExec(QStringLiteral(
                      "DELETE FROM kq_tbl_openbarcheckout WHERE openbarcheckoutid = $1::bigint"),
                  {id});
        return "checkout " + id + " deleted";
    }

    // Half of the moves move a paid checkout, which keeps its row where it was paid.
    QString checkoutToMove()
    {
        const QStringList paid = checkouts(QStringLiteral("d.checkstatus = 1"));
        // When no checkout is paid, the choice falls back to all of them. That list holds the paid
        // ones too, so a paid checkout can also come from the other half.
        return anyOf(below(2) == 0 && !paid.isEmpty() ? paid : checkouts());
    }

    QString moveCheckoutToManager()
    {
        const QString id = checkoutToMove();
        const QString staff = manager();
        // One day is enough, as the business date stays the same when the manager changes.
        touchDayOf(id);
        ownerExec(QStringLiteral("UPDATE kq_tbl_openbarcheckout SET sellmanagerid = $2::int"
                                 " WHERE openbarcheckoutid = $1::bigint"),
                  {id, staff});
        return "checkout " + id + " given to " + staff;
    }

    QString moveCheckoutToDay()
    {
        const QString id = checkoutToMove();
        const QString day = anyOf(days);
        // Both days are affected: the one the checkout leaves, read before the update, and the one
        // it arrives on. They can be the same day.
        touchDayOf(id);
        touched.append(day);
        ownerExec(QStringLiteral("UPDATE kq_tbl_openbarcheckout SET businessdate = $2::date"
                                 " WHERE openbarcheckoutid = $1::bigint"),
                  {id, day});
        return "checkout " + id + " moved to " + day;
    }

    QString changeLines()
    {
        const QStringList lines =
            column("SELECT l.checkoutdetailid::text FROM kq_tbl_openbarcheckoutdetail l"
                   "  JOIN kq_tbl_openbarcheckout c USING (openbarcheckoutid)"
                   " WHERE c.businessdate BETWEEN $1::date AND $2::date ORDER BY 1",
                   {days.first(), days.last()});
        switch (below(4)) {
        case 0: {
            const QString id = anyOf(checkouts());
            touchDayOf(id);
            addLine(
                id.toLongLong(),
                anyOf(column("SELECT materialid::text FROM kq_tbl_material ORDER BY 1")).toInt(),
                1 + below(3));
            return "a line added to checkout " + id;
        }
        case 1: {
            const QString line = anyOf(lines);
            touchDayOfLine(line);
            // The right-hand sides see the row as it was before the update. A line of quantity 2,
            // price 30 and cost 20 becomes quantity 3, money 30 * 3 = 90 and cost 20 / 2 * 3 = 30.
            ownerExec(
                QStringLiteral("UPDATE kq_tbl_openbarcheckoutdetail SET quantity = quantity + 1,"
                               " money = price * (quantity + 1),"
                               " costmoney = costmoney / quantity * (quantity + 1)"
                               " WHERE checkoutdetailid = $1::bigint"),
                {line});
            return "line " + line + " one more";
        }
        case 2: {
            const QString line = anyOf(lines);
            const QString id = anyOf(checkouts());
            // The line's day is looked up through its present checkout, so this has to precede the
            // update; the receiving checkout may be on another day.
            touchDayOfLine(line);
            touchDayOf(id);
            ownerExec(QStringLiteral("UPDATE kq_tbl_openbarcheckoutdetail SET openbarcheckoutid = "
                                     "$2::bigint WHERE checkoutdetailid = $1::bigint"),
                      {line, id});
            return "line " + line + " moved to checkout " + id;
        }
        default: {
            const QString line = anyOf(lines);
            touchDayOfLine(line);
            ownerExec(
                QStringLiteral(
                    "DELETE FROM kq_tbl_openbarcheckoutdetail WHERE checkoutdetailid = $1::bigint"),
                {line});
            return "line " + line + " deleted";
        }
        }
    }

    // The detail form's own UPDATE of an unapproved row with a rate.
    QString correctRealCommission()
    {
        const QStringList candidates =
            checkouts(QStringLiteral("d.checkstatus = 0 AND d.commissionrate IS NOT NULL"));
        if (candidates.isEmpty())
            return QStringLiteral("no row to correct");
        const QString id = anyOf(candidates);
        // An amount from 0.00 to 199.99, written with two decimals: 12345 gives "123.45".
        const QString amount = QString::number(below(20000) / 100.0, 'f', 2);
        // Changes a commission row and no checkout, so no day is added to `touched`; the
        // comparison of the whole window covers it.
        exec(" UPDATE KQ_TBL_SellManagerCommissionDetail  SET RealCommissionMoney = " + amount +
             " WHERE OpenBarCheckoutID = " + id);
        return "real commission of " + id + " corrected to " + amount;
    }

    // A few rows of one day, as the detail form approves them; a refusal (a row without
    // rate) changes nothing.
    QString approveSomeRows()
    {
        const QString day = anyOf(days);
        // The candidates below are read straight from the stored rows, so the day's detail report
        // is asked for first.
        queryDetail(day);
        const QStringList candidates =
            column("SELECT openbarcheckoutid::text FROM kq_tbl_sellmanagercommissiondetail"
                   " WHERE businessdate = $1::date AND checkstatus = 0 ORDER BY 1",
                   {day});
        if (candidates.isEmpty())
            return "nothing to approve on " + day;
        QString ids;
        // One to three draws from the same list, so an id can appear twice. Each id is followed by
        // a bar, the last one included.
        for (int n = 1 + below(3); n > 0; --n)
            ids += anyOf(candidates) + "|";
        // The code goes into the trace and is not asserted, because a refusal is a valid outcome
        // of this step.
        return "approval of " + ids + ": " + QString::number(approve(ids).errorCode);
    }

    std::mt19937 random;
    QString seedDatabase;
    QStringList days;
    // The days whose checkouts the last change changed.
    QStringList touched;
    // The id of the set with sign 99 in the current clone; 0 until startSeed has run.
    int deductionSet = 0;
    qint64 nextCheckout = 950000;
};

TEST_F(Differential, EveryStepReportsWhatAComputationFromScratchReports)
{
    const int steps = stepsPerSeed();
    for (const quint32 seed : seedsToRun()) {
        // Created inside the loop, so the clone lives as long as its seed's steps.
        const testsupport::TestDatabase database;
        startSeed(database, seed);
        for (int step = 1; step <= steps; ++step) {
            const std::string where =
                QStringLiteral("seed %1, step %2").arg(seed).arg(step).toStdString();
            try {
                const QString change = randomChange();
                // Covers the comparisons up to the end of the try block. The catch lies outside it
                // and writes the seed and step itself; it can't name the change, which may be what
                // failed.
                SCOPED_TRACE(where + ": " + change.toStdString());
                expectReportsAsComputedAfresh();
            } catch (const db::Error& error) {
                ADD_FAILURE() << where << ": " << error.message().toStdString();
            }
            // Stops at the first failing step, whether a comparison or a database error failed,
            // and leaves out the remaining seeds: later steps build on the same state and would
            // mostly repeat the difference.
            if (HasFailure())
                return;
        }
        // Both connections let go of the clone before its object is destroyed at the end of this
        // pass of the loop.
        connection.close();
        owner.close();
    }
}

} // namespace
} // namespace venuedb
