// The commission computed step by step, as settings and checkouts change, against the
// same rows computed afresh; which rows a rate change writes; and how reports of several
// workstations, and the host's changes of checkouts, meet a computation that is under way.

#include "Recomputation.h"

#include "platform/db/Error.h"

#include <functional>
#include <thread>

namespace venuedb {
namespace {

// The changes add up: each round starts from the state the round before left, reads it, changes
// one thing, lets a report bring the kept rows up to date and then compares them with a full
// recomputation of the same rows.
TEST_F(Recomputation, EachChangeGivesTheFiguresOfAComputationAfresh)
{
    // The order of the entries matters, since later ones build on earlier ones: the item renamed
    // to 餐食业绩 is changed and deleted under that name, checkout 990001 is altered again further
    // down, and the 服务费业绩 item must exist before its formula is replaced.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"one manager's rate", [&] { changeRate(1002, "7.25"); }},
        {"a rate for a manager without", [&] { changeRate(1007, "3"); }},
        {"a performance formula",
         [&] {
             ownerExec(
                 QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                " SET formula = '[RoomFee]*0.7' WHERE udfitemname = '房费业绩'"));
         }},
        {"a product added to the deduction",
         [&] {
             // The product joins the existing set of sign 99, whose id is looked up rather than
             // written out, so the insert holds whatever id the demo data gave that set.
             ownerExec(
                 QStringLiteral("INSERT INTO kq_tbl_winecommisionsetdetail (commisionsetid, "
                                "commisionsign, winetype,"
                                " materialid, materialsortid)"
                                " SELECT s.commisionsetid, 99, 0, m.materialid, m.materialsortid"
                                "   FROM kq_tbl_winecommisionset s, kq_tbl_material m"
                                "  WHERE s.commisionsign = 99 AND m.materialpy = 'QDPJYD'"));
         }},
        {"a new checkout with lines",
         [&] {
             // The checkout falls on the last day of the range and belongs to manager 1002, whose
             // rate the first entry changed, so its first computation has to use 7.25 and not the
             // earlier rate.
             addCheckout(990001, last, 1002, "880", "488", 4);
             addLine(990001,
                     scalar("SELECT materialid FROM kq_tbl_material WHERE materialpy = 'ZHS12N'")
                         .toInt(),
                     1);
         }},
        {"a changed line",
         [&] {
             // An UPDATE reads the old row on its right-hand sides, so both expressions see the
             // same old quantity: 2 at a price of 10 becomes 3 with money 30. The inner query
             // picks one line, the lowest id among the last day's lines whose product is in
             // categories 111 to 114.
             ownerExec(QStringLiteral(
                           "UPDATE kq_tbl_openbarcheckoutdetail l SET quantity = quantity + 1,"
                           " money = price * (quantity + 1)"
                           "  WHERE l.checkoutdetailid = (SELECT min(l2.checkoutdetailid)"
                           "    FROM kq_tbl_openbarcheckoutdetail l2 JOIN kq_tbl_openbarcheckout c"
                           "      ON c.openbarcheckoutid = l2.openbarcheckoutid"
                           "   WHERE c.businessdate = $1::date AND l2.materialid IN"
                           "         (SELECT m.materialid FROM kq_tbl_material m"
                           "           WHERE m.materialsortid BETWEEN 111 AND 114))"),
                       {last});
         }},
        // Only the items a change concerns are evaluated again; the others keep their
        // values, so each of these must reach every figure it changes, and no other.
        {"a performance item renamed",
         [&] {
             // Only the name changes and every amount stays as it was, so the difference asked for
             // below has to come from the texts that figures() includes.
             ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                      " SET udfitemname = '餐食业绩' WHERE udfitemname = '食品业绩'"));
         }},
        {"the deduction formula",
         [&] {
             ownerExec(QStringLiteral("UPDATE kq_tbl_winecommisionset SET formula = '[Money]*0.2'"
                                      " WHERE commisionsign = 99"));
         }},
        {"a category moved out of the deducted one",
         [&] {
             // Only the parent of category 114 changes. Its products and the checkout lines are
             // untouched, so the computation has to notice a change of the category tree itself.
             ownerExec(QStringLiteral(
                 "UPDATE kq_tbl_materialsort SET fathermaterialsortid = 12 WHERE materialsortid = 114"));
         }},
        {"a product moved into a deducted category",
         [&] {
             // All products of category 131 move, and again no checkout line is written: lines
             // that were not deducted before become deducted through their product alone.
             ownerExec(QStringLiteral(
                 "UPDATE kq_tbl_material SET materialsortid = 111 WHERE materialid IN"
                 " (SELECT materialid FROM kq_tbl_material WHERE materialsortid = 131)"));
         }},
        {"a formula that stops using the deduction",
         [&] {
             ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                      " SET formula = '[DrinkMoney]*0.9' WHERE udfitemname = '酒水业绩'"));
         }},
        {"the deduction used again by another item",
         [&] {
             // The formula names the deduction by the id of its set, so the text is put together
             // in SQL: a set with id 5 gives [RoomFee]*0.7-[WineCommision_5]/2. The deduction,
             // dropped from the drinks formula just before, must be available again for this item.
             ownerExec(QStringLiteral(
                 "UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems i"
                 "   SET formula = '[RoomFee]*0.7-[WineCommision_' || s.commisionsetid || ']/2'"
                 "  FROM kq_tbl_winecommisionset s"
                 " WHERE s.commisionsign = 99 AND i.udfitemname = '房费业绩'"));
         }},
        {"a new performance item",
         [&] {
             // A third has no exact decimal (100/3 is 33.33...), so a kept value that was rounded
             // differently from a freshly evaluated one would show up in the comparison.
             ownerExec(QStringLiteral("INSERT INTO kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                      " (udfitemname, formula, cformula)"
                                      " VALUES ('服务费业绩', '[ServiceMoney]/3', '[服务费]/3')"));
         }},
        {"two formulas, a rate and a checkout changed before one report",
         [&] {
             // Four changes of different kinds wait for a single report. The rate and the room fee
             // both concern manager 1002's checkout 990001, so one row has to take up new item
             // values and a new rate in the same step.
             ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                      " SET formula = '[ServiceMoney]/7' WHERE udfitemname = '服务费业绩'"));
             changeRate(1002, "6.5");
             ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                      " SET formula = '[FoodMoney]*0.25' WHERE udfitemname = '餐食业绩'"));
             ownerExec(QStringLiteral("UPDATE kq_tbl_openbarcheckout SET roomfee = roomfee + 100"
                                      " WHERE openbarcheckoutid = 990001"));
         }},
        {"a deleted performance item",
         [&] {
             ownerExec(QStringLiteral("DELETE FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                      " WHERE udfitemname = '餐食业绩'"));
         }},
        // The kept values of an item that is gone must leave each row's kept sum.
        {"a performance item given another id",
         [&] {
             // Item values are kept by item id, so the same item under a new id counts as one gone
             // and one new. Name and formula stay, so a row that kept the old value as well would
             // count its drinks twice.
             ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                      " SET udfitemid = udfitemid + 100 WHERE udfitemname = '酒水业绩'"));
         }},
        {"the performance items emptied and entered again",
         [&] {
             // TRUNCATE fires no DELETE triggers in PostgreSQL, so the loss of the items has to be
             // noticed by other means than deleted rows. The two statements travel in one text,
             // which works because no parameters are bound.
             ownerExec(QStringLiteral(
                 "TRUNCATE kq_tbl_qmx7_openbarcommissionuserdefineitems;"
                 " INSERT INTO kq_tbl_qmx7_openbarcommissionuserdefineitems (udfitemname, formula, cformula)"
                 " VALUES ('酒水业绩', '[DrinkMoney]*0.8', '[酒水金额]*0.8'),"
                 "        ('房费业绩', '[RoomFee]*0.5', '[房费]*0.5')"));
         }},
    };
    // Brings the whole range up to date first, so that the first change already meets kept figures
    // instead of rows that were never computed.
    queryDetail(first, last);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const QString before = figures();
        c.change();
        queryDetail(first, last);
        const QString stepByStep = figures();
        // Guards the comparison that follows: a change that reached no row of the range would make
        // the stepwise and the fresh figures agree without testing anything.
        EXPECT_NE(stepByStep.toStdString(), before.toStdString());
        // Must come after stepByStep was read, because it rewrites the same rows. The next round
        // then starts from freshly computed figures, so a deviation in one round is not carried
        // into the next.
        computeAfresh();
        EXPECT_EQ(stepByStep.toStdString(), figures().toStdString());
    }
}

