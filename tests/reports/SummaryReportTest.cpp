// The commission summary report end to end: the plug-in loaded the way the host loads
// it, the report opened through its export on the suite's venue database, and driven
// with clicks on its buttons.
#include "MessageRecorder.h"
#include "ReportFixture.h"
#include "ReportHost.h"
#include "SummaryDatabase.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/grid/BandedHeader.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/FooterBar.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/CaptionedImage.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridReportLink.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiPopupMenu.h"
#include "support/SessionEnd.h"
#include "support/TestDatabase.h"
#include "support/XlsxReader.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QStandardPaths>
#include <QToolTip>
#include <algorithm>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One instance serves the whole suite and is created at the first call, which SetUp makes after
// its check for a test database. What a test leaves in it reaches the next test, so SetUp has to
// put the spy back.
SummaryDatabase& summaryDatabase()
{
    static SummaryDatabase database;
    return database;
}

// Going through text brings values of different variant types, from the grid, a query or a
// workbook cell, to one decimal type for comparing. Text that does not parse becomes a default
// Decimal instead of ending the test.
db::Decimal decimalOf(const QVariant& value)
{
    return db::Decimal::parse(value.toString()).value_or(db::Decimal());
}

// Gives each test its own host, message recorder and temporary base folder on top of the shared
// database. The report is not opened here, so a test can first change the procedure's behaviour
// and then call open().
class SummaryReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_TEST_DATABASE();
        database = &summaryDatabase();
        // Removes the statements an earlier test may have injected and empties the call log, so
        // that counts start from this test.
        database->setBehaviour(SummaryDatabase::Behaviour::PassThrough);
        // The recorder is in place before the host, so that dialogs raised while the report opens
        // are already caught.
        messages = std::make_unique<MessageRecorder>();
        host = std::make_unique<ReportHost>(database->connection(), baseDir.path() + u'/');
        yesterday = database->dayBeforeBusinessDay();
    }

    // The host goes first, while the recorder can still take a dialog raised on the way out. After
    // a skipped SetUp both pointers are null and the resets do nothing.
    void TearDown() override
    {
        host.reset();
        messages.reset();
    }

    // ADD_FAILURE records the missing form but does not stop the test, so callers still assert on
    // the result before they touch the report's components.
    QWidget* open()
    {
        QWidget* report = host->openSummary();
        if (report == nullptr)
            ADD_FAILURE() << "the export returned no form";
        return report;
    }

    widgets::DatePicker* beginPicker() const
    {
        return host->component<widgets::DatePicker>("dtp_BeginDate");
    }
    widgets::DatePicker* endPicker() const
    {
        return host->component<widgets::DatePicker>("dtp_EndDate");
    }
    grid::BandedTableView* view() const
    {
        return host->component<grid::BandedTableView>("cxgrdTableView1");
    }
    // Column objects are named "cxgcol" plus the field name, so "ConsumeMoney" finds
    // cxgcolConsumeMoney. The lookup needs the layout to have been loaded, since the columns come
    // from it.
    grid::BandedColumn* column(const char* fieldName) const
    {
        return view()->columnByName(QStringLiteral("cxgcol") + QString::fromUtf8(fieldName));
    }

    // Moves the pickers without starting a query, so a test may set a reversed range and see what
    // the query button makes of it.
    void setRange(QDate begin, QDate end)
    {
        beginPicker()->setDate(begin);
        endPicker()->setDate(end);
    }

    // Keeps the calls with result type 1, which fetch rows, and drops those with 0, which fetch
    // the layout. The log starts again at each setBehaviour, so the result covers the calls since
    // the last one.
    QVector<SummaryCall> dataCalls()
    {
        QVector<SummaryCall> data;
        for (const SummaryCall& call : database->calls())
            if (call.resultType == 1)
                data.append(call);
        return data;
    }

    // Points at the suite's static instance and is not owned.
    SummaryDatabase* database = nullptr;
    QTemporaryDir baseDir;
    std::unique_ptr<MessageRecorder> messages;
    // Declared after the recorder and the base folder, so it is destroyed before them even when
    // TearDown has not reset it.
    std::unique_ptr<ReportHost> host;
    // Counted from the venue's business day, not from the computer's calendar, because the report
    // presets its pickers the same way.
    QDate yesterday;
};

// Opening must fetch the layout and nothing else: the call log holds one call of type 0 and the
// grid has columns but no records. The second half then checks how the embedded form behaves
// inside the host's panel.
TEST_F(SummaryReport, OpensEmbeddedWithTheLayoutAndNoRows)
{
    QWidget* report = open();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->parentWidget(), host->reportPanel());
    EXPECT_EQ(report->geometry(), host->reportPanel()->rect());
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();

    // Both pickers on the day before the business day; the layout call sent them with
    // department 0, before the department list was filled.
    EXPECT_EQ(beginPicker()->date(), yesterday);
    EXPECT_EQ(endPicker()->date(), yesterday);
    const QVector<SummaryCall> calls = database->calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].resultType, 0);
    EXPECT_EQ(calls[0].deptId, 0);
    EXPECT_EQ(calls[0].beginDate, yesterday);
    EXPECT_EQ(calls[0].machineIp, QStringLiteral("10.1.2.3"));

    ASSERT_NE(column("RealCommissionMoney"), nullptr);
    EXPECT_EQ(column("RealCommissionMoney")->caption(), QStringLiteral("实际提成"));
    EXPECT_EQ(view()->band(0)->caption(), QStringLiteral("销售经理"));
    EXPECT_TRUE(view()->optionsView()->footer()); // the view style was applied at showing
    EXPECT_EQ(view()->recordCount(), 0);

    auto* departments = host->component<TComboBoxCode>("cbbDept");
    // Entry 0 stands for all departments. Entry 3 carries code 3, on which the department test's
    // second case relies.
    ASSERT_EQ(departments->count(), 4);
    EXPECT_EQ(departments->currentIndex(), 0);
    EXPECT_EQ(departments->codeAt(3), QStringLiteral("3"));

    // Embedded, the form leaves Escape alone.
    QTest::keyClick(report, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(report->isVisible());

    // The grid follows the host panel.
    host->window()->resize(1000, 640);
    QApplication::processEvents();
    EXPECT_EQ(report->size(), host->reportPanel()->size());
    auto* grid = host->component<TcxGrid>("cxgrdPMCommisionReport");
    // A lower bound instead of an exact height, so the controls around the grid may change size
    // without failing the test.
    EXPECT_GT(grid->height(), report->height() / 2);
}

