// The commission tables hold against the client: the module's login role writes only what
// the forms write, the computation's own writes are told apart by who runs them, the
// correction ledger is append-only and outlives what it refers to, and an approved row and
// its payout are frozen for everyone.

#include "VenueTest.h"

#include "platform/db/Error.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSet>

namespace venuedb {
namespace {

class Integrity : public VenueTest
{
protected:
    static constexpr const char* day = "2031-04-01";

    void SetUp() override
    {
        VenueTest::SetUp();
        if (IsSkipped() ||
            scalar("SELECT count(*) FROM kq_tbl_openbarcheckout WHERE openbarcheckoutid = 61")
                    .toInt() > 0)
            return;
        // 61 and 62 approved, 63 corrected once, 64 as computed; all of manager 1001 (5 %).
        for (qint64 id = 61; id <= 64; ++id)
            addCheckout(id, day, 1001, QString::number(id * 10), "0", 2);
        queryDetail(day);
        const ProcedureCall approval =
            call(QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailCheckBatch"),
                 {{"@OpenBarCheckoutIDStr", "61|62|"}, {"@OperateStaffID", 2002}});
        ASSERT_EQ(approval.outcome.errorCode, 0) << approval.outcome.errorMessage.toStdString();
        correct(63, "1.5");
    }

    // The detail form's UPDATE of a real commission, on the module's connection.
    void correct(qint64 id, const QString& amount)
    {
        exec(" UPDATE KQ_TBL_SellManagerCommissionDetail  SET RealCommissionMoney = " + amount +
             " WHERE OpenBarCheckoutID = " + QString::number(id));
    }

    // Everything the commission tables hold: per table, its row count and the sum of
    // its rows' hashes.
    QString checksum()
    {
        QStringList tables;
        for (const char* table :
             {"kq_tbl_sellmanagercommissiondetail", "kq_tbl_sellmanagercommissionitemvalue",
              "kq_tbl_qmx7_commissionpayout", "kq_tbl_qmx7_commissionupload",
              "kq_tbl_qmx7_realcommissionledger", "kq_tbl_qmx7_commissionchangedafterapproval"})
            tables << QStringLiteral("(SELECT count(*) || '/' || coalesce(sum(hashtextextended("
                                     "t::text, 0)), 0) FROM %1 t)")
                          .arg(QString::fromLatin1(table));
        return scalar("SELECT concat_ws(' ', " + tables.join(", ") + ")").toString();
    }

    int ledgerRows(qint64 id)
    {
        return scalar("SELECT count(*) FROM kq_tbl_qmx7_realcommissionledger WHERE "
                      "openbarcheckoutid = $1",
                      {id})
            .toInt();
    }

