// The commission detail report end to end: opened through Fun_OpenBarCommissionPerfDetail
// on the suite's venue database, corrected with keys typed into the real-commission cell,
// approved with rows clicked in the grid.
#include "ReportFixture.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiPopupMenu.h"
#include "support/XlsxReader.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

namespace {

// Both procedures are watched by a spy, which records the arguments of their calls; the tests read
// from it what the form asked of the database.
const QString detailProcedure = QStringLiteral("kq_hv_qmx7_querysellmanagercommisiondetail");
const QString approvalProcedure =
    QStringLiteral("kq_hv_qmx7_sellmanagercommissiondetailcheckbatch");

// A test usually starts with openOn, which leaves the rows in the grid, the arguments of its query
// in lastQuery and the record of the detail procedure empty. Calls found later therefore come from
// the action under test. Results are checked on both sides: in the grid through report(), in the
// tables through storedAmount and corrections.
class DetailReport : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A skip in the base class only returns from its own SetUp, so without this check the
        // lines below would go on to use a database that may not be there.
        if (IsSkipped())
            return;
        // Empties both records, so calls made before the test body are not taken for its own.
        database().spy(detailProcedure).clear();
        database().spy(approvalProcedure).clear();
    }

    // Opens the report, then queries the business days from `daysBack` before
    // yesterday to yesterday.
    void openOn(int daysBack)
    {
        ASSERT_NE(host->openDetail(), nullptr);
        host->component<widgets::DatePicker>("dtp_BeginDate")
            ->setDate(yesterday.addDays(-daysBack));
        host->component<widgets::DatePicker>("dtp_EndDate")->setDate(yesterday);
        host->click("btn_Query");
        // Opening the report already calls the procedure twice, so the last call is the one the
        // button made. It is kept before the record is cleared, because the query after an
        // approval is compared with it.
        lastQuery = database().spy(detailProcedure).calls().last();
        database().spy(detailProcedure).clear();
        // The tests pick their rows by condition, which needs a result that is not empty.
        ASSERT_GT(report().view->rowCount(), 0);
    }

    Grid report() const
    {
        return gridOf(host->report(), "cxgrdPMCommisionReport", "cxgrdTableView1");
    }

    qlonglong idOf(int row) const { return report().field(row, "OpenBarCheckoutID").toLongLong(); }
    bool approved(int row) const { return report().field(row, "CheckStatus").toInt() == 1; }
    // Whether a manager has a rate is told by NULL alone; a rate of 0 counts as set.
    bool hasRate(int row) const { return !report().field(row, "CommissionRate").isNull(); }

    db::Decimal storedAmount(qlonglong id)
    {
        // Reads the table and not the grid, so a correction that only changed the display would be
        // noticed.
        return exactDecimal(database().value(
            QStringLiteral("SELECT realcommissionmoney FROM kq_tbl_sellmanagercommissiondetail"
                           " WHERE openbarcheckoutid = :id"),
            {{QStringLiteral("id"), id}}));
    }
    int corrections(qlonglong id)
    {
        // Each correction written adds a row to the ledger, so the difference between two counts
        // tells how often an edit was sent.
        return database()
            .value(QStringLiteral("SELECT count(*) FROM kq_tbl_qmx7_realcommissionledger"
                                  " WHERE openbarcheckoutid = :id"),
                   {{QStringLiteral("id"), id}})
            .toInt();
    }

    // A negative resultType keeps all calls. A call without that argument would read as 0, the
    // layout call's number, since toInt gives 0 for an absent value.
    QVector<QJsonObject> callsOf(const QString& procedure, int resultType = -1)
    {
        QVector<QJsonObject> calls;
        for (const QJsonObject& call : database().spy(procedure).calls())
            if (resultType < 0 || call.value(u"resulttype").toInt() == resultType)
                calls.append(call);
        return calls;
    }

    // The arguments of the query that openOn ran.
    QJsonObject lastQuery;
};