// Runs the cases on one open form, so it also shows that a refused range leaves the earlier
// successful queries' form working up to the last case. Each case compares the calls, the messages
// and the round trips that a single click caused.
TEST_F(SummaryReport, QueriesOnlyARangeWhoseEndIsNotBeforeItsBegin)
{
    struct Case
    {
        const char* name;
        int beginOffset;
        int endOffset;
        bool queried;
    };
    // The offsets are days from yesterday: -6 to 0 covers seven business dates, 0 to 0 is the
    // shortest range allowed, and 0 to -1 the smallest one that is reversed.
    const Case cases[] = {
        {"equal dates", 0, 0, true},
        {"a week", -6, 0, true},
        {"reversed by a day", 0, -1, false},
    };
    ASSERT_NE(open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database->setBehaviour(SummaryDatabase::Behaviour::PassThrough);
        // Messages pile up over the cases, so each case compares with the number shown before its
        // own click.
        const int shownBefore = int(messages->messages().size());
        const QDate begin = yesterday.addDays(c.beginOffset);
        const QDate end = yesterday.addDays(c.endOffset);
        setRange(begin, end);
        // Reset after the pickers are set, so that the count belongs to the click alone.
        database->connection().resetRoundTrips();
        host->click("btn_Query");
        // Taken before dataCalls() reads the spy's log, so that reading the log cannot add to the
        // count.
        const qint64 roundTrips = database->connection().roundTrips();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the wait cursor is gone again
        const QVector<SummaryCall> calls = dataCalls();
        if (c.queried) {
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(calls[0].beginDate, begin);
            EXPECT_EQ(calls[0].endDate, end);
            EXPECT_EQ(messages->messages().size(), shownBefore);
            EXPECT_GT(view()->recordCount(), 0);
        } else {
            EXPECT_TRUE(calls.isEmpty());
            // No round trip at all: the range is refused before anything is sent, not by the
            // procedure.
            EXPECT_EQ(roundTrips, 0);
            ASSERT_EQ(messages->messages().size(), shownBefore + 1);
            EXPECT_EQ(messages->messages().last().text,
                      QStringLiteral("开始日期不能大于结束日期！"));
            // The refused dates stay as entered, so the user can correct one of them instead of
            // starting over.
            EXPECT_EQ(beginPicker()->date(), begin);
            EXPECT_EQ(endPicker()->date(), end);
        }
    }
}

// Dates and department are first moved away from their presets, so that each expectation shows a
// change made by the button. The log has been kept since SetUp, so the empty result also says that
// opening and moving the pickers queried nothing.
TEST_F(SummaryReport, ResetPresetsTheDayBeforeTheBusinessDayAndAllDepartmentsWithoutQuerying)
{
    ASSERT_NE(open(), nullptr);
    setRange(yesterday.addDays(-20), yesterday.addDays(-10));
    host->component<TComboBoxCode>("cbbDept")->setCurrentIndex(2);
    host->click("btn_Reset");
    EXPECT_EQ(beginPicker()->date(), yesterday);
    EXPECT_EQ(endPicker()->date(), yesterday);
    EXPECT_EQ(host->component<TComboBoxCode>("cbbDept")->currentIndex(), 0);
    EXPECT_TRUE(dataCalls().isEmpty());
}

// Checks both ends of the choice: the number sent to the procedure and the departments that come
// back in the rows.
TEST_F(SummaryReport, SendsTheSelectedDepartmentAndZeroForAll)
{
    struct Case
    {
        int entry;
        int deptId;
        QStringList deptNames;
    };
    // Entry 0 sends 0 and brings both departments that have rows in the fourteen days queried;
    // entry 3 sends 3 and leaves one. The expected names rest on the demo data of that period.
    const Case cases[] = {
        {0, 0, {QStringLiteral("销售一部"), QStringLiteral("销售二部")}},
        {3, 3, {QStringLiteral("销售二部")}},
    };
    ASSERT_NE(open(), nullptr);
    setRange(yesterday.addDays(-13), yesterday);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deptId);
        // Empties the log between the cases, so that each one sees exactly its own data call.
        database->setBehaviour(SummaryDatabase::Behaviour::PassThrough);
        host->component<TComboBoxCode>("cbbDept")->setCurrentIndex(c.entry);
        host->click("btn_Query");
        const QVector<SummaryCall> calls = dataCalls();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].deptId, c.deptId);
        // A set, because a department appears once for each of its managers.
        QSet<QString> shown;
        for (int row = 0; row < view()->rowCount(); ++row)
            shown.insert(view()->displayText(row, column("DeptName")));
        EXPECT_EQ(shown, QSet<QString>(c.deptNames.begin(), c.deptNames.end()));
    }
}

// Computes the report's figures a second time with plain SQL on the tables and compares them with
// the grid. One query checks the rows, the other the footer.
TEST_F(SummaryReport, RowsAndFooterSumsAreWhatTheDatabaseComputes)
{
    ASSERT_NE(open(), nullptr);
    const QDate begin = yesterday.addDays(-6);
    setRange(begin, yesterday);
    host->click("btn_Query");
    ASSERT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();

    db::Query perManager(&database->connection());
    // Rows are compared by index, so the ORDER BY must be the report's own order, department and
    // then staff id. The inner join on the commission detail leaves out checkouts that have none.
    perManager.setSql(QStringLiteral(
        "SELECT s.staffname, count(*), sum(c.consumemoney), sum(d.realcommissionmoney)"
        "  FROM kq_tbl_openbarcheckout c"
        "  JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = c.openbarcheckoutid"
        "  JOIN kq_tbl_staff s ON s.staffid = c.sellmanagerid"
        " WHERE c.businessdate BETWEEN :b AND :e GROUP BY s.deptid, s.staffid, s.staffname"
        " ORDER BY s.deptid, s.staffid"));
    perManager.bindValue(QStringLiteral("b"), begin);
    perManager.bindValue(QStringLiteral("e"), yesterday);
    perManager.open();
    // At least two managers are needed, or the comparison would say nothing about the order of
    // rows.
    ASSERT_GT(perManager.rowCount(), 1);
    ASSERT_EQ(view()->rowCount(), perManager.rowCount());
    for (int row = 0; row < perManager.rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(view()->displayText(row, column("StaffName")),
                  perManager.value(row, 0).toString());
        EXPECT_EQ(view()->value(row, column("CheckoutCount")).toLongLong(),
                  perManager.value(row, 1).toLongLong());
        // Money is compared as decimals, not as doubles or as display text, so neither rounding
        // nor grouping can hide or invent a difference.
        EXPECT_EQ(decimalOf(view()->value(row, column("ConsumeMoney"))),
                  decimalOf(perManager.value(row, 2)));
        EXPECT_EQ(decimalOf(view()->value(row, column("RealCommissionMoney"))),
                  decimalOf(perManager.value(row, 3)));
    }

    // Summed directly over the checkouts instead of over the rows above, so the footer is checked
    // against an independent figure.
    db::Query totals(&database->connection());
    totals.setSql(QStringLiteral(
        "SELECT count(*), sum(c.consumemoney), sum(c.receivedmoney), sum(d.performancemoney),"
        "       sum(d.commissionmoney), sum(d.realcommissionmoney)"
        "  FROM kq_tbl_openbarcheckout c"
        "  JOIN kq_tbl_sellmanagercommissiondetail d ON d.openbarcheckoutid = c.openbarcheckoutid"
        " WHERE c.businessdate BETWEEN :b AND :e"));
    totals.bindValue(QStringLiteral("b"), begin);
    totals.bindValue(QStringLiteral("e"), yesterday);
    totals.open();
    // In the order of the SELECT list, because the index i picks both the field here and the
    // column of the totals query.
    const char* fields[] = {"CheckoutCount",    "ConsumeMoney",    "ReceivedMoney",
                            "PerformanceMoney", "CommissionMoney", "RealCommissionMoney"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(fields[i]);
        EXPECT_EQ(decimalOf(view()->footerValue(column(fields[i]))), decimalOf(totals.value(0, i)));
    }
    // The footer shows the sum in the layout's format.
    const db::Decimal real = decimalOf(totals.value(0, 5));
    // The footer groups thousands and Decimal::toString does not, so the commas are taken out
    // first: "12,345.60" is compared as "12345.60".
    EXPECT_EQ(view()->footerText(column("RealCommissionMoney")).remove(u','), real.toString());
}

