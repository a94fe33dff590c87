// The commission computed step by step, as settings and checkouts change, against the
// same rows computed afresh; which rows a rate change writes; and how reports of several
// workstations meet a computation that is under way.

#include "VenueTest.h"

#include <QThread>
#include <functional>
#include <thread>

namespace venuedb {
namespace {

class Recomputation : public VenueTest
{
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        if (!connection.isOpen())
            return;
        first = scalar("SELECT (kq_fn_businessdateof(kq_fn_now()) - 30)::text").toString();
        last = scalar("SELECT (kq_fn_businessdateof(kq_fn_now()) - 1)::text").toString();
    }

    // Every figure of the range's unapproved rows (the kept sum of item values too, which
    // a later computation starts from), the formula texts they were computed with and
    // their item values, one text.
    QString figures()
    {
        return scalar("SELECT string_agg(format('%s:%s/%s/%s/%s/%s/%s/%s/%s/%s', d.openbarcheckoutid,"
                      "  d.performancemoney, d.itemvaluesum, d.winecommisionmoney, d.commissionrate, "
                      "d.commissionmoney,"
                      "  d.realcommissionmoney, d.performanceformula, d.deductformula,"
                      "  (SELECT string_agg(v.udfitemid || '=' || coalesce(v.itemvalue::text, "
                      "'null'), ','"
                      "                     ORDER BY v.udfitemid)"
                      "     FROM kq_tbl_sellmanagercommissionitemvalue v"
                      "    WHERE v.openbarcheckoutid = d.openbarcheckoutid)), ';' ORDER BY "
                      "d.openbarcheckoutid)"
                      "  FROM kq_tbl_sellmanagercommissiondetail d"
                      " WHERE d.businessdate BETWEEN $1::date AND $2::date AND d.checkstatus = 0",
                      {first, last})
            .toString();
    }

    // The range's unapproved rows computed afresh, every one of them.
    void computeAfresh()
    {
        ownerExec(QStringLiteral("UPDATE kq_tbl_sellmanagercommissiondetail SET settingsversion = "
                                 "0 WHERE checkstatus = 0"));
        ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_commissionday SET settingsversion = 0"));
        queryDetail(first, last);
    }

    // The transaction of each row's current version, per row of the range.
    QString rowVersions(const QString& condition)
    {
        return scalar("SELECT string_agg(d.openbarcheckoutid || '@' || d.xmin::text, ','"
                      "                  ORDER BY d.openbarcheckoutid)"
                      "  FROM kq_tbl_sellmanagercommissiondetail d"
                      " WHERE d.businessdate BETWEEN $1::date AND $2::date AND " +
                          condition,
                      {first, last})
            .toString();
    }

    void changeRate(int staff, const QString& rate)
    {
        const QVariant rateId = scalar(
            "SELECT staffcommissionrateid FROM kq_tbl_qmx7_staffcommissionrate WHERE staffid = $1",
            {staff});
        const ProcedureCall change =
            call(QStringLiteral("KQ_HV_QMX7_StaffCommissionRateSet"),
                 {{"@SetSign", rateId.isValid() ? 1 : 0},
                  {"@StaffID", staff},
                  {"@StaffCommissionRateID", rateId.isValid() ? rateId : -1},
                  {"@CommissionRate", rate}});
        ASSERT_EQ(change.outcome.errorCode, 0) << change.outcome.errorMessage.toStdString();
    }

    QString first;
    QString last;
};

TEST_F(Recomputation, EachChangeGivesTheFiguresOfAComputationAfresh)
{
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
             addCheckout(990001, last, 1002, "880", "488", 4);
             addLine(990001,
                     scalar("SELECT materialid FROM kq_tbl_material WHERE materialpy = 'ZHS12N'")
                         .toInt(),
                     1);
         }},
        {"a changed line",
         [&] {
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
             ownerExec(QStringLiteral(
                 "UPDATE kq_tbl_materialsort SET fathermaterialsortid = 12 WHERE materialsortid = 114"));
         }},
        {"a product moved into a deducted category",
         [&] {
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
             ownerExec(QStringLiteral(
                 "UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems i"
                 "   SET formula = '[RoomFee]*0.7-[WineCommision_' || s.commisionsetid || ']/2'"
                 "  FROM kq_tbl_winecommisionset s"
                 " WHERE s.commisionsign = 99 AND i.udfitemname = '房费业绩'"));
         }},
        {"a new performance item",
         [&] {
             ownerExec(QStringLiteral("INSERT INTO kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                      " (udfitemname, formula, cformula)"
                                      " VALUES ('服务费业绩', '[ServiceMoney]/3', '[服务费]/3')"));
         }},
        {"two formulas, a rate and a checkout changed before one report",
         [&] {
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
             ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                      " SET udfitemid = udfitemid + 100 WHERE udfitemname = '酒水业绩'"));
         }},
        {"the performance items emptied and entered again",
         [&] {
             ownerExec(QStringLiteral(
                 "TRUNCATE kq_tbl_qmx7_openbarcommissionuserdefineitems;"
                 " INSERT INTO kq_tbl_qmx7_openbarcommissionuserdefineitems (udfitemname, formula, cformula)"
                 " VALUES ('酒水业绩', '[DrinkMoney]*0.8', '[酒水金额]*0.8'),"
                 "        ('房费业绩', '[RoomFee]*0.5', '[房费]*0.5')"));
         }},
    };
    queryDetail(first, last);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const QString before = figures();
        c.change();
        queryDetail(first, last);
        const QString stepByStep = figures();
        EXPECT_NE(stepByStep.toStdString(), before.toStdString());
        computeAfresh();
        EXPECT_EQ(stepByStep.toStdString(), figures().toStdString());
    }
}