// Row versions tell more than values here: PostgreSQL gives an updated row a new version even when
// its values stay the same, so an unchanged text proves that the row was not written at all.
TEST_F(Recomputation, ARateChangeWritesOnlyThatManagersUnapprovedRows)
{
    queryDetail(first, last);
    const QString others = rowVersions(QStringLiteral("d.sellmanagerid <> 1003"));
    const QString approved =
        rowVersions(QStringLiteral("d.sellmanagerid = 1003 AND d.checkstatus = 1"));
    const QString unapproved =
        rowVersions(QStringLiteral("d.sellmanagerid = 1003 AND d.checkstatus = 0"));
    // Manager 1003 needs both kinds of rows in the range. With either missing, the comparison for
    // that kind would only set one empty text against another.
    ASSERT_FALSE(approved.isEmpty());
    ASSERT_FALSE(unapproved.isEmpty());

    changeRate(1003, "4.5");
    queryDetail(first, last);

    EXPECT_EQ(rowVersions(QStringLiteral("d.sellmanagerid <> 1003")), others);
    EXPECT_EQ(rowVersions(QStringLiteral("d.sellmanagerid = 1003 AND d.checkstatus = 1")),
              approved);
    const QString rewritten =
        rowVersions(QStringLiteral("d.sellmanagerid = 1003 AND d.checkstatus = 0"));
    // Equal numbers of separators mean equal numbers of rows, so none was lost or added. The loop
    // below then requires each entry to be new, since comparing the whole texts would already pass
    // with a single rewritten row.
    EXPECT_EQ(rewritten.count(u','), unapproved.count(u','));
    for (const QString& row : rewritten.split(u','))
        EXPECT_FALSE(unapproved.split(u',').contains(row)) << row.toStdString();
    // New versions only show that the rows were written. This shows that they were written with
    // the new rate and with the commission that rate gives on their performance.
    EXPECT_EQ(
        scalar("SELECT count(*) FROM kq_tbl_sellmanagercommissiondetail d"
               " WHERE d.sellmanagerid = 1003 AND d.checkstatus = 0"
               "   AND (d.commissionrate <> 4.5"
               "        OR d.commissionmoney <> kq_fn_qmx7_commission(d.performancemoney, 4.5))")
            .toInt(),
        0);
}