// Restoring the headers reloads the layout while the queried rows stay in the grid. The test
// spoils one column's width, triggers the menu entry, and expects the width to be back with the
// rows untouched.
TEST_F(SummaryReport, RestoringTheColumnHeadersKeepsTheRows)
{
    ASSERT_NE(open(), nullptr);
    setRange(yesterday.addDays(-6), yesterday);
    host->click("btn_Query");
    const int rows = view()->rowCount();
    ASSERT_GT(rows, 0);
    const QString firstManager = view()->displayText(0, column("StaffName"));
    // Any width other than the layout's 110 would do; the difference is what proves that the
    // layout was applied again.
    column("ConsumeMoney")->setWidth(300);
    // The opening and the query have already been logged, so the log is emptied here to leave just
    // the calls made by the menu entry.
    database->setBehaviour(SummaryDatabase::Behaviour::PassThrough);

    auto* menu = host->component<TsuiPopupMenu>("popMenu");
    ASSERT_NE(menu, nullptr);
    menu->itemByName(QStringLiteral("N_ResetColumnInfo"))->trigger();

    const QVector<SummaryCall> calls = database->calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].resultType, 0); // the layout again, and no data call
    EXPECT_EQ(column("ConsumeMoney")->width(), 110);
    EXPECT_EQ(view()->rowCount(), rows);
    EXPECT_EQ(view()->displayText(0, column("StaffName")), firstManager);
}

// The procedure reports this failure through its output parameters, without raising an exception.
// The report must look at the code itself, show the message with the prefix for errors and put the
// exception text into the details.
TEST_F(SummaryReport, AnErrorCodeOfTheProcedureIsShownWithItsMessage)
{
    ASSERT_NE(open(), nullptr);
    database->setBehaviour(SummaryDatabase::Behaviour::DataCallErrorCode);
    host->click("btn_Query");
    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages()[0].text,
              QStringLiteral("错误：") + QString::fromUtf8(SummaryDatabase::failingMessage));
    EXPECT_TRUE(messages->messages()[0].detail.startsWith(
        QString::fromUtf8(SummaryDatabase::failingDetail)));
    // One call and no more: a failed query is not repeated by itself.
    EXPECT_EQ(dataCalls().size(), 1);
    // The wait cursor has to be taken back on the failing path as well, or the application would
    // keep showing it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Here the procedure raises instead of returning a code, and it does so while the form is being
// shown. Without a layout there are no columns to work with, so the form closes itself after
// telling the reason.
TEST_F(SummaryReport, AFailedLayoutCallClosesTheFormAtShowing)
{
    // Set before open(), because the layout call is made during opening.
    database->setBehaviour(SummaryDatabase::Behaviour::LayoutCallRaises);
    QWidget* report = open();
    // The export still hands out a form in this case; that it has closed is looked at after the
    // pending events have run.
    ASSERT_NE(report, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(report->isVisible());
    EXPECT_EQ(view()->columnCount(), 0);
    ASSERT_FALSE(messages->messages().isEmpty());
    EXPECT_TRUE(
        messages->messages()[0].text.contains(QString::fromUtf8(SummaryDatabase::layoutFailure)));
    EXPECT_TRUE(
        messages->messages()[0].detail.contains(QString::fromUtf8(SummaryDatabase::layoutFailure)));
}

// The page visit refused at showing: its message once, no form for the host and none
// left in the report panel.
TEST_F(SummaryReport, ARefusedPageVisitAtShowingLeavesNoForm)
{
    // pg_get_functiondef returns a complete CREATE OR REPLACE statement, so running the saved text
    // later brings the procedure back as it was.
    db::Query original(&database->connection());
    original.setSql(QStringLiteral("SELECT pg_get_functiondef(to_regproc('kq_hv_pointinfo'))"));
    original.open();
    const QString originalDefinition = original.value(0, 0).toString();
    // Checked before the procedure is replaced: with an empty text there would be nothing to
    // restore it from.
    ASSERT_FALSE(originalDefinition.isEmpty());
    // The parameter list has to match the existing procedure. With other argument types PostgreSQL
    // would create an overload beside it, and the report would go on calling the old one.
    database->exec(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE kq_hv_pointinfo(INOUT pointid int DEFAULT NULL, "
        "pointtype int DEFAULT NULL, apptag int DEFAULT NULL, machineip text DEFAULT NULL, "
        "pagename text DEFAULT NULL, messagetype int DEFAULT NULL, staffid int DEFAULT NULL, "
        "INOUT errorcode int DEFAULT NULL, INOUT errormessage text DEFAULT NULL, "
        "INOUT exceptmessage text DEFAULT NULL) LANGUAGE plpgsql AS $$ BEGIN "
        "errorcode := 3; errormessage := '页面记录失败'; END $$"));
    // The database is shared by the suite, so the definition must come back however this test
    // ends, including an early return from an assertion.
    const auto restore = qScopeGuard([&] { database->exec(originalDefinition); });

    // Calls the host directly, because open() would record a failure for the null result that is
    // expected here.
    EXPECT_EQ(host->openSummary(), nullptr);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("页面记录失败")});
    EXPECT_TRUE(host->reportPanel()->children().isEmpty());
}

// The band header and column header rows of the grid, fixed part and corner included, as
// they are painted.
QImage headerPicture(TcxGrid* grid)
{
    // The table's own origin in the grid's coordinates, so that whatever lies above the table
    // stays out of the picture.
    const QPoint top = grid->table()->mapTo(grid, QPoint(0, 0));
    // The header sits inside the table's frame, so the frame's width is added to the header's
    // height to reach its lower edge.
    const int height = grid->table()->frameWidth() + grid->bandedHeader()->height();
    return grid->grab(QRect(top, QSize(grid->table()->width(), height))).toImage();
}

// Compares two pictures of the header pixel by pixel, so a column that shifts, a band that changes
// height or a caption that is painted differently once rows arrive fails the test.
TEST_F(SummaryReport, TheHeaderBeforeAnyQueryIsTheHeaderAfterOne)
{
    ASSERT_NE(open(), nullptr);
    auto* grid = host->component<TcxGrid>("cxgrdPMCommisionReport");
    ASSERT_NE(grid, nullptr);
    const QImage before = headerPicture(grid);
    host->click("btn_Query");
    // Without rows the second picture would show the same state as the first and prove nothing.
    ASSERT_GT(view()->recordCount(), 0);
    EXPECT_TRUE(before == headerPicture(grid));
}