TEST_F(Recomputation, ARateChangeWritesOnlyThatManagersUnapprovedRows)
{
    queryDetail(first, last);
    const QString others = rowVersions(QStringLiteral("d.sellmanagerid <> 1003"));
    const QString approved =
        rowVersions(QStringLiteral("d.sellmanagerid = 1003 AND d.checkstatus = 1"));
    const QString unapproved =
        rowVersions(QStringLiteral("d.sellmanagerid = 1003 AND d.checkstatus = 0"));
    ASSERT_FALSE(approved.isEmpty());
    ASSERT_FALSE(unapproved.isEmpty());

    changeRate(1003, "4.5");
    queryDetail(first, last);

    EXPECT_EQ(rowVersions(QStringLiteral("d.sellmanagerid <> 1003")), others);
    EXPECT_EQ(rowVersions(QStringLiteral("d.sellmanagerid = 1003 AND d.checkstatus = 1")),
              approved);
    const QString rewritten =
        rowVersions(QStringLiteral("d.sellmanagerid = 1003 AND d.checkstatus = 0"));
    EXPECT_EQ(rewritten.count(u','), unapproved.count(u','));
    for (const QString& row : rewritten.split(u','))
        EXPECT_FALSE(unapproved.split(u',').contains(row)) << row.toStdString();
    EXPECT_EQ(
        scalar("SELECT count(*) FROM kq_tbl_sellmanagercommissiondetail d"
               " WHERE d.sellmanagerid = 1003 AND d.checkstatus = 0"
               "   AND (d.commissionrate <> 4.5"
               "        OR d.commissionmoney <> kq_fn_qmx7_commission(d.performancemoney, 4.5))")
            .toInt(),
        0);
}

TEST_F(Recomputation, AFormulaChangeEvaluatesAndWritesOnlyTheValuesOfItsItem)
{
    queryDetail(first, last);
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
    SecondWorkstation(const QString& conninfo, const QString& first, const QString& last)
    {
        m_thread = std::thread([=, this] {
            db::Connection connection;
            connection.open(conninfo);
            m_pid = connection.run(QStringLiteral("SELECT pg_backend_pid()"))
                        .first()
                        .rows.first()
                        .first()
                        .toInt();
            connection.run(QStringLiteral("SET lock_timeout = '20s'"));
            m_outcome = callDetailQuery(connection, first, last).outcome;
        });
    }
    ~SecondWorkstation() { finish(); }

    int pid() const { return m_pid; }
    db::ProcedureOutcome finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_outcome;
    }

private:
    std::thread m_thread;
    std::atomic<int> m_pid{0};
    db::ProcedureOutcome m_outcome;
};

TEST_F(Recomputation, AReportWithNothingToComputePassesAComputationUnderWay)
{
    queryDetail(first, last);
    // The owner starts computing the last day again and keeps its transaction open.
    owner.run(QStringLiteral("BEGIN"));
    owner.run(QStringLiteral("UPDATE kq_tbl_qmx7_commissionday SET settingsversion = 0 WHERE "
                             "businessdate = $1::date"),
              {last});
    owner.run(QStringLiteral("CALL kq_hv_qmx7_computecommission($1::date, $1::date)"), {last});

    exec(QStringLiteral("SET lock_timeout = '2s'"));
    queryDetail(first, last);
    owner.run(QStringLiteral("ROLLBACK"));
}

TEST_F(Recomputation, TwoWorkstationsComputeTheSameDaysOnce)
{
    queryDetail(first, last);
    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems"
                             " SET formula = '[RoomFee]*0.4' WHERE udfitemname = '房费业绩'"));
    owner.run(QStringLiteral("BEGIN"));
    const QString computing = owner.run(QStringLiteral("SELECT txid_current()::text"))
                                  .first()
                                  .rows.first()
                                  .first()
                                  .toString();
    owner.run(QStringLiteral("CALL kq_hv_qmx7_computecommission($1::date, $2::date)"),
              {first, last});

    SecondWorkstation second(moduleConnectionString(), first, last);
    // The second waits for the days the first is computing.
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (second.pid() != 0 &&
            scalar("SELECT count(*) FROM pg_locks WHERE pid = $1 AND NOT granted", {second.pid()})
                    .toInt() > 0)
            break;
        QThread::msleep(5);
    }
    EXPECT_GT(scalar("SELECT count(*) FROM pg_locks WHERE pid = $1 AND NOT granted", {second.pid()})
                  .toInt(),
              0);
    owner.run(QStringLiteral("COMMIT"));
    EXPECT_EQ(second.finish().errorCode, 0);

    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_sellmanagercommissiondetail d"
                     " WHERE d.businessdate BETWEEN $1::date AND $2::date AND d.checkstatus = 0"
                     "   AND d.xmin::text <> $3",
                     {first, last, computing})
                  .toInt(),
              0);
}

} // namespace
} // namespace venuedb