// Opening makes exactly two calls, told apart by their result type: 0 for the layout, 1 for the
// rows. The test then checks the editable column, and checks it again after the column headers
// have been restored.
TEST_F(DetailReport, OpensWithTheLayoutCallAndQueriesAtShowing)
{
    ASSERT_NE(host->openDetail(), nullptr);
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    const QVector<QJsonObject> calls = callsOf(detailProcedure);
    ASSERT_EQ(calls.size(), 2);
    // The layout call comes before the lists are filled; showing queries with "all".
    EXPECT_EQ(calls[0].value(u"resulttype").toInt(), 0);
    // The layout call is recognised by values the lists do not give: status -2 and staff 0, where
    // "all" is sent as -1 for both.
    EXPECT_EQ(calls[0].value(u"checkstatus").toInt(), -2);
    EXPECT_EQ(calls[0].value(u"staffid").toInt(), 0);
    EXPECT_EQ(calls[1].value(u"resulttype").toInt(), 1);
    EXPECT_EQ(calls[1].value(u"checkstatus").toInt(), -1);
    EXPECT_EQ(calls[1].value(u"staffid").toInt(), -1);
    EXPECT_EQ(calls[1].value(u"deptid").toInt(), 0);

    grid::BandedColumn* real = report().column("RealCommissionMoney");
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->caption(), QStringLiteral("实际提成"));
    EXPECT_EQ(real->headerTextColor(), QColor(255, 0, 0));
    EXPECT_TRUE(report().view->isColumnEditable(real));
    EXPECT_FALSE(report().view->isColumnEditable(report().column("CommissionMoney")));
    // The approval of several rows at a time depends on multiple selection.
    EXPECT_TRUE(report().view->optionsSelection()->multiSelect());
    // Embedded, the form leaves Escape alone.
    QTest::keyClick(host->report(), Qt::Key_Escape);
    // Lets a close that was only queued take place before the form is checked for being visible.
    QApplication::processEvents();
    EXPECT_TRUE(host->report()->isVisible());

    // "恢复列头" builds the same editable view again and keeps the rows.
    const int rows = report().view->rowCount();
    host->component<TsuiPopupMenu>("popMenu")
        ->itemByName(QStringLiteral("N_ResetColumnInfo"))
        ->trigger();
    // Fetched again, because the view has been built anew and the earlier pointer may belong to a
    // column that no longer exists.
    real = report().column("RealCommissionMoney");
    EXPECT_EQ(real->headerTextColor(), QColor(255, 0, 0));
    EXPECT_TRUE(report().view->isColumnEditable(real));
    EXPECT_EQ(report().view->rowCount(), rows);
}

// Moves the filters away from their presets first and checks that the query followed them;
// otherwise a reset that did nothing could pass.
TEST_F(DetailReport, ResetPresetsEveryFilterAndQueriesAllManagers)
{
    ASSERT_NE(host->openDetail(), nullptr);
    host->component<widgets::DatePicker>("dtp_BeginDate")->setDate(yesterday.addDays(-9));
    for (const char* list : {"cbbDept", "cbbManager", "cbbCheckStatus"})
        host->component<TComboBoxCode>(list)->setCurrentIndex(1);
    host->click("btn_Query");
    const QVector<QJsonObject> filtered = callsOf(detailProcedure, 1);
    // Guards the use of last(), which must not be called on an empty list.
    ASSERT_FALSE(filtered.isEmpty());
    EXPECT_GT(filtered.last().value(u"staffid").toInt(), 0); // the manager change set FStaffID
    // The second entry of the status list stands for rows not approved and is sent as 0; the
    // first, "all", is sent as -1.
    EXPECT_EQ(filtered.last().value(u"checkstatus").toInt(), 0);
    // From here the record holds only what the reset itself causes.
    database().spy(detailProcedure).clear();

    host->click("btn_Reset");

    EXPECT_EQ(host->component<widgets::DatePicker>("dtp_BeginDate")->date(), yesterday);
    EXPECT_EQ(host->component<widgets::DatePicker>("dtp_EndDate")->date(), yesterday);
    for (const char* list : {"cbbDept", "cbbManager", "cbbCheckStatus"})
        EXPECT_EQ(host->component<TComboBoxCode>(list)->currentIndex(), 0) << list;
    const QVector<QJsonObject> calls = callsOf(detailProcedure);
    // One query for the whole reset: putting back the dates and the three lists must not start
    // further ones.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].value(u"resulttype").toInt(), 1);
    EXPECT_EQ(calls[0].value(u"staffid").toInt(), -1);
    EXPECT_EQ(calls[0].value(u"checkstatus").toInt(), -1);
    EXPECT_EQ(calls[0].value(u"deptid").toInt(), 0);
}