// A row kept under a day that no version says it was computed under (the day's record
// reset) is evaluated whole: its kept sum of item values is where an evaluation in part
// starts from, and a whole one starts from nothing. It had the same figures as when its
// checkout was new (drinks 2000 less one dozen 科罗娜 deducted, 1874 under the demo's
// formulas), not twice its performance.
TEST_F(Recomputation, ARowEvaluatedWholeStartsFromNoKeptSum)
{
    const QString day = QStringLiteral("2031-06-20");
    addCheckout(6201, day, 1001, "2000", "0", 2);
    addLine(6201, scalar("SELECT materialid FROM kq_tbl_material WHERE materialpy = 'KLNYD'").toInt(), 1);
    // One text of performance, kept sum and commission, so that a single comparison covers all
    // three. The local name hides the fixture's figures() within this test.
    const QString figures = QStringLiteral("SELECT format('%s/%s/%s', performancemoney, itemvaluesum, commissionmoney)"
                                           "  FROM kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = 6201");
    queryDetail(day);
    const QString asNew = scalar(figures).toString();
    // Only the day's record is reset. The row and its kept sum stay, which is the trap: adding a
    // whole evaluation to the kept sum would give a performance of 3748 instead of 1874.
    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_commissionday SET settingsversion = 0 WHERE businessdate = $1::date"),
              {day});
    queryDetail(day);
    EXPECT_EQ(scalar(figures).toString().toStdString(), asNew.toStdString());
}