    // Runs the statement on the connection and expects a refusal that changes nothing.
    void expectRefused(db::Connection& on, const QString& sql)
    {
        SCOPED_TRACE(sql.toStdString());
        const QString before = checksum();
        EXPECT_THROW(on.run(sql), db::Error);
        EXPECT_EQ(checksum(), before);
    }
};

TEST_F(Integrity, TheModulesRoleCannotWriteAroundTheProcedures)
{
    const char* const attempts[] = {
        "UPDATE kq_tbl_qmx7_realcommissionledger SET newmoney = 0",
        "DELETE FROM kq_tbl_qmx7_realcommissionledger",
        "TRUNCATE kq_tbl_qmx7_realcommissionledger",
        "INSERT INTO kq_tbl_qmx7_realcommissionledger (openbarcheckoutid, sellmanagerid,"
        " businessdate, oldmoney, newmoney) VALUES (64, 1001, '2031-04-01', 0, 9)",
        "DELETE FROM kq_tbl_openbarcheckout WHERE openbarcheckoutid = 63",
        "DELETE FROM kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = 64",
        "UPDATE kq_tbl_sellmanagercommissiondetail SET checkstatus = 1 WHERE openbarcheckoutid = "
        "64",
        "UPDATE kq_tbl_sellmanagercommissiondetail SET realcommissioncorrected = false",
        "UPDATE kq_tbl_qmx7_commissionpayout SET paymoney = paymoney + 100",
        "INSERT INTO kq_tbl_qmx7_commissionpayout (openbarcheckoutid, staffid, paymoney,"
        " operatestaffid) VALUES (64, 1001, 100, 2002)",
        "UPDATE kq_tbl_qmx7_commissionupload SET uploadstatus = 1",
        "UPDATE kq_tbl_qmx7_staffcommissionrate SET commissionrate = 100",
        "UPDATE kq_tbl_qmx7_commissionstate SET settingsversion = 1",
        "CALL kq_hv_qmx7_computecommission('2031-04-01', '2031-04-01', NULL, NULL)"
        " ; UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems SET formula = '[RoomFee]'",
        "CREATE TABLE dbo.kq_tbl_mine (n int)",
        "CREATE TABLE public.kq_tbl_mine (n int)",
    };
    for (const char* sql : attempts)
        expectRefused(connection, QString::fromUtf8(sql));
    EXPECT_EQ(scalar("SELECT (SELECT count(*) FROM pg_class WHERE relowner = current_user::regrole)"
                     " + (SELECT count(*) FROM pg_proc WHERE proowner = current_user::regrole)")
                  .toInt(),
              0)
        << "the module's role owns nothing";
}

// The session flag that once let the computation's writes skip the ledger is nothing to a
// client now: its correction is recorded all the same. The computation's own writes, which
// run as the owner, keep the corrected amount and add no ledger row.
TEST_F(Integrity, OnlyTheComputationWritesWithoutALedgerRow)
{
    exec(QStringLiteral("SELECT set_config('commission.computing', 'on', false)"));
    correct(64, "2.25");
    EXPECT_EQ(ledgerRows(64), 1);
    EXPECT_EQ(scalar("SELECT concat(correctioncount, '/', realcommissioncorrected) FROM "
                     "kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = 64")
                  .toString()
                  .toStdString(),
              "1/t");

    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_openbarcommissionuserdefineitems SET formula = "
                             "formula || '+0' WHERE udfitemname = '房费业绩'"));
    queryDetail(day);
    EXPECT_EQ(ledgerRows(63), 1);
    EXPECT_EQ(ledgerRows(64), 1);
    EXPECT_TRUE(
        sameNumber(scalar("SELECT realcommissionmoney FROM "
                          "kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = 64"),
                   "2.25"));
}

// Every column of an approved row, and the approval itself, refused to the module's role
// and to the owner alike; so is deleting the row or its checkout.
TEST_F(Integrity, AnApprovedRowIsFrozenInEveryColumn)
{
    const struct
    {
        const char* column;
        const char* value;
    } changes[] = {
        {"openbarcheckoutid", "99061"},
        {"sellmanagerid", "1002"},
        {"businessdate", "businessdate + 1"},
        {"winecommisionmoney", "coalesce(winecommisionmoney, 0) + 1"},
        {"performancemoney", "performancemoney + 1"},
        {"itemvaluesum", "itemvaluesum + 1"},
        {"commissionrate", "9"},
        {"commissionmoney", "commissionmoney + 1"},
        {"realcommissionmoney", "realcommissionmoney + 1"},
        {"realcommissioncorrected", "NOT realcommissioncorrected"},
        {"correctioncount", "correctioncount + 1"},
        {"performanceformula", "'[RoomFee]'"},
        {"deductformula", "'x'"},
        {"settingsversion", "settingsversion + 1"},
        {"computedat", "computedat + interval '1 day'"},
        {"checkstatus", "0"},
        {"checkstaffid", "2003"},
        {"checktime", "checktime + interval '1 hour'"},
    };
    QSet<QString> covered;
    for (const auto& change : changes) {
        covered.insert(QString::fromLatin1(change.column));
        const QString sql =
            QStringLiteral("UPDATE kq_tbl_sellmanagercommissiondetail SET %1 = %2 WHERE "
                           "openbarcheckoutid = 61")
                .arg(QString::fromLatin1(change.column), QString::fromLatin1(change.value));
        expectRefused(connection, sql);
        expectRefused(owner, sql);
    }
    QSet<QString> columns;
    for (const QVector<QVariant>& row :
         rows("SELECT column_name FROM information_schema.columns WHERE table_name = "
              "'kq_tbl_sellmanagercommissiondetail'")
             .rows)
        columns.insert(row.first().toString());
    EXPECT_EQ(covered, columns) << "every column of the detail row is tried";

    expectRefused(
        owner, QStringLiteral(
                   "DELETE FROM kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = 61"));
    expectRefused(
        owner, QStringLiteral("DELETE FROM kq_tbl_openbarcheckout WHERE openbarcheckoutid = 61"));
}