// Each case types an amount into a row of the required kind and compares message, stored amount,
// ledger and grid with the state before. A refused amount must leave the database as it was.
TEST_F(DetailReport, ACorrectionIsWrittenOnceWhenCommittedAndRefusedWhereTheRowForbidsIt)
{
    openOn(29);
    struct Case
    {
        const char* name;
        std::function<bool(int)> row;
        QString typed;
        Qt::Key commitKey;
        QString message; // empty: none
        bool written;
    };
    // A correction is accepted only on a row that has a rate and is not approved; the two refusals
    // about the row each turn one of these conditions round.
    const auto open = [this](int row) { return hasRate(row) && !approved(row); };
    const Case cases[] = {
        {"several digits, Enter", open, QStringLiteral("123.45"), Qt::Key_Return, {}, true},
        {"zero, leaving the cell", open, QStringLiteral("0"), Qt::Key_Tab, {}, true},
        {"negative", open, QStringLiteral("-5"), Qt::Key_Return,
         QStringLiteral("实际提成金额不能为负数！"), false},
        {"approved", [this](int row) { return hasRate(row) && approved(row); },
         QStringLiteral("55"), Qt::Key_Return, QStringLiteral("已审核，无法更改"), false},
        {"no rate", [this](int row) { return !hasRate(row); }, QStringLiteral("88"), Qt::Key_Return,
         QStringLiteral("请先设置该人员的提成比例！"), false},
        // The column is numeric(14,2): its largest amount is written, a larger one is refused
        // before it is sent, with the limit.
        {"the largest amount", open, QStringLiteral("999999999999.99"), Qt::Key_Return, {}, true},
        {"beyond the column", open, QStringLiteral("1000000000000"), Qt::Key_Return,
         QStringLiteral("实际提成超出范围，最大为999,999,999,999.99"), false},
    };
    // Rows already used are passed to rowWhere as excluded. Five cases ask for an open row, and
    // each gets one that no earlier case has changed.
    QList<int> used;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = report().rowWhere(c.row, used);
        ASSERT_GE(row, 0);
        used.append(row);
        const qlonglong id = idOf(row);
        const db::Decimal before = storedAmount(id);
        const int correctionsBefore = corrections(id);
        // Messages pile up over the cases, so the number shown so far marks where this case's own
        // begin.
        const int shownBefore = int(messages->messages().size());

        report().typeIntoCell(row, "RealCommissionMoney", c.typed, c.commitKey);

        // An empty list is expected where the case names no message, so an unexpected one fails as
        // well as a wrong one.
        const QStringList shown = messages->texts().mid(shownBefore);
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The typed text is parsed as a decimal, so 999999999999.99 is compared digit by digit
        // without the rounding of a double.
        const db::Decimal typed = *db::Decimal::parse(c.typed);
        const db::Decimal inGrid = exactDecimal(report().field(row, "RealCommissionMoney"));
        if (c.written) {
            EXPECT_EQ(storedAmount(id), typed);
            // Three or more keystrokes, one ledger row: the amount is sent when the cell is
            // committed, not while it is typed.
            EXPECT_EQ(corrections(id), correctionsBefore + 1); // once, not per keystroke
            EXPECT_EQ(inGrid, typed);
            // The count of corrections shows at once, as the database counted it.
            EXPECT_EQ(report().view->displayText(row, report().column("CorrectionCount")),
                      QString::number(correctionsBefore + 1));
        } else {
            // Checked for each refusal, also where the message already says so, since the message
            // alone does not prove that nothing was written.
            EXPECT_EQ(storedAmount(id), before);
            EXPECT_EQ(corrections(id), correctionsBefore);
            // The grid shows what the database holds: the old amount, 0 without a rate.
            EXPECT_EQ(inGrid, before);
        }
    }
}