TEST_F(Recomputation, AFormulaChangeEvaluatesAndWritesOnlyTheValuesOfItsItem)
{
    queryDetail(first, last);
    // Lists each kept value as checkout@transaction, where xmin is the transaction that wrote the
    // current row version. The text ends in an open condition on the item name, to which the
    // callers append their comparison, one for the changed item and one for the others.
    const QString itemValueVersions =
        QStringLiteral("SELECT string_agg(v.openbarcheckoutid || '@' || v.xmin::text, ','"
                       "                  ORDER BY v.openbarcheckoutid)"
                       "  FROM kq_tbl_sellmanagercommissionitemvalue v"
                       "  JOIN kq_tbl_sellmanagercommissiondetail d USING (openbarcheckoutid)"
                       "  JOIN kq_tbl_qmx7_openbarcommissionuserdefineitems i USING (udfitemid)"
                       " WHERE d.businessdate BETWEEN $1::date AND $2::date AND d.checkstatus = 0"
                       "   AND i.udfitemname ");
    const QString others = scalar(itemValueVersions + "<> '房费业绩'", {first, last}).toString();
    const QString roomFee = scalar(itemValueVersions + "= '房费业绩'", {first, last}).toString();
    ASSERT_FALSE(others.isEmpty());

    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                             " SET formula = '[RoomFee]*0.45' WHERE udfitemname = '房费业绩'"));
    queryDetail(first, last);

    EXPECT_EQ(scalar(itemValueVersions + "<> '房费业绩'", {first, last}).toString(), others);
    // A difference in the text proves no more than one rewritten value, so the count that follows
    // checks every unapproved row: a room fee of 100 has to be kept as 45.
    EXPECT_NE(scalar(itemValueVersions + "= '房费业绩'", {first, last}).toString(), roomFee);
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_sellmanagercommissionitemvalue v"
                     "  JOIN kq_tbl_sellmanagercommissiondetail d USING (openbarcheckoutid)"
                     "  JOIN kq_tbl_openbarcheckout c USING (openbarcheckoutid)"
                     "  JOIN kq_tbl_qmx7_openbarcommissionuserdefineitems i USING (udfitemid)"
                     " WHERE d.businessdate BETWEEN $1::date AND $2::date AND d.checkstatus = 0"
                     "   AND i.udfitemname = '房费业绩' AND v.itemvalue <> c.roomfee * 0.45",
                     {first, last})
                  .toInt(),
              0);
}

// A second workstation's report of the range, on a connection of its own, in a thread
// of its own so that it may wait.
class SecondWorkstation
{
public:
    // The constructor returns while the report may still be waiting, so the caller can go on to
    // watch for the wait and release the lock. The result is collected with finish().
    SecondWorkstation(const QString& conninfo, const QString& first, const QString& last)
    {
        // The strings are captured by value because the arguments may be temporaries that are gone
        // before the thread reads them. The thread is started in the body, not in an initializer,
        // because it writes to members declared after m_thread, which have to be constructed
        // first.
        m_thread = std::thread([=, this] {
            db::Connection connection;
            connection.open(conninfo);
            // The process id is published before the report is called, because the report itself
            // may block and the test needs the id to recognise that wait.
            m_pid = connection.run(QStringLiteral("SELECT pg_backend_pid()"))
                        .first()
                        .rows.first()
                        .first()
                        .toInt();
            // Longer than the ten seconds waitsForALock() allows, so the wait can be observed
            // before it is broken off, yet limited, so that joining the thread does not hang on a
            // lock that is never released.
            connection.run(QStringLiteral("SET lock_timeout = '20s'"));
            try {
                m_outcome = callDetailQuery(connection, first, last).outcome;
            } catch (const db::Error& error) {
                // An exception that leaves a thread's function ends the whole process, so an error
                // of the report is handed over as an outcome with code -1, which the tests see as
                // a failure.
                m_outcome.errorCode = -1;
                m_outcome.errorMessage = error.message();
            }
        });
    }
    // Destroying a std::thread that is still joinable terminates the process, so the thread is
    // joined here too when a test leaves before it called finish().
    ~SecondWorkstation() { finish(); }

    int pid() const { return m_pid; }
    db::ProcedureOutcome finish()
    {
        // A second call, such as the destructor's after the test's own, finds nothing to join and
        // returns the same outcome. The join also makes the thread's writes visible, so m_outcome
        // must be read only after it.
        if (m_thread.joinable())
            m_thread.join();
        return m_outcome;
    }

private:
    std::thread m_thread;
    // Atomic because the test polls it while the thread is still running; 0 means that the
    // connection has not reported its process yet.
    std::atomic<int> m_pid{0};
    db::ProcedureOutcome m_outcome;
};