// A query without rows must leave sums of 0.00 in the footer, not blank cells. The text is read
// from the footer bar as it is shown, not from the view's value.
TEST_F(SummaryReport, AnEmptyResultShowsSumFootersOfZero)
{
    ASSERT_NE(open(), nullptr);
    // One day three years back, before the demo data begins; the assertion on the record count
    // below confirms that it is empty.
    setRange(yesterday.addYears(-3), yesterday.addYears(-3));
    host->click("btn_Query");
    ASSERT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    ASSERT_EQ(view()->recordCount(), 0);
    grid::FooterBar* footer = host->component<TcxGrid>("cxgrdPMCommisionReport")->footerBar();
    for (const char* field : {"ConsumeMoney", "RealCommissionMoney", "UncheckedMoney"}) {
        SCOPED_TRACE(field);
        // The footer's cells are addressed by the position among the visible columns, so the
        // column is looked up there first.
        EXPECT_EQ(footer->shownText(view()->visibleColumns().indexOf(column(field))), "0.00");
    }
}

// Names of the visible columns in display order.
QStringList shownColumns(const grid::BandedTableView* view)
{
    QStringList names;
    for (const grid::BandedColumn* c : view->visibleColumns())
        names.append(c->objectName());
    return names;
}

// Drags a column with real mouse events, checks the order in the view and in the header, and then
// opens the report again to see that order and width were kept.
TEST_F(SummaryReport, AColumnDraggedInItsBandMovesAloneAndComesBackInTheOrderShown)
{
    ASSERT_NE(open(), nullptr);
    auto* grid = host->component<TcxGrid>("cxgrdPMCommisionReport");
    grid::BandedHeader* header = grid->bandedHeader();
    // The middle of a column's header cell, moved sideways by dx. The height skips the band area
    // and goes to the middle of the column row, since a press higher up would land on a band.
    const auto headerPoint = [&](const char* field, int dx) {
        const int i = int(view()->visibleColumns().indexOf(column(field)));
        return QPoint(header->sectionViewportPosition(i) + header->sectionSize(i) / 2 + dx,
                      header->bandAreaHeight() + header->columnHeaderHeight() / 2);
    };
    QStringList expected = shownColumns(view());
    // QList::move gives the dragged column the index that PerformanceMoney had and shifts the
    // columns between by one. Coming from the left, it therefore ends up just behind
    // PerformanceMoney, which is why the drop point below lies 20 pixels past that column's
    // middle.
    expected.move(expected.indexOf(QStringLiteral("cxgcolConsumeMoney")),
                  expected.indexOf(QStringLiteral("cxgcolPerformanceMoney")));
    const QPoint from = headerPoint("ConsumeMoney", 0);
    const QPoint to = headerPoint("PerformanceMoney", 20);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    // A short move comes before the long one, so that the header sees a drag begin at the pressed
    // column before the pointer reaches its target.
    QTest::mouseMove(header->viewport(), from + QPoint(10, 0));
    QTest::mouseMove(header->viewport(), to);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    QApplication::processEvents();
    EXPECT_EQ(shownColumns(view()), expected);
    // The band over the moved column still spans its five columns, and the header shows
    // the sections in the view's order.
    for (const grid::BandSpan& span : view()->bandSpans()) {
        if (view()->band(span.band)->caption() == QStringLiteral("业绩")) {
            EXPECT_EQ(span.lastColumn - span.firstColumn, 4);
        }
    }
    // The header must not carry an order of its own: had the section merely been moved inside
    // QHeaderView, visual and logical indexes would differ, and lookups by visible index would hit
    // the wrong section.
    for (int i = 0; i < header->count(); ++i)
        EXPECT_EQ(header->visualIndex(i), i);
    // A width that differs from the layout's, to be recognised after reopening.
    column("StaffName")->setWidth(177);

    // The form is closed explicitly because the assignment below creates the new host before it
    // destroys the old one. The new host shares the base folder and the connection but none of the
    // old form's objects, so order and width can only come from what was stored.
    host->close();
    host = std::make_unique<ReportHost>(database->connection(), baseDir.path() + u'/');
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(shownColumns(view()), expected);
    EXPECT_EQ(column("StaffName")->width(), 177);
}