// The printout and the workbook say what their rows show: the period and every filter
// of the query that gave them, also after the inputs moved on. The workbook's amounts are
// the exact ones, a correction's too, in the grid's format.
TEST_F(DetailReport, PrintAndExportNameTheQueryAndKeepTheExactAmounts)
{
    ASSERT_NE(host->openDetail(), nullptr);
    auto* dept = host->component<TComboBoxCode>("cbbDept");
    auto* status = host->component<TComboBoxCode>("cbbCheckStatus");
    auto* begin = host->component<widgets::DatePicker>("dtp_BeginDate");
    dept->setCurrentIndex(1);
    status->setCurrentIndex(1);
    begin->setDate(yesterday.addDays(-29));
    host->component<widgets::DatePicker>("dtp_EndDate")->setDate(yesterday);
    host->click("btn_Query");
    const int rows = report().view->rowCount();
    ASSERT_GT(rows, 0);
    // Taken while the list still stands on the queried department; further down the list is moved
    // on.
    const QString deptName = dept->currentText();
    const int corrected = report().rowWhere([this](int row) { return hasRate(row); });
    ASSERT_GE(corrected, 0);
    // The correction comes after the query, so the files have to take this amount from the grid's
    // present state and not from the rows as first read.
    report().typeIntoCell(corrected, "RealCommissionMoney", QStringLiteral("66.43"));
    // Moves the inputs on without querying. Both files still have to name the earlier department,
    // status and period, which belong to the rows shown.
    dept->setCurrentIndex(0);
    status->setCurrentIndex(2);
    begin->setDate(yesterday.addDays(-3));

    const QString pdf = baseDir.filePath(QStringLiteral("detail.pdf"));
    const QString file = baseDir.filePath(QStringLiteral("detail.xlsx"));
    int previews = 0;
    // Arranged before the two clicks, which bring up the preview and the question for the file
    // name.
    answerPrintAndExport(host->component<print::ComponentPrinter>("print_CheckOutCharge"), pdf,
                         file, previews);
    host->click("btn_Print");
    host->click("btn_Excel");
    ASSERT_EQ(previews, 1);

    const QString period = yesterday.addDays(-29).toString(u"yyyy-MM-dd") +
                           QStringLiteral(" -- ") + yesterday.toString(u"yyyy-MM-dd");
    // The manager list is left alone, hence "全部"; the status is the list's second entry, the one
    // selected when the query ran.
    const QStringList filters = {QStringLiteral("部门:") + deptName,
                                 QStringLiteral("销售经理:全部"), QStringLiteral("审核状态:未审核")};
    const QString printed = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                                .remove(QRegularExpression(QStringLiteral("\\s")));
    // The loop variable is a copy because remove changes it. The blanks go from the expected text
    // as they went from the printout, so line breaks in the page cannot spoil the match.
    for (QString expected : QStringList{QStringLiteral("销售经理提成明细"),
                                        QStringLiteral("查询时间:") + period} +
                                filters)
        EXPECT_TRUE(printed.contains(expected.remove(u' '))) << expected.toStdString();

    const testsupport::XlsxReader sheet(file);
    // In the workbook the query stands in one line with a semicolon after each entry, the last
    // included, and with its blanks kept.
    EXPECT_TRUE(sheet.sheetXml().contains(QStringLiteral("查询时间:") + period + u';' +
                                          filters.join(u';') + u';'));
    // Title, the query's line, the band row and the column headers, then the rows.
    constexpr int firstDataRow = 5;
    // The workbook has the visible columns in the grid's order, so the position here is also the
    // position there.
    const int column = int(report().view->visibleColumns().indexOf(report().column("RealCommissionMoney")));
    // One letter reaches from position 0, "A", to position 25, "Z". With the amount at position 3,
    // the first row of data is in cell D5.
    const QString letter(QChar(u'A' + column));
    for (int row = 0; row < rows; ++row) {
        const QString ref = letter + QString::number(firstDataRow + row);
        // The cell has to hold a number; an amount written as text could not be added up in the
        // workbook.
        ASSERT_TRUE(sheet.holdsNumber(ref)) << ref.toStdString();
        EXPECT_EQ(*db::Decimal::parse(sheet.cellValue(ref)),
                  exactDecimal(report().field(row, "RealCommissionMoney")))
            << ref.toStdString() << " holds " << sheet.cellValue(ref).toStdString();
        EXPECT_EQ(sheet.numberFormat(ref), QStringLiteral("0.00")) << ref.toStdString();
    }
    EXPECT_EQ(sheet.cellValue(letter + QString::number(firstDataRow + corrected)),
              QStringLiteral("66.43"));
}