// The other session's work is uncommitted, so this session still sees the days as computed and has
// nothing to do. It must then read the rows without asking for any lock the computation holds.
TEST_F(Recomputation, AReportWithNothingToComputePassesAComputationUnderWay)
{
    queryDetail(first, last);
    // The owner starts computing the last day again and keeps its transaction open.
    owner.run(QStringLiteral("BEGIN"));
    owner.run(QStringLiteral("UPDATE kq_tbl_qmx7_commissionday SET settingsversion = 0 WHERE "
                             "businessdate = $1::date"),
              {last});
    owner.run(QStringLiteral("CALL kq_hv_qmx7_computecommission($1::date, $1::date)"), {last});

    // Turns a wait into an error: the owner's transaction ends only after the report, so without
    // the limit a report that did wait would block the test for good.
    exec(QStringLiteral("SET lock_timeout = '2s'"));
    queryDetail(first, last);
    owner.run(QStringLiteral("ROLLBACK"));
}

// Checks that a report that waited for another computation looks at the days again once it may go
// on, and keeps what it finds instead of computing the same rows a second time.
TEST_F(Recomputation, TwoWorkstationsComputeTheSameDaysOnce)
{
    queryDetail(first, last);
    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                             " SET formula = '[RoomFee]*0.4' WHERE udfitemname = '房费业绩'"));
    owner.run(QStringLiteral("BEGIN"));
    // Asking for the id also assigns it to the open transaction, so the rows written by the CALL
    // below can be recognised by it afterwards.
    const QString computing = owner.run(QStringLiteral("SELECT txid_current()::text"))
                                  .first()
                                  .rows.first()
                                  .first()
                                  .toString();
    owner.run(QStringLiteral("CALL kq_hv_qmx7_computecommission($1::date, $2::date)"),
              {first, last});

    // Started only after the owner's computation has run in its open transaction, so that the
    // order is fixed: the owner computes first and the second session meets its locks.
    SecondWorkstation second(moduleConnectionString(), first, last);
    // The second waits for the days the first is computing.
    EXPECT_TRUE(waitsForALock([&] { return second.pid(); }));
    owner.run(QStringLiteral("COMMIT"));
    EXPECT_EQ(second.finish().errorCode, 0);

    // The formula change made every unapproved row stale, so each of them must carry the owner's
    // transaction. A row with another one was written by the second report.
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_sellmanagercommissiondetail d"
                     " WHERE d.businessdate BETWEEN $1::date AND $2::date AND d.checkstatus = 0"
                     "   AND d.xmin::text <> $3",
                     {first, last, computing})
                  .toInt(),
              0);
}

// The host changes a checkout in a transaction of its own while a report computes the
// checkout's day (a formula change made its rows stale), and commits once the report
// waits. Whatever it changed, the next reports of the day (and of the day after, where
// a checkout may move) show what a computation from scratch shows, and the approval pays
// the commission of the checkout as the host left it.
class HostChangeDuringComputation : public Recomputation
{
};