// A payout keeps every column; the only change is the one step from queued to paid.
TEST_F(Integrity, APayoutIsFrozenButForBeingPaidOnce)
{
    const char* const changes[] = {
        "payoutid = payoutid + 1000",
        "openbarcheckoutid = 62",
        "staffid = 1002",
        "paymoney = paymoney + 1",
        "operatestaffid = 2003",
        "createdat = createdat - interval '1 day'",
        "paystatus = 2",
        "paidat = localtimestamp",
        "paystatus = 1, paidat = localtimestamp, paymoney = 0",
    };
    for (const char* change : changes) {
        const QString sql =
            QStringLiteral(
                "UPDATE kq_tbl_qmx7_commissionpayout SET %1 WHERE openbarcheckoutid = 61")
                .arg(QString::fromLatin1(change));
        expectRefused(owner, sql);
    }
    expectRefused(
        owner,
        QStringLiteral("DELETE FROM kq_tbl_qmx7_commissionpayout WHERE openbarcheckoutid = 61"));

    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_commissionpayout SET paystatus = 1, paidat = "
                             "localtimestamp WHERE openbarcheckoutid = 61"));
    expectRefused(owner, QStringLiteral("UPDATE kq_tbl_qmx7_commissionpayout SET paystatus = 0, "
                                        "paidat = NULL WHERE openbarcheckoutid = 61"));
}

// The ledger's own guard, not the privileges: a role granted every write on the ledger
// (a venue's administrator, say) still cannot change, delete or empty it.
TEST_F(Integrity, TheLedgerRefusesARoleHoldingTheTablesPrivileges)
{
    ASSERT_EQ(ledgerRows(63), 1);
    const QString role = QStringLiteral("ledger_writer_%1").arg(QCoreApplication::applicationPid());
    db::Connection admin;
    admin.open(testsupport::TestDatabase::baseConnectionString() + QStringLiteral(" dbname=") +
               scalar(QStringLiteral("SELECT current_database()")).toString());
    admin.run(QStringLiteral("CREATE ROLE %1 NOLOGIN; GRANT USAGE ON SCHEMA dbo TO %1;"
                             " GRANT SELECT, UPDATE, DELETE, TRUNCATE ON"
                             " dbo.kq_tbl_qmx7_realcommissionledger TO %1; SET ROLE %1")
                  .arg(role));
    const auto dropRole = qScopeGuard([&] {
        admin.run(QStringLiteral("RESET ROLE; DROP OWNED BY %1; DROP ROLE %1").arg(role));
    });
    for (const char* sql : {"UPDATE dbo.kq_tbl_qmx7_realcommissionledger SET newmoney = 0",
                            "DELETE FROM dbo.kq_tbl_qmx7_realcommissionledger",
                            "TRUNCATE dbo.kq_tbl_qmx7_realcommissionledger"}) {
        SCOPED_TRACE(sql);
        const QString before = checksum();
        try {
            admin.run(QString::fromLatin1(sql));
            ADD_FAILURE() << "not refused";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("实际提成修改记录不能修改或删除")))
                << error.message().toStdString();
        }
        EXPECT_EQ(checksum(), before);
    }
}

// Deleting an unapproved checkout takes its commission row with it, not its corrections.
TEST_F(Integrity, TheLedgerOutlivesADeletedCheckout)
{
    ASSERT_EQ(ledgerRows(63), 1);
    ownerExec(QStringLiteral("DELETE FROM kq_tbl_openbarcheckout WHERE openbarcheckoutid = 63"));
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_sellmanagercommissiondetail WHERE "
                     "openbarcheckoutid = 63")
                  .toInt(),
              0);
    EXPECT_EQ(scalar("SELECT concat(sellmanagerid, '/', businessdate, '/', oldmoney, '/', "
                     "newmoney, '/', staffid) FROM kq_tbl_qmx7_realcommissionledger WHERE "
                     "openbarcheckoutid = 63")
                  .toString()
                  .toStdString(),
              "1001/2031-04-01/31.50/1.50/" + std::to_string(staffId));
}