// Approved on another workstation after the query: the database refuses the correction,
// the form says why and shows the amount the database kept.
TEST_F(DetailReport, ACorrectionTheDatabaseRefusesPutsTheOldAmountBack)
{
    openOn(6);
    const int row = report().rowWhere([this](int r) { return hasRate(r) && !approved(r); });
    ASSERT_GE(row, 0);
    const qlonglong id = idOf(row);
    const db::Decimal before = storedAmount(id);
    // Approves the row past the form, so the grid still shows it as open and lets the amount be
    // typed. The id list has a bar after each id, also after a single one.
    database().exec(QStringLiteral("CALL kq_hv_qmx7_sellmanagercommissiondetailcheckbatch("
                                   "openbarcheckoutidstr => :ids, operatestaffid => 2003)"),
                    {{QStringLiteral("ids"), QString::number(id) + u'|'}});

    report().typeIntoCell(row, "RealCommissionMoney", QStringLiteral("77"));

    ASSERT_EQ(messages->messages().size(), 1);
    // The text has to contain the row's id, which shows that it speaks of this very row.
    EXPECT_TRUE(messages->messages()[0].text.contains(QString::number(id)))
        << messages->messages()[0].text.toStdString();
    // The typed 77 must not stay in the cell, where it would be taken for a stored correction.
    EXPECT_EQ(exactDecimal(report().field(row, "RealCommissionMoney")), before);
    EXPECT_EQ(storedAmount(id), before);
}

// Selects three open rows and an approved one, confirms, and follows the approval through its
// question, its single call and the query after it.
TEST_F(DetailReport, ApprovesOnlyTheUnapprovedSelectedRowsInSelectionOrder)
{
    openOn(29);
    const auto unapproved = [this](int r) { return hasRate(r) && !approved(r); };
    const auto approvedRow = [this](int r) { return hasRate(r) && approved(r); };
    // An approved row among them, and the unapproved ones not in the grid's order.
    const int first = report().rowWhere(unapproved);
    // The rows named in the second argument are passed over, so the three searches give three
    // different rows.
    const int second = report().rowWhere(unapproved, {first});
    const int third = report().rowWhere(unapproved, {first, second});
    const int old = report().rowWhere(approvedRow);
    ASSERT_TRUE(first >= 0 && second >= 0 && third >= 0 && old >= 0);
    // The plain click starts a new selection, the clicks with Ctrl add to it. The order third,
    // old, first, second differs from the grid's, so a list built in grid order would fail.
    report().clickRow(third, "StaffName");
    for (int row : {old, first, second})
        report().clickRow(row, "StaffName", Qt::ControlModifier);
    ASSERT_TRUE(host->component<TsuiButton>("btnCheck")->isEnabled());

    db::Decimal total;
    // The approved row is left out of the sum, as it must be left out of the amount in the
    // question.
    for (int row : {third, first, second})
        total += exactDecimal(report().field(row, "RealCommissionMoney"));
    // The ids in the order of the clicks without the approved row: with ids 7, 4 and 5 the text is
    // "7|4|5|".
    const QString ids =
        QStringLiteral("%1|%2|%3|").arg(idOf(third)).arg(idOf(first)).arg(idOf(second));

    // The answer has to be set before the click, as the question is asked while the click is
    // handled.
    messages->answerQuestionsYes(true);
    host->click("btnCheck");

    ASSERT_EQ(messages->messages().size(), 1);
    EXPECT_EQ(messages->messages()[0].text,
              QStringLiteral("本次共审核3笔，实际提成总额") +
                  grid::NumberFormat(QStringLiteral("###,###0.00")).format(total) +
                  QStringLiteral("元，审核后将自动打款，请确认！"));
    const QVector<QJsonObject> approvals = callsOf(approvalProcedure);
    // All rows go to the database in one call, not one call each.
    ASSERT_EQ(approvals.size(), 1);
    EXPECT_EQ(approvals[0].value(u"openbarcheckoutidstr").toString(), ids);
    EXPECT_EQ(approvals[0].value(u"operatestaffid").toInt(), ReportHost::staffId);

    // The query again, with result type 2 and the filters of the last query.
    const QVector<QJsonObject> again = callsOf(detailProcedure);
    // The record was cleared by openOn, so this is the query that follows the approval.
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].value(u"resulttype").toInt(), 2);
    for (const char* filter : {"begindatetime", "enddatetime", "checkstatus", "deptid", "staffid"})
        EXPECT_EQ(again[0].value(QLatin1String(filter)), lastQuery.value(QLatin1String(filter)))
            << filter;
    // Looks the rows up by id, because the grid has been filled again and the earlier row numbers
    // need not fit any more.
    for (const QString& id : ids.split(u'|', Qt::SkipEmptyParts)) {
        const int row = report().rowWhere([&](int r) { return QString::number(idOf(r)) == id; });
        ASSERT_GE(row, 0);
        EXPECT_TRUE(approved(row)) << id.toStdString();
    }
}