TEST_F(HostChangeDuringComputation, NoRowKeepsFiguresOlderThanItsCheckout)
{
    // The checkout: drinks 2000 and one dozen 科罗娜 (deducted: cost 112 + 5% of 280 = 126),
    // manager 1001 at 5%: performance 1874, commission 93.70.
    const struct
    {
        const char* what;
        const char* change; // $1: the checkout
        // False leaves the day without any report before the change, so the checkout has no
        // commission row yet when the host deletes it.
        bool computedBefore;
        // Worked from 2000 less 126 at 5%: 1000 more drinks give 2874 and 143.70; two deducted
        // dozens give 1748 and 87.40, whether as a second line or a doubled one; no deduction
        // gives 100.00; 1874 at 4.5% gives 84.33. The move to another day changes no amount.
        const char* payout; // null when the checkout is gone
    } changes[] = {
        {"drinks + 1000",
         "UPDATE kq_tbl_openbarcheckout SET drinkmoney = drinkmoney + 1000,"
         " consumemoney = consumemoney + 1000, receivedmoney = receivedmoney + 1000"
         " WHERE openbarcheckoutid = $1",
         true, "143.70"},
        {"a second deducted line",
         "INSERT INTO kq_tbl_openbarcheckoutdetail (openbarcheckoutid, materialid, quantity, price,"
         " money, costmoney) SELECT $1, materialid, 1, price, price, costprice FROM kq_tbl_material"
         " WHERE materialpy = 'KLNYD'",
         true, "87.40"},
        {"its deducted line doubled",
         "UPDATE kq_tbl_openbarcheckoutdetail SET quantity = 2, money = money * 2,"
         " costmoney = costmoney * 2 WHERE openbarcheckoutid = $1",
         true, "87.40"},
        {"its deducted line deleted",
         "DELETE FROM kq_tbl_openbarcheckoutdetail WHERE openbarcheckoutid = $1", true, "100.00"},
        {"moved to the next day",
         "UPDATE kq_tbl_openbarcheckout SET businessdate = businessdate + 1"
         " WHERE openbarcheckoutid = $1",
         true, "93.70"},
        {"given to a manager at 4.5%",
         "UPDATE kq_tbl_openbarcheckout SET sellmanagerid = 1002 WHERE openbarcheckoutid = $1",
         true, "84.33"},
        {"deleted before its first computation",
         "DELETE FROM kq_tbl_openbarcheckout WHERE openbarcheckoutid = $1", false, nullptr},
    };
    const int deducted =
        scalar("SELECT materialid FROM kq_tbl_material WHERE materialpy = 'KLNYD'").toInt();
    int round = 0;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        ++round;
        // Rounds lie three days apart, so the day and the day after of one round never touch those
        // of another: 3 and 4 June, then 6 and 7 June. The date stays valid for up to ten rounds.
        const QDate date(2031, 6, 3 * round);
        const QString day = date.toString(Qt::ISODate);
        const QStringList days{day, date.addDays(1).toString(Qt::ISODate)};
        const qint64 checkout = 6000 + round;
        addCheckout(checkout, day, 1001, "2000", "0", 2);
        addLine(checkout, deducted, 1);
        // A checkout of another manager that the host does not touch keeps the day from being
        // empty, also in the round that deletes the first one.
        addCheckout(6100 + round, day, 1003, "800", "120", 3);
        if (c.computedBefore)
            queryDetail(day);
        // The factor differs in each round (0.41, 0.42 and so on), so each update is a real change
        // that makes the day stale. The expected payouts do not depend on it, as they consist of
        // drinks less deduction.
        ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                 " SET formula = '[RoomFee]*0.%1' WHERE udfitemname = '房费业绩'")
                      .arg(40 + round));

        owner.run(QStringLiteral("BEGIN"));
        owner.run(QString::fromLatin1(c.change), {checkout});
        // The change is made but not committed when the report starts, so the report cannot see it
        // yet. Committing before the wait was observed would let the report simply read the new
        // state.
        SecondWorkstation report(moduleConnectionString(), day, day);
        EXPECT_TRUE(waitsForALock([&] { return report.pid(); }));
        owner.run(QStringLiteral("COMMIT"));
        const db::ProcedureOutcome computed = report.finish();
        EXPECT_EQ(computed.errorCode, 0) << computed.errorMessage.toStdString();

        // Both days are reported together, because the checkout may have left the first for the
        // second, and each day has to be right: the one it left as well as the one it joined.
        queryDetail(days.first(), days.last());
        expectSameReports(reports(connection, days), reportsAfresh(days));
        if (!c.payout)
            continue;
        // Approval comes after the comparison because it settles the row as paid. The list form
        // needs the closing separator even for a single id, as in 6001|.
        const db::ProcedureOutcome approval = approve(QString::number(checkout) + "|");
        ASSERT_EQ(approval.errorCode, 0) << approval.errorMessage.toStdString();
        EXPECT_TRUE(sameNumber(scalar("SELECT paymoney FROM kq_tbl_qmx7_commissionpayout"
                                      " WHERE openbarcheckoutid = $1",
                                      {checkout}),
                               QString::fromLatin1(c.payout)));
    }
}

} // namespace
} // namespace venuedb