// Text taken from a PDF may have blanks and line breaks wherever the page's layout put them.
// Expected texts are compared in this form too, so they must be written without blanks.
QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Printing must work before any query has run, with the header filled from the pickers. The page
// is printed to a PDF from within the preview, and its text is then read back with pdftotext.
TEST_F(SummaryReport, PrintsAnEmptyGridWithThePickerDatesInTheHeader)
{
    ASSERT_NE(open(), nullptr);
    const QDate begin = yesterday.addDays(-9);
    setRange(begin, yesterday);
    ASSERT_EQ(view()->recordCount(), 0);
    auto* printer = host->component<print::ComponentPrinter>("print_CheckOutCharge");
    ASSERT_NE(printer, nullptr);
    const QString pdf = baseDir.filePath(QStringLiteral("summary.pdf"));
    int previews = 0;
    messages.reset(); // one responder at a time: the new one replaces the fixture's
    // The responder is called for the dialogs that come up. It leaves other kinds alone and prints
    // while the preview is open, when the report has prepared the link that is to be printed.
    messages = std::make_unique<MessageRecorder>([&](QDialog& dialog) {
        if (qobject_cast<QPrintPreviewDialog*>(&dialog) == nullptr)
            return;
        ++previews;
        printer->printToPdf(pdf);
    });
    host->click("btn_Print");

    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(messages->messages().isEmpty());
    const print::PageSetup& page = printer->currentLink()->pageSetup();
    EXPECT_EQ(page.orientation, QPageLayout::Landscape);
    // Margins are in thousandths of a millimetre, so this is 30.7 mm.
    EXPECT_EQ(page.marginRight, 30700);
    const QString text =
        withoutBlanks(toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    for (const QString& expected : {QStringLiteral("销售经理提成汇总"),
                                    QStringLiteral("查询时间:") + begin.toString(u"yyyy-MM-dd") +
                                        QStringLiteral("--") + yesterday.toString(u"yyyy-MM-dd"),
                                    QStringLiteral("部门:全部"),
                                    QStringLiteral("打印人:郑浩"), QStringLiteral("打印时间:"),
                                    QStringLiteral("第1页共1页"), QStringLiteral("实际提成")})
        EXPECT_TRUE(text.contains(expected))
            << expected.toStdString() << " in " << text.toStdString();
}

// The counterpart of the print test for the Excel button: the grid is empty, and the title and the
// line below it are filled from the pickers.
TEST_F(SummaryReport, ExportsAnEmptyGridWithThePickerDatesInTheTitle)
{
    ASSERT_NE(open(), nullptr);
    const QDate begin = yesterday.addDays(-9);
    setRange(begin, yesterday);
    const QString file = baseDir.filePath(QStringLiteral("summary.xlsx"));
    int fileDialogs = 0;
    messages.reset(); // one responder at a time: the new one replaces the fixture's
    messages = std::make_unique<MessageRecorder>([&](QDialog& dialog) {
        auto* chooser = qobject_cast<QFileDialog*>(&dialog);
        if (chooser == nullptr)
            return;
        ++fileDialogs;
        // Replaces the suggested name with a path inside the test's folder, so that nothing is
        // written to the user's documents.
        chooser->selectFile(file);
        dialog.accept();
    });
    host->click("btn_Excel");

    EXPECT_EQ(fileDialogs, 1);
    ASSERT_EQ(messages->messages().size(), 1) << "the file's place is told once it is written";
    EXPECT_EQ(messages->messages().first().text, QStringLiteral("导出成功，文件已保存到："));
    EXPECT_EQ(messages->messages().first().detail, QDir::toNativeSeparators(file));
    // unzip -p writes the worksheet's XML to standard output. The texts are searched for there
    // directly, which works as long as the cells carry their texts themselves and not as
    // references to a shared string table.
    const QString strings =
        toolOutput(QStringLiteral("unzip"),
                   {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    const QString range =
        begin.toString(u"yyyy-MM-dd") + QStringLiteral(" -- ") + yesterday.toString(u"yyyy-MM-dd");
    EXPECT_TRUE(strings.contains(QStringLiteral("销售经理提成汇总(") + range + u')'))
        << strings.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("查询时间:") + range + QStringLiteral(";部门:全部;")));
    EXPECT_TRUE(strings.contains(QStringLiteral("未审核提成")));
}

// The closest a shared test cluster comes to a restart under the report: the server ends
// the report's own session, and no other suite's.
TEST_F(SummaryReport, AQueryAfterTheSessionWasLostReturnsRowsAndTheFailedOneSaidSoOnce)
{
    // The form is opened before the session ends, so the loss hits a report in use and not its
    // opening.
    ASSERT_NE(open(), nullptr);
    setRange(yesterday.addDays(-6), yesterday);
    testsupport::terminateSession(database->connection());

    host->click("btn_Query");
    // The click that meets the lost session fails with exactly one message, however many
    // statements the query would have sent.
    ASSERT_EQ(messages->messages().size(), 1) << messages->texts().join(u'|').toStdString();
    const QString detail = messages->messages().first().detail;
    EXPECT_EQ(detail.count(QStringLiteral("与数据库的连接已断开")), 1) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("terminating connection"))) << detail.toStdString();
    // This text would mean that a statement was tried on a connection already known to be closed,
    // which would bury the real cause.
    EXPECT_FALSE(detail.contains(QStringLiteral("数据库连接未打开"))) << detail.toStdString();

    // The second click has to find a working connection again by itself. The number of messages
    // stays at 1, the one from the first click.
    host->click("btn_Query");
    EXPECT_EQ(messages->messages().size(), 1) << messages->texts().join(u'|').toStdString();
    EXPECT_GT(view()->recordCount(), 0);
}

// The spreadsheet's name of a column (0 is "A"); reports have fewer than 26 columns.
QString columnLetter(int column)
{
    return QString(QChar(u'A' + column));
}