// Rows are selected whole, as in the other grids: a click on a row number selects its
// row, Shift extends the selection to another row number, Ctrl on any cell adds that
// cell's row. What is highlighted is what the approval counts.
TEST_F(DetailReport, RowNumbersShiftAndCtrlSelectWholeRowsAndTheApprovalCountsThem)
{
    openOn(29);
    const auto open = [this](int r) { return hasRate(r) && !approved(r); };
    // Looks for three open rows in a run, so that the range selected with Shift holds nothing that
    // the approval would leave out.
    const int first =
        report().rowWhere([&](int r) { return open(r) && open(r + 1) && open(r + 2); });
    ASSERT_GE(first, 0);
    // The neighbours of the run are excluded as well, so the fourth row stands apart and cannot
    // have been reached by the range.
    const int apart = report().rowWhere(open, {first - 1, first, first + 1, first + 2, first + 3});
    ASSERT_GE(apart, 0);

    // Scrolled to the right end, as to correct an amount: row numbers leave it there.
    QScrollBar* sideways = report().grid->table()->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    const int scrolled = sideways->value();
    // If the grid did not scroll sideways, the check that its position is kept would prove
    // nothing.
    ASSERT_GT(scrolled, 0);
    report().clickRowNumber(first);
    report().clickRowNumber(first + 2, Qt::ShiftModifier);
    // Checked before the next click, which goes to a cell and may scroll the grid to it.
    EXPECT_EQ(sideways->value(), scrolled);
    report().clickRow(apart, "BusinessDate", Qt::ControlModifier);

    const QList<int> highlighted = {first, first + 1, first + 2, apart};
    // Goes over all rows, so a row selected by mistake fails as surely as one left out.
    for (int row = 0; row < report().view->rowCount(); ++row)
        EXPECT_EQ(report().view->selectionModel()->isRowSelected(row, QModelIndex()),
                  highlighted.contains(row))
            << "row " << row;
    EXPECT_TRUE(host->component<TsuiButton>("btnCheck")->isEnabled());
    // Answering no is enough here: the question already states the count, and the rows stay
    // unapproved.
    messages->answerQuestionsYes(false);
    host->click("btnCheck");
    ASSERT_EQ(messages->messages().size(), 1);
    // The four rows are the three of the range and the one added with Ctrl.
    EXPECT_TRUE(messages->messages()[0].text.startsWith(QStringLiteral("本次共审核4笔，")))
        << messages->messages()[0].text.toStdString();
    EXPECT_TRUE(callsOf(approvalProcedure).isEmpty());
}

// On a screen of 1024 pixels, whoever corrects a real commission sees whose it is: with
// the rows scrolled to the amount, the manager's name shows in the same row, in the part
// that stays at the left.
TEST_F(DetailReport, TheManagerStaysBesideTheRealCommissionOnA1024Screen)
{
    // Resized before the report is opened and queried, so the columns are laid out for this width
    // from the start.
    host->window()->resize(1024, 768);
    openOn(3);
    // The last row makes the grid scroll down as well, so the two tables have to agree on the
    // vertical position too.
    const int row = report().view->rowCount() - 1;
    report().clickRow(row, "RealCommissionMoney");
    // Lets pending layout and scroll events run, since the rectangles below are read from the
    // finished state.
    QApplication::processEvents();

    QTableView* rows = report().grid->table();
    // Gives the position among the visible columns, which is used as the column number in both the
    // scrolling and the fixed table.
    const auto columnOf = [this](const char* field) {
        return int(report().view->visibleColumns().indexOf(report().column(field)));
    };
    const int amountColumn = columnOf("RealCommissionMoney");
    const int managerColumn = columnOf("StaffName");
    QTableView* fixed = report().grid->fixedTable();
    ASSERT_TRUE(fixed->isVisible());
    // The fixed table knows all the columns but hides those that scroll, so being in its model
    // does not mean being in view.
    ASSERT_FALSE(fixed->isColumnHidden(managerColumn));
    const QRect amount = rows->visualRect(rows->model()->index(row, amountColumn));
    const QRect manager = fixed->visualRect(fixed->model()->index(row, managerColumn));
    // The amount is whole in view right of the fixed part, the manager whole in that part.
    EXPECT_GE(amount.left(), fixed->width() - 1);
    EXPECT_LE(amount.right(), rows->viewport()->width());
    EXPECT_GE(manager.left(), 0);
    EXPECT_LE(manager.right(), fixed->viewport()->width());
    // Equal tops mean that both tables show the row at the same height; a fixed part that did not
    // follow the scrolling would differ here.
    EXPECT_EQ(manager.top(), amount.top());
    EXPECT_EQ(fixed->model()->index(row, managerColumn).data().toString(),
              report().field(row, "StaffName").toString());
}

