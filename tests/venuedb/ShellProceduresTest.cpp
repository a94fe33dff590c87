// The calls of the shell and the framework: business day, page visits, the
// transaction check, rights, and the T-SQL forms the module's texts rely on.

#include "VenueTest.h"

#include "platform/db/Error.h"

#include <QDateTime>

namespace venuedb {
namespace {

// Each test calls a procedure or sends a T-SQL text through the fixture's connection, then
// compares the outputs and error codes with what a second query reads back from the tables.
// Settings that belong to the owner are changed with ownerExec, and the business day test puts its
// one back at the end. A refused call shows itself in two ways: a procedure with an outcome
// returns a non-zero error code, while a plain statement throws db::Error. The tests of refusals
// also check that the stored rows stayed as they were.
class ShellProcedures : public VenueTest
{
};

// One fixed moment and the day expected around it. Both bounds are inclusive to the second, so end
// is one second before the next day's begin.
struct BusinessDayCase
{
    const char* now;
    int startHour;
    const char* begin;
    const char* end;
};

TEST_F(ShellProcedures, BusinessDayContainsTheCurrentMoment)
{
    // With a start hour of 6, 05:59:30 on 2 May has not reached the hour and still belongs to 1
    // May. 00:30 on 1 May goes back over the month's end to 30 April 06:00. A start hour of 0
    // gives the plain calendar day.
    const BusinessDayCase cases[] = {
        {"2024-05-01 06:00:00", 6, "2024-05-01 06:00:00", "2024-05-02 05:59:59"},
        {"2024-05-02 05:59:30", 6, "2024-05-01 06:00:00", "2024-05-02 05:59:59"},
        {"2024-05-01 23:10:00", 6, "2024-05-01 06:00:00", "2024-05-02 05:59:59"},
        {"2024-05-01 00:30:00", 6, "2024-04-30 06:00:00", "2024-05-01 05:59:59"},
        {"2024-03-01 00:30:00", 0, "2024-03-01 00:00:00", "2024-03-01 23:59:59"},
    };
    for (const BusinessDayCase& c : cases) {
        SCOPED_TRACE(c.now);
        // The setting pins the procedure's clock, so the result does not depend on when the test
        // runs. The moment goes as text and needs the cast to timestamp.
        ownerExec(
            QStringLiteral(
                "UPDATE kq_tbl_businessdaysetting SET fixednow = $1::timestamp, daystarthour = $2"),
            {QString::fromLatin1(c.now), c.startHour});
        // The client sends today's date at midnight in both arguments.
        const QDateTime midnight(
            QDateTime::fromString(QString::fromLatin1(c.now), "yyyy-MM-dd HH:mm:ss").date(),
            QTime(0, 0));
        // Both parameters go in and come back out under the same names. For 05:59:30 the date sent
        // is 2 May but the expected begin is 1 May, so a procedure that merely added the start
        // hour to its input would fail here.
        const ProcedureCall day = call(QStringLiteral("KQ_HV_GetBusiBeginAndEndTime"),
                                       {{"@BusiBeginTime", midnight}, {"@BusiEndTime", midnight}});
        EXPECT_EQ(day.output(u"@BusiBeginTime").toDateTime().toString("yyyy-MM-dd HH:mm:ss"),
                  QString::fromLatin1(c.begin));
        EXPECT_EQ(day.output(u"@BusiEndTime").toDateTime().toString("yyyy-MM-dd HH:mm:ss"),
                  QString::fromLatin1(c.end));
    }
    // Gives the real clock and the usual hour back to whatever runs next. The loop uses EXPECT
    // rather than ASSERT so that a wrong bound does not return before this line.
    ownerExec(
        QStringLiteral("UPDATE kq_tbl_businessdaysetting SET fixednow = NULL, daystarthour = 6"));
}

TEST_F(ShellProcedures, PageVisitIsOpenedAndClosedOnce)
{
    // The order matters: the closing call below changes entries 0 (@PointType) and 6 (@PointID) by
    // position. A kind of 1 opens a visit and 2 closes it.
    const Inputs visit = {{"@PointType", 1},
                          {"@AppTag", 8},
                          {"@MachineIp", "10.0.0.7"},
                          {"@PageName", QStringLiteral("开台业绩报表")},
                          {"@MessageType", 1},
                          {"@StaffID", 2002},
                          {"@PointID", 0}};
    const ProcedureCall opened = call(QStringLiteral("KQ_HV_PointInfo"), visit);
    ASSERT_EQ(opened.outcome.errorCode, 0);
    const int pointId = opened.output(u"@PointID").toInt();
    // The id returned is used by every later query, so the test stops here if none was given.
    ASSERT_GT(pointId, 0);
    // The condition on closedat is part of the check: a row already closed would not be found, and
    // the name comparison would fail.
    EXPECT_EQ(
        scalar("SELECT pagename FROM kq_tbl_pagepoint WHERE pointid = $1 AND closedat IS NULL",
               {pointId})
            .toString(),
        QStringLiteral("开台业绩报表"));

    Inputs close = visit;
    close[0].second = 2;
    close[6].second = pointId;
    EXPECT_EQ(call(QStringLiteral("KQ_HV_PointInfo"), close).outcome.errorCode, 0);
    // Kept to compare with the value after the second closing.
    const QVariant closedAt =
        scalar("SELECT closedat FROM kq_tbl_pagepoint WHERE pointid = $1", {pointId});
    EXPECT_TRUE(closedAt.isValid() && !closedAt.isNull());

    // Closing again, an unknown visit and an unknown kind are refused and change nothing.
    const qlonglong visitsBefore = scalar("SELECT count(*) FROM kq_tbl_pagepoint").toLongLong();
    // The same call that succeeded a moment ago must now fail, since the visit has its closing
    // time. The unchanged closedat below shows that the first time was not overwritten.
    const ProcedureCall again = call(QStringLiteral("KQ_HV_PointInfo"), close);
    EXPECT_NE(again.outcome.errorCode, 0);
    EXPECT_FALSE(again.outcome.errorMessage.isEmpty());
    EXPECT_EQ(scalar("SELECT closedat FROM kq_tbl_pagepoint WHERE pointid = $1", {pointId}),
              closedAt);
    // Kind 3 is neither opening nor closing. The input is otherwise that of a good opening, so the
    // unchanged count shows that no visit was added for it.
    Inputs badKind = visit;
    badKind[0].second = 3;
    EXPECT_NE(call(QStringLiteral("KQ_HV_PointInfo"), badKind).outcome.errorCode, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_pagepoint").toLongLong(), visitsBefore);
}

TEST_F(ShellProcedures, TransactionCheckLeavesNoTransactionOpen)
{
    // A savepoint is refused outside a transaction block: the probe that none is open.
    const QString probe = QStringLiteral("SAVEPOINT still_open");
    exec(QStringLiteral("EXEC KQ_HV_CheckTran"));
    // Had the procedure left a block open, the savepoint would be accepted and nothing thrown.
    EXPECT_THROW(exec(probe), db::Error);

    // Inside a block the client opened the server cannot end it, and says so.
    exec(QStringLiteral("BEGIN"));
    EXPECT_THROW(exec(QStringLiteral("EXEC KQ_HV_CheckTran")), db::Error);
    // After an error PostgreSQL refuses further statements in the block until it is rolled back.
    // The last probe then shows that the connection is outside a transaction again.
    exec(QStringLiteral("ROLLBACK"));
    EXPECT_THROW(exec(probe), db::Error);
}

TEST_F(ShellProcedures, RightsAreWithdrawnPerStaffMemberOrGroup)
{
    const QString approve =
        QStringLiteral("D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnCheck");
    const QString formulas = QStringLiteral(
        "D_QMX7_ZevivivAravezuza.OpenCheckOutCommisionDetailReportForm.btnCommisionSet");
    // A result of 1 means the right is withdrawn and 0 means it is not, so a key that nobody has
    // restricted gives 0.
    const struct
    {
        QString key;
        int staff;
        int used;
    } cases[] = {
        {approve, 2004, 1},            // withdrawn from the finance assistant
        {approve, 2002, 0},            // the accountant may approve
        {formulas, 2001, 1},           // withdrawn from the cashiers' group
        {formulas.toLower(), 2001, 1}, // keys compare without case
        {formulas, 1001, 0},
        {QStringLiteral("D_QMX7_ZevivivAravezuza.X.btn_Query"), 2004, 0},
        {QStringLiteral("it's"), 2004, 0},
    };
    // The replacement works in place, hence the copy of the key. The key it's goes out as 'it''s'
    // and must come back as an ordinary key without a restriction, not as a syntax error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // The text the rights check builds, the key quoted with its quotes doubled.
        const QString text = "SELECT dbo.KQ_FN_CheckFunc('" + QString(c.key).replace("'", "''") +
                             "'," + QString::number(c.staff) + ") Used ";
        EXPECT_EQ(fieldOf(rows(text), 0, "Used").toInt(), c.used);
    }
}

TEST_F(ShellProcedures, TsqlFormsOfTheModuleTexts)
{
    EXPECT_FALSE(scalar("SELECT name EXISTSPRO FROM SYSOBJECTS WHERE name = N'KQ_HV_PointInfo'")
                     .toString()
                     .isEmpty());
    // Names compare without case: the procedure is found in lower case and the table below in
    // upper case.
    EXPECT_FALSE(
        scalar("SELECT name FROM SYSOBJECTS WHERE name = 'kq_hv_pointinfo'").toString().isEmpty());
    EXPECT_FALSE(
        scalar("SELECT name FROM SYSOBJECTS WHERE name = 'KQ_TBL_DEPT'").toString().isEmpty());
    // No row at all gives an invalid value, which is how a caller tells a missing procedure.
    EXPECT_FALSE(scalar("SELECT name FROM SYSOBJECTS WHERE name = N'KQ_HV_NoSuchProc'").isValid());
    // TOP 1, + between texts and CAST to a varchar without length must all work in one statement.
    // For a set with id 7 both sides read WineCommision_7.
    EXPECT_EQ(
        scalar("SELECT top 1 'WineCommision_' + CAST(CommisionSetID as varchar) FROM "
               "KQ_TBL_WineCommisionSet WHERE CommisionSign = 99")
            .toString(),
        "WineCommision_" +
            scalar("SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99")
                .toString());
    // In T-SQL a text joined with NULL is NULL, not the text alone.
    const QVariant joinedWithNull = scalar("SELECT 'a' + NULL");
    EXPECT_TRUE(!joinedWithNull.isValid() || joinedWithNull.isNull());
    const QDateTime now = scalar("SELECT GETDATE()").toDateTime();
    // The margin of a day allows for server and client in different time zones: eight hours apart
    // is 28,800 seconds, well under 86,400.
    EXPECT_LT(std::abs(now.secsTo(QDateTime::currentDateTime())), 24 * 3600);
}

} // namespace
} // namespace venuedb