// Accepts the file dialog as it comes, in an empty home folder, and then reads the workbook back
// cell by cell. This checks the suggested folder and name, the number formats and the page set-up
// in one export.
TEST_F(SummaryReport, TheFirstExportOnAFreshAccountKeepsTheGridsFormatsAndTheReportsPageSetUp)
{
    ASSERT_NE(open(), nullptr);
    setRange(yesterday.addDays(-6), yesterday);
    host->click("btn_Query");
    const int rows = view()->recordCount();
    ASSERT_GT(rows, 1);
    // A fresh account: a home folder without a documents folder.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Environment variables belong to the whole process. Without the guard, later tests would look
    // for their folders in a home that is deleted when this test ends.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    qputenv("HOME", home.path().toUtf8());
    // On Linux Qt also takes the documents folder from a file in the configuration folder, so
    // changing HOME alone could still lead to the real account's documents.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    QString file;
    messages.reset(); // one responder at a time: the new one replaces the fixture's
    messages = std::make_unique<MessageRecorder>([&](QDialog& dialog) {
        if (auto* chooser = qobject_cast<QFileDialog*>(&dialog)) {
            // The suggestion is taken over unchanged, because the suggested path is itself under
            // test.
            file = chooser->selectedFiles().value(0);
            dialog.accept();
        }
    });
    host->click("btn_Excel");
    ASSERT_EQ(messages->texts(), QStringList({"导出成功，文件已保存到："}));
    EXPECT_TRUE(file.startsWith(home.filePath(QStringLiteral("Documents/销售经理提成汇总("))))
        << file.toStdString();
    // The new home had no Documents folder, so the file can exist only if that folder was created
    // on the way.
    ASSERT_TRUE(QFileInfo::exists(file));

    // Title, extra line, band row, column headers, then the rows and the footer.
    const testsupport::XlsxReader sheet(file);
    // Rows 1 to 4 are taken by the headings, and spreadsheet rows count from 1. With 8 managers
    // the data fills rows 5 to 12 and the footer is row 13.
    constexpr int firstDataRow = 5;
    const int footerRow = firstDataRow + rows;
    struct Expected
    {
        const char* field;
        const char* cells;
        const char* footer;
    };
    // Cells and footer carry different formats: amounts are plain in the rows and grouped by
    // thousands in the footer.
    for (const Expected& e : {Expected{"ConsumeMoney", "0.00", "#,##0.00"},
                              Expected{"RealCommissionMoney", "0.00", "#,##0.00"},
                              Expected{"CheckoutCount", "General", "#0"}}) {
        SCOPED_TRACE(e.field);
        // The sheet holds the visible columns in the order shown, so the visible index gives the
        // letter.
        const QString letter = columnLetter(int(view()->visibleColumns().indexOf(column(e.field))));
        for (int row = firstDataRow; row < footerRow; ++row)
            EXPECT_EQ(sheet.numberFormat(letter + QString::number(row)), e.cells) << row;
        EXPECT_EQ(sheet.numberFormat(letter + QString::number(footerRow)), e.footer);
    }
    // The rate goes as a number ("4.62(混合)" as 4.62 in a format that shows the note).
    const int rateColumn = int(view()->visibleColumns().indexOf(column("CommissionRate")));
    int rates = 0;
    for (int row = 0; row < rows; ++row) {
        const QString shown = view()->displayText(row, column("CommissionRate"));
        const QString ref = columnLetter(rateColumn) + QString::number(firstDataRow + row);
        // A manager without a rate has no number to check; the count after the loop makes sure
        // that some rows did have one.
        if (shown.isEmpty())
            continue;
        ++rates;
        // For "4.62(混合)" the bracket is at index 4: the cell must hold 4.62 and its format must be
        // 0.00 followed by the quoted "(混合)". Without a bracket the index is -1, left(-1) returns
        // the whole text, and the format is plain 0.00.
        const qsizetype note = shown.indexOf(u'(');
        EXPECT_TRUE(sheet.holdsNumber(ref)) << ref.toStdString();
        EXPECT_EQ(decimalOf(sheet.cellValue(ref)), decimalOf(shown.left(note)));
        EXPECT_EQ(sheet.numberFormat(ref),
                  QStringLiteral("0.00") +
                      (note < 0 ? QString() : u'"' + shown.mid(note) + u'"'));
    }
    EXPECT_GT(rates, 0);
    const QString consume =
        columnLetter(int(view()->visibleColumns().indexOf(column("ConsumeMoney"))));
    // The sum in the file is compared with the grid's footer value, not with its text, which is
    // grouped.
    EXPECT_EQ(decimalOf(sheet.cellValue(consume + QString::number(footerRow))),
              decimalOf(view()->footerValue(column("ConsumeMoney"))));

    EXPECT_TRUE(sheet.sheetXml().contains(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>")));
    const QString pageSetup = QRegularExpression(QStringLiteral("<pageSetup [^>]*/>"))
                                  .match(sheet.sheetXml())
                                  .captured(0);
    // The attributes are looked for one by one, so their order in the element does not matter. A
    // fitToHeight of 0 leaves the number of pages downwards open while the width is fitted to the
    // page.
    for (const char* attribute :
         {"paperSize=\"9\"", "fitToHeight=\"0\"", "orientation=\"landscape\""})
        EXPECT_TRUE(pageSetup.contains(QString::fromUtf8(attribute))) << pageSetup.toStdString();
    // The rows repeated at the top of each printed page are the four heading rows above
    // firstDataRow; the two must change together.
    EXPECT_TRUE(sheet.workbookXml().contains(QStringLiteral("Sheet1!$1:$4")));
}

// --- the chart ------------------------------------------------------------------------

// What the chart draws: its manager categories and the two amounts of each.
struct DrawnChart
{
    QStringList categories;
    QList<double> performance;
    QList<double> commission;
};

// Reads back what the chart holds, so that tests can compare it with the grid. Without a chart
// view the result is empty, which the size checks of expectChartIsTheGrid then report.
DrawnChart drawnChart(QWidget* report)
{
    DrawnChart drawn;
    auto* view = report->findChild<QChartView*>();
    if (view == nullptr)
        return drawn;
    for (QAbstractAxis* axis : view->chart()->axes(Qt::Horizontal)) {
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            drawn.categories = categories->categories();
    }
    for (QAbstractSeries* series : view->chart()->series()) {
        // The cast is unchecked, so it relies on the chart holding nothing but bar series.
        for (QBarSet* set : static_cast<QBarSeries*>(series)->barSets()) {
            // Sets are recognised by their label, whichever series they belong to; a set with
            // another label is passed over.
            QList<double>* target = set->label() == QStringLiteral("业绩金额")   ? &drawn.performance
                                    : set->label() == QStringLiteral("实际提成") ? &drawn.commission
                                                                                 : nullptr;
            for (int i = 0; target != nullptr && i < set->count(); ++i)
                target->append(set->at(i));
        }
    }
    return drawn;
}

// Starts each test with seven days of rows queried and the chart showing. The helpers change rows
// in the grid's own data set, so the demo database stays as it is.
class SummaryChart : public SummaryReport
{
protected:
    void SetUp() override
    {
        SummaryReport::SetUp();
        // A skip inside the base SetUp returns from that function alone. Without this check the
        // code would go on with a host that was never created.
        if (IsSkipped())
            return;
        ASSERT_NE(open(), nullptr);
        setRange(yesterday.addDays(-6), yesterday);
        host->click("btn_Query");
        // The tests below filter two managers out and focus the third row, so they need more than
        // a few rows.
        ASSERT_GT(view()->rowCount(), 3);
        host->click("btnChart");
        ASSERT_TRUE(chartView()->isVisible());
    }

    QChartView* chartView() const { return host->report()->findChild<QChartView*>(); }

    // Axes of another type are left out, so the label test's check for two axes also notices an
    // amount axis that is no longer labelled tick by tick.
    QList<QCategoryAxis*> amountAxes() const
    {
        QList<QCategoryAxis*> axes;
        for (QAbstractAxis* axis : chartView()->chart()->axes(Qt::Vertical)) {
            if (auto* labelled = qobject_cast<QCategoryAxis*>(axis))
                axes << labelled;
        }
        return axes;
    }

    // Returns the first row whose rate cell is filled, or empty when rated is false. A filled cell
    // gives isEmpty() false, which differs from rated = true and so matches. Returns -1 when no
    // row fits.
    int firstRow(bool rated) const
    {
        for (int row = 0; row < view()->rowCount(); ++row) {
            if (view()->displayText(row, column("CommissionRate")).isEmpty() != rated)
                return row;
        }
        return -1;
    }

    // Changes the rows as a new query would bring them; the chart follows the grid's
    // next change of its rows, here a sort by the checkout count, most first.
    void setRecordValue(int row, const QString& field, const QVariant& value)
    {
        // Takes a row as displayed and writes to the record behind it, since sorting and filtering
        // make the two numbers differ. The view is not told, so a call of resort() has to follow
        // before the chart can show the change.
        db::DataSet* rows = view()->dataSet();
        rows->setValue(view()->recordOfRow(row), rows->requireField(field), value);
    }
    void resort()
    {
        // Going through no sorting first makes the second call a real change of the rows even when
        // they are already in this order, so the chart has something to follow each time.
        view()->sortBy(column("CheckoutCount"), grid::BandedColumn::soNone);
        view()->sortBy(column("CheckoutCount"), grid::BandedColumn::soDescending);
    }

    // The amounts of one rated manager, the same one however the rows are sorted.
    void setRatedManagerAmounts(const db::Decimal& amount)
    {
        // The manager is chosen at the first call and kept by record, because after a sort the
        // first rated row may be somebody else.
        if (ratedRecord < 0)
            ratedRecord = view()->recordOfRow(firstRow(true));
        const int row = view()->rowOfRecord(ratedRecord);
        // Both amounts get the same value, so that one expected figure serves both axes.
        setRecordValue(row, QStringLiteral("PerformanceMoney"), QVariant::fromValue(amount));
        setRecordValue(row, QStringLiteral("RealCommissionMoney"), QVariant::fromValue(amount));
        resort();
    }
    // A record number, which stays with the manager while row numbers change with the sorting; -1
    // until one has been chosen.
    int ratedRecord = -1;

    // An unrated manager of the other department takes the name of a rated one with
    // more checkouts, so that his label, after the namesake's, names his department.
    void giveAnUnratedManagerARatedManagersName()
    {
        // Sorted first, so that the rows picked below are in the order the chart will use.
        resort();
        const int unrated = firstRow(false);
        const int rated = firstRow(true);
        // The manager further down is the one whose label gets the department, so the rated
        // namesake has to stand above.
        ASSERT_LT(rated, unrated);
        // The two must be in different departments, or the department in the label would not tell
        // them apart.
        ASSERT_NE(view()->displayText(unrated, column("DeptName")),
                  view()->displayText(rated, column("DeptName")));
        setRecordValue(unrated, QStringLiteral("StaffName"),
                       view()->displayText(rated, column("StaffName")));
        resort();
    }

    // The chart against the grid row by row: a category per row in the grid's order,
    // and the grid's amounts as the bars.
    void expectChartIsTheGrid()
    {
        // A wrong number of categories or bars ends the helper at the size checks, before the loop
        // indexes the lists by row.
        const DrawnChart drawn = drawnChart(host->report());
        ASSERT_EQ(drawn.categories.size(), view()->rowCount());
        ASSERT_EQ(drawn.performance.size(), view()->rowCount());
        ASSERT_EQ(drawn.commission.size(), view()->rowCount());
        for (int row = 0; row < view()->rowCount(); ++row) {
            SCOPED_TRACE(row);
            // Only the beginning is compared, since a label may go on with the department or the
            // note about a missing rate.
            EXPECT_TRUE(drawn.categories[row].startsWith(view()->displayText(row, column("StaffName"))));
            EXPECT_DOUBLE_EQ(drawn.performance[row],
                             decimalOf(view()->value(row, column("PerformanceMoney"))).toDouble());
            // Without a rate the commission bar must be 0, whatever amount the row itself holds.
            const bool rated = !view()->displayText(row, column("CommissionRate")).isEmpty();
            EXPECT_DOUBLE_EQ(drawn.commission[row],
                             rated ? decimalOf(view()->value(row, column("RealCommissionMoney"))).toDouble()
                                   : 0.0);
        }
    }
};

// Compares chart and grid as queried, after sorting and after filtering.
TEST_F(SummaryChart, HasABarGroupPerGridRowInTheGridsOrderWithoutARoundTrip)
{
    // The counter starts after SetUp's query and is read at the end, so it covers the sorting and
    // the filter as well.
    database->connection().resetRoundTrips();
    expectChartIsTheGrid();

    view()->toggleSort(column("PerformanceMoney"));
    view()->toggleSort(column("PerformanceMoney")); // descending
    expectChartIsTheGrid();
    const DrawnChart sorted = drawnChart(host->report());
    // Read backwards the amounts must ascend, which means that they descend as drawn.
    EXPECT_TRUE(std::is_sorted(sorted.performance.rbegin(), sorted.performance.rend()));

    // A column filter that keeps all managers but two leaves those two out.
    QStringList kept;
    // The filter works by name, so the assertion on the row count also makes sure that no kept
    // manager shares a name with the first two.
    for (int row = 2; row < view()->rowCount(); ++row)
        kept << view()->displayText(row, column("StaffName"));
    const int before = view()->rowCount();
    view()->setColumnFilter(column("StaffName"), kept);
    ASSERT_EQ(view()->rowCount(), before - 2);
    expectChartIsTheGrid();
    EXPECT_EQ(database->connection().roundTrips(), 0) << "the chart reads the grid's rows";
}

// Category, bar and tooltip are looked up by the same index, which is the grid's row.
TEST_F(SummaryChart, AManagerWithoutRateHasNoCommissionBarAndANoteInTheTooltip)
{
    const int unrated = firstRow(false);
    ASSERT_GE(unrated, 0) << "the demo venue has a sales manager without a rate";
    const DrawnChart drawn = drawnChart(host->report());
    EXPECT_EQ(drawn.commission[unrated], 0.0);
    EXPECT_TRUE(drawn.categories[unrated].contains(QStringLiteral("未设比例")));

    QBarSeries* series = nullptr;
    // Ends with the last series of the chart; its signal is emitted by hand below, in place of a
    // mouse over a bar.
    for (QAbstractSeries* s : chartView()->chart()->series())
        series = static_cast<QBarSeries*>(s);
    for (const int row : {0, unrated}) {
        emit series->hovered(true, row, series->barSets().last());
        const QString tip = QToolTip::text();
        EXPECT_TRUE(tip.contains(view()->displayText(row, column("PerformanceMoney")))) << tip.toStdString();
        // The note must be there for the unrated row and absent for row 0. If row 0 is itself the
        // first unrated row, both passes expect the note.
        EXPECT_EQ(tip.contains(QStringLiteral("未设置提成比例")), row == unrated) << tip.toStdString();
    }
}

// The amount axes label their ticks as the grid writes money: thousands grouped, two
// decimals, from 0.00 up to a round amount at or above the largest bar.
TEST_F(SummaryChart, LabelsTheAmountAxesInTheGridsMoneyFormat)
{
    // Matches "0.00" and "1,234.50", but neither "1234.50" nor "0.4".
    const QRegularExpression money(QStringLiteral("^\\d{1,3}(,\\d{3})*\\.\\d{2}$"));
    // Exactly two groups of three digits, so from one million up to just below one thousand
    // million.
    const QRegularExpression millions(QStringLiteral("^\\d{1,3},\\d{3},\\d{3}\\.\\d{2}$"));
    struct Case
    {
        const char* amount;
        bool inMillions;
    };
    // Three sizes of amount, written to the same manager each time, so the million of the first
    // case is gone in the second. The other managers keep their demo amounts, which is why the
    // last label is only required to be at or above the amount set.
    for (const Case& c : {Case{"1234567.89", true}, Case{"98765.43", false}, Case{"0.42", false}}) {
        SCOPED_TRACE(c.amount);
        const db::Decimal amount = decimalOf(QString::fromUtf8(c.amount));
        setRatedManagerAmounts(amount);
        ASSERT_EQ(amountAxes().size(), 2) << "performance and commission, each labelled tick by tick";
        for (QCategoryAxis* axis : amountAxes()) {
            SCOPED_TRACE(axis->titleText().toStdString());
            const QStringList labels = axis->categoriesLabels();
            ASSERT_GE(labels.size(), 2);
            EXPECT_EQ(labels.first(), QStringLiteral("0.00"));
            for (const QString& label : labels)
                EXPECT_TRUE(money.match(label).hasMatch()) << label.toStdString();
            EXPECT_GE(decimalOf(QString(labels.last()).remove(u',')).toDouble(), amount.toDouble());
            EXPECT_EQ(std::any_of(labels.cbegin(), labels.cend(),
                                  [&](const QString& l) { return millions.match(l).hasMatch(); }),
                      c.inMillions)
                << labels.join(u' ').toStdString();
            // Lets the chart lay itself out with the new labels before it is asked whether they
            // were cut.
            QApplication::processEvents();
            EXPECT_FALSE(axis->labelsTruncated());
        }
    }
}

// Every manager's label stays whole, "（未设比例）" included, and so do the amounts on
// both axes, from a wide screen down to a narrow window: on the demo rows, then with a
// namesake whose label takes a third line for its department, then with amounts in
// the tens of millions, whose axes take more width. The chart grows taller or scrolls
// sideways rather than cut a name or an amount.
TEST_F(SummaryChart, KeepsEveryLabelWholeAtEveryWindowSize)
{
    enum class Rows { Demo, WithANamesake, InTensOfMillions };
    // The steps build on each other: the namesake made in the second one is still there in the
    // third.
    for (const Rows rows : {Rows::Demo, Rows::WithANamesake, Rows::InTensOfMillions}) {
        if (rows == Rows::WithANamesake)
            giveAnUnratedManagerARatedManagersName();
        if (rows == Rows::InTensOfMillions)
            setRatedManagerAmounts(decimalOf(QStringLiteral("87654321.09")));
        for (const QSize size : {QSize(1600, 1000), QSize(1366, 768), QSize(900, 700), QSize(700, 600)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2, rows %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(int(rows))
                             .toStdString());
            host->window()->resize(size);
            // The first pass delivers the resize, the second handles what the new layout may have
            // posted in turn.
            QApplication::processEvents();
            QApplication::processEvents();
            // A window can refuse a size below its minimum; then the checks would run at another
            // size than the trace says.
            ASSERT_EQ(host->window()->size(), size);
            for (QAbstractAxis* axis : chartView()->chart()->axes())
                EXPECT_FALSE(axis->labelsTruncated()) << axis->titleText().toStdString();
            const QStringList categories = drawnChart(host->report()).categories;
            // The demo rows have two managers without a rate, and renaming one of them must not
            // cost him the note.
            EXPECT_EQ(categories.filter(QStringLiteral("未设比例")).size(), 2);
            // The department stands on a line of its own, for the second of two namesakes only:
            // none on the demo rows, one from the second step on.
            EXPECT_EQ(categories.filter(QStringLiteral("<br>（销售")).size(), rows == Rows::Demo ? 0 : 1);
        }
    }
}

// Measures the grid's height around three clicks on the chart button and checks that focus and
// rows survive them.
TEST_F(SummaryChart, HidingThePanelLeavesTheGridAsItWas)
{
    auto* grid = host->component<TcxGrid>("cxgrdPMCommisionReport");
    const auto heightAfterClick = [&](const char* button) {
        host->click(button);
        QApplication::processEvents();
        return grid->height();
    };
    // SetUp left the chart showing, so this first click hides it and gives the height of the grid
    // alone. The next click shows the chart and the third hides it again.
    const int alone = heightAfterClick("btnChart");
    EXPECT_FALSE(chartView()->isVisible());
    view()->setFocusedRow(2);
    const int rows = view()->rowCount();
    const int withChart = heightAfterClick("btnChart");
    EXPECT_LT(withChart, alone - 100) << "the chart takes a part of the grid's place";
    EXPECT_EQ(heightAfterClick("btnChart"), alone);
    EXPECT_EQ(view()->rowCount(), rows);
    EXPECT_EQ(view()->focusedRow(), 2);
}

// Saves the chart once and prints twice, with the chart showing and hidden, and looks at the
// resulting files. One responder serves both kinds of dialog, the file chooser and the print
// preview.
TEST_F(SummaryChart, IsSavedAsAPictureAndPrintedAboveTheTable)
{
    const QString picture = baseDir.filePath(QStringLiteral("chart.png"));
    const QString pdf = baseDir.filePath(QStringLiteral("chart.pdf"));
    auto* printer = host->component<print::ComponentPrinter>("print_CheckOutCharge");
    messages.reset(); // one responder at a time: the new one replaces the fixture's
    messages = std::make_unique<MessageRecorder>([&](QDialog& dialog) {
        if (auto* chooser = qobject_cast<QFileDialog*>(&dialog)) {
            EXPECT_EQ(chooser->directory().absolutePath(),
                      QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                          .absolutePath())
                << "the folder the Excel export suggests";
            chooser->selectFile(picture);
            dialog.accept();
        } else if (qobject_cast<QPrintPreviewDialog*>(&dialog)) {
            // Both prints go to the same path, so the PDF read afterwards is that of the latest
            // print.
            printer->printToPdf(pdf);
        }
    });
    // In a narrow window the panel shows a part of the chart; the picture holds all of it,
    // with what it shows written above it: the title, the period and the department of
    // the query, also after the pickers moved on.
    host->window()->resize(700, 600);
    QApplication::processEvents();
    const QString range = yesterday.addDays(-6).toString(u"yyyy-MM-dd") + QStringLiteral(" -- ") +
                          yesterday.toString(u"yyyy-MM-dd");
    setRange(yesterday.addDays(-30), yesterday.addDays(-20));
    host->click("btnChartImage");
    // Both pictures are brought to one pixel format, since comparing QImage objects of different
    // formats would fail even when they look alike.
    const QImage saved = QImage(picture).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.width(), chartView()->width());
    // The chart is wider than the panel that shows it, so a picture of the panel alone would be
    // too narrow.
    EXPECT_GT(saved.width(), host->component<QWidget>("chtCommission")->width());
    ASSERT_GT(saved.height(), chartView()->height());
    // Cuts the chart off the bottom of the picture: with 560 rows saved and a chart of 480, the
    // caption takes the upper 80.
    const QImage chart = saved.copy(0, saved.height() - chartView()->height(), saved.width(),
                                    chartView()->height());
    int inked = 0;
    // Looks at every second pixel both ways and counts those that are not white, so an empty
    // picture of the right size does not pass.
    for (int y = 0; y < chart.height(); y += 2)
        for (int x = 0; x < chart.width(); x += 2)
            inked += chart.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 1000) << "the chart itself below its caption";
    // The chart part is taken from the saved picture itself, so this comparison checks the caption
    // and its place; that a chart was drawn at all is shown by the count above.
    const QImage expected = print::captionedImage(
        chart, QStringLiteral("销售经理提成汇总"),
        {QStringLiteral("查询时间:") + range, QStringLiteral("部门:全部")});
    EXPECT_EQ(saved, expected.convertToFormat(QImage::Format_RGB32));
    ASSERT_EQ(messages->messages().size(), 1) << "the picture's place is told once it is saved";
    EXPECT_EQ(messages->messages().first().text, QStringLiteral("导出成功，文件已保存到："));
    EXPECT_EQ(messages->messages().first().detail, QDir::toNativeSeparators(picture));

    // pdfimages prints one line per image below its two header lines, here for page 1 alone, so
    // three lines mean one image.
    const auto imagesOnFirstPage = [&] {
        const QString list = toolOutput(QStringLiteral("pdfimages"),
                                        {QStringLiteral("-list"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), pdf});
        return list.split(u'\n', Qt::SkipEmptyParts).size() - 2; // two header lines
    };
    host->click("btn_Print");
    EXPECT_EQ(imagesOnFirstPage(), 1) << "the chart above the table";
    // Hides the chart, so that the second print differs from the first in nothing else.
    host->click("btnChart");
    host->click("btn_Print");
    EXPECT_EQ(imagesOnFirstPage(), 0) << "a hidden chart is not printed";
    // Still the one message from saving the picture: neither print showed any.
    EXPECT_EQ(messages->messages().size(), 1) << messages->texts().join(u'|').toStdString();
}

} // namespace