// The approval stops at any selected manager without a rate and says who they are.
TEST_F(DetailReport, TheRateRefusalNamesEveryManagerWithoutRate)
{
    openOn(29);
    QList<int> rows;
    QStringList managers;
    // Collects one row for each of two different managers without a rate; further rows of a
    // manager already found are passed over.
    for (int row = 0; row < report().view->rowCount() && managers.size() < 2; ++row) {
        const QString manager = report().field(row, "StaffName").toString();
        if (!hasRate(row) && !managers.contains(manager)) {
            rows.append(row);
            managers.append(manager);
        }
    }
    ASSERT_EQ(managers.size(), 2) << "the demo data has two managers without rate";
    // A row that could be approved is selected too, which shows that one manager without a rate
    // stops the whole approval and not just their own rows.
    const int withRate = report().rowWhere([this](int r) { return hasRate(r) && !approved(r); });
    report().clickRow(withRate, "StaffName");
    for (int row : rows)
        report().clickRow(row, "StaffName", Qt::ControlModifier);

    host->click("btnCheck");

    // The names are expected in the order in which the rows were selected. Comparing the whole
    // list also shows that no question was asked.
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("存在未设置提成比例的人员（%1），不允许审核！")
                                                 .arg(managers.join(QStringLiteral("、")))});
    EXPECT_TRUE(callsOf(approvalProcedure).isEmpty());
}