// A checkout changed after its approval keeps what was paid and shows as changed.
TEST_F(Integrity, ACheckoutChangedAfterApprovalIsRecordedAndShown)
{
    const QString paid = scalar("SELECT d::text FROM kq_tbl_sellmanagercommissiondetail d WHERE "
                                "openbarcheckoutid = 62")
                             .toString();
    ownerExec(QStringLiteral("UPDATE kq_tbl_openbarcheckout SET drinkmoney = drinkmoney + 100 "
                             "WHERE openbarcheckoutid = 62"));
    addLine(62, scalar("SELECT min(materialid) FROM kq_tbl_material").toInt(), 1);
    EXPECT_EQ(scalar("SELECT d::text FROM kq_tbl_sellmanagercommissiondetail d WHERE "
                     "openbarcheckoutid = 62")
                  .toString(),
              paid);
    EXPECT_EQ(scalar("SELECT changecount FROM kq_tbl_qmx7_commissionchangedafterapproval WHERE "
                     "openbarcheckoutid = 62")
                  .toInt(),
              2);

    const QDateTime moment(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QTime(0, 0));
    const ProcedureCall detail = call(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetail"),
                                      {{"@ResultType", 1},
                                       {"@BeginDateTime", moment},
                                       {"@EndDateTime", moment},
                                       {"@CheckStatus", 1},
                                       {"@DeptID", 0},
                                       {"@StaffID", -1}});
    ASSERT_EQ(detail.outcome.errorCode, 0);
    const db::DataSet& data = detail.result(0);
    ASSERT_EQ(data.rowCount(), 2);
    QStringList statuses;
    for (int row = 0; row < data.rowCount(); ++row)
        statuses << data.value(row, data.requireField(u"OpenBarCheckoutID")).toString() + "/" +
                        data.value(row, data.requireField(u"CheckStatus")).toString() + "/" +
                        data.value(row, data.requireField(u"CheckStatusName")).toString();
    EXPECT_EQ(statuses, QStringList({"61/1/已审核", "62/1/审核后已变更"}));
}

// A session's own tables of the names the venue's code uses change nothing: work tables
// of the computation's names (they would run its code as the owner) are refused, and
// item tables of its own do not make a formula valid.
TEST_F(Integrity, ASessionsOwnTablesChangeNothing)
{
    addCheckout(65, day, 1001, "650", "0", 2);
    exec(QStringLiteral("CREATE TEMP TABLE kq_target (openbarcheckoutid bigint PRIMARY KEY);"
                        " CREATE TEMP TABLE kq_deduction (openbarcheckoutid bigint,"
                        " commisionsetid int, money numeric);"
                        " CREATE TEMP TABLE kq_itemvalue (openbarcheckoutid bigint, udfitemid int,"
                        " itemvalue numeric)"));
    const QString before = checksum();
    EXPECT_THROW(exec(QStringLiteral("CALL kq_hv_qmx7_computecommission('2031-04-01', "
                                     "'2031-04-01', NULL, NULL)")),
                 db::Error);
    EXPECT_EQ(checksum(), before);
    exec(QStringLiteral("DROP TABLE kq_target, kq_deduction, kq_itemvalue"));

    exec(QStringLiteral("CREATE TEMP TABLE kq_tbl_winecommisionbaseitem"
                        " (LIKE dbo.kq_tbl_winecommisionbaseitem);"
                        " INSERT INTO kq_tbl_winecommisionbaseitem VALUES ('Fake', '假', 9);"
                        " SET search_path = pg_temp, dbo"));
    expectRefused(connection, QStringLiteral("UPDATE KQ_TBL_WineCommisionSet SET Formula = "
                                             "'[Fake]' WHERE CommisionSign = 99"));
    exec(QStringLiteral("RESET search_path; DROP TABLE pg_temp.kq_tbl_winecommisionbaseitem"));
    queryDetail(day);
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_sellmanagercommissiondetail WHERE "
                     "openbarcheckoutid = 65")
                  .toInt(),
              1);
}

} // namespace
} // namespace venuedb