// Runs the approval where nothing is left to approve, once with approved rows only and once on an
// empty grid; neither may show a message or reach the database.
TEST_F(DetailReport, SelectionsThatApproveNothingAskNothingAndCallNothing)
{
    struct Case
    {
        const char* name;
        int daysBack;      // days before yesterday queried; negative: a future range
        bool approvedRows; // select two approved rows
    };
    // Of a negative value only the sign counts; the future range is the single day ten days after
    // yesterday.
    const Case cases[] = {{"only approved rows", 29, true}, {"an empty result", -10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(host->openDetail(), nullptr);
        const QDate begin =
            c.daysBack >= 0 ? yesterday.addDays(-c.daysBack) : yesterday.addDays(10);
        host->component<widgets::DatePicker>("dtp_BeginDate")->setDate(begin);
        host->component<widgets::DatePicker>("dtp_EndDate")
            ->setDate(c.daysBack >= 0 ? yesterday : begin);
        host->click("btn_Query");
        if (c.approvedRows) {
            const auto approvedRow = [this](int r) { return hasRate(r) && approved(r); };
            const int first = report().rowWhere(approvedRow);
            report().clickRow(first, "StaffName");
            report().clickRow(report().rowWhere(approvedRow, {first}), "StaffName",
                              Qt::ControlModifier);
        } else {
            EXPECT_EQ(report().view->rowCount(), 0);
            EXPECT_TRUE(host->component<TsuiButton>("btnCheck")->isEnabled());
        }
        // With yes as the answer, a question asked by mistake would lead on to the approval call,
        // and both checks below would fail.
        messages->answerQuestionsYes(true);
        // The messages of both cases are kept in one list, so the number before the click is what
        // counts.
        const int shownBefore = int(messages->messages().size());
        host->component<TsuiButton>("btnCheck")->click();
        EXPECT_EQ(messages->messages().size(), shownBefore);
        EXPECT_TRUE(callsOf(approvalProcedure).isEmpty());
    }
}

// The settings were changed after the query: the approval procedure refuses the stale
// rows with its error code, which is shown; the rows stay unapproved.
TEST_F(DetailReport, TheStaleRowRefusalIsShownAndTheRowsStay)
{
    openOn(6);
    const int row = report().rowWhere([this](int r) { return hasRate(r) && !approved(r); });
    ASSERT_GE(row, 0);
    const qlonglong id = idOf(row);
    report().clickRow(row, "StaffName");
    // A statement on the deduction entries raises the settings version, whatever it changes.
    database().exec(QStringLiteral("DELETE FROM kq_tbl_winecommisionsetdetail WHERE false"));
    // Cleared so that the check further down shows that the refusal is not followed by a new
    // query.
    database().spy(detailProcedure).clear();
    messages->answerQuestionsYes(true);
    host->click("btnCheck");

    ASSERT_EQ(messages->messages().size(), 2); // the question, then the refusal
    // The refusal has to appear in its own words, without the general prefix for errors.
    EXPECT_FALSE(messages->messages()[1].text.startsWith(QStringLiteral("错误：")));
    EXPECT_TRUE(callsOf(detailProcedure).isEmpty());
    EXPECT_FALSE(approved(row));
    // The status is read from the table too, as the grid was not queried again and would show the
    // old state in any case.
    EXPECT_EQ(database()
                  .value(QStringLiteral("SELECT checkstatus FROM"
                                        " kq_tbl_sellmanagercommissiondetail WHERE"
                                        " openbarcheckoutid = :id"),
                         {{QStringLiteral("id"), id}})
                  .toInt(),
              0);
}

TEST_F(DetailReport, InvalidFormulasAreRefusedBeforeAnyQuery)
{
    ASSERT_NE(host->openDetail(), nullptr);
    // pg_get_functiondef returns a complete CREATE OR REPLACE statement, so running this text
    // later restores the function as it was.
    const QString original =
        database()
            .value(QStringLiteral(
                "SELECT pg_get_functiondef(to_regproc('kq_fn_qmx7_isvalidcommission'))"))
            .toString();
    // Stops before the function is replaced, since without its text it could not be put back.
    ASSERT_FALSE(original.isEmpty());
    // The form asks this function whether the formulas are valid; a fixed 3 is answered with the
    // message about the deduction formula, without touching the settings themselves.
    database().exec(QStringLiteral("CREATE OR REPLACE FUNCTION kq_fn_qmx7_isvalidcommission()"
                                   " RETURNS int LANGUAGE sql AS 'SELECT 3'"));
    const auto restore = qScopeGuard([&] { database().exec(original); });
    database().spy(detailProcedure).clear();

    host->click("btn_Query");

    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("请先设置商品扣减项公式！")});
    EXPECT_TRUE(callsOf(detailProcedure).isEmpty());
}

// Opens three dialogs from their buttons and dismisses each, then checks that rows and focus are
// unchanged and that no query was made.
TEST_F(DetailReport, OpeningAndClosingASettingsDialogLeavesTheGridAsItWas)
{
    struct Case
    {
        const char* button;
        const char* dialog;
    };
    const Case cases[] = {
        {"btnCommisionSet", "OpenBarCommissionSetForm"},
        {"btnStaffPerforRate", "StaffPerformRateSetForm"},
        {"btnUpDefeatSelect", "UpLoadFalSelectForm"},
    };
    openOn(6);
    const int rows = report().view->rowCount();
    report().clickRow(2, "StaffName");
    // The focused row is remembered by its id, so a reordered grid with the focus on the same line
    // number would still be noticed.
    const qlonglong focused = idOf(report().view->focusedRow());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QStringList shown;
        // The handler is set before the click and dismisses the dialog as Cancel would, so nothing
        // is saved.
        onDialog([&](QDialog& dialog) {
            shown.append(dialog.objectName());
            dialog.reject();
        });
        host->click(c.button);

        // The whole list is compared, so a second dialog or the wrong one fails too.
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.dialog)});
        EXPECT_TRUE(callsOf(detailProcedure).isEmpty());
        EXPECT_EQ(report().view->rowCount(), rows);
        EXPECT_EQ(idOf(report().view->focusedRow()), focused);
    }
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
}

} // namespace
