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
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridReportLink.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiPopupMenu.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

SummaryDatabase& summaryDatabase()
{
    static SummaryDatabase database;
    return database;
}

db::Decimal decimalOf(const QVariant& value)
{
    return db::Decimal::parse(value.toString()).value_or(db::Decimal());
}

class SummaryReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_TEST_DATABASE();
        database = &summaryDatabase();
        database->setBehaviour(SummaryDatabase::Behaviour::PassThrough);
        messages = std::make_unique<MessageRecorder>();
        host = std::make_unique<ReportHost>(database->connection(), baseDir.path() + u'/');
        yesterday = database->dayBeforeBusinessDay();
    }

    void TearDown() override
    {
        host.reset();
        messages.reset();
    }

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
    grid::BandedColumn* column(const char* fieldName) const
    {
        return view()->columnByName(QStringLiteral("cxgcol") + QString::fromUtf8(fieldName));
    }

    void setRange(QDate begin, QDate end)
    {
        beginPicker()->setDate(begin);
        endPicker()->setDate(end);
    }

    QVector<SummaryCall> dataCalls()
    {
        QVector<SummaryCall> data;
        for (const SummaryCall& call : database->calls())
            if (call.resultType == 1)
                data.append(call);
        return data;
    }

    SummaryDatabase* database = nullptr;
    QTemporaryDir baseDir;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<ReportHost> host;
    QDate yesterday;
};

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
    EXPECT_GT(grid->height(), report->height() / 2);
}

TEST_F(SummaryReport, QueriesOnlyARangeWhoseEndIsNotBeforeItsBegin)
{
    struct Case
    {
        const char* name;
        int beginOffset;
        int endOffset;
        bool queried;
    };
    const Case cases[] = {
        {"equal dates", 0, 0, true},
        {"a week", -6, 0, true},
        {"reversed by a day", 0, -1, false},
    };
    ASSERT_NE(open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database->setBehaviour(SummaryDatabase::Behaviour::PassThrough);
        const int shownBefore = int(messages->messages().size());
        const QDate begin = yesterday.addDays(c.beginOffset);
        const QDate end = yesterday.addDays(c.endOffset);
        setRange(begin, end);
        database->connection().resetRoundTrips();
        host->click("btn_Query");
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
            EXPECT_EQ(roundTrips, 0);
            ASSERT_EQ(messages->messages().size(), shownBefore + 1);
            EXPECT_EQ(messages->messages().last().text,
                      QStringLiteral("开始日期不能大于结束日期！"));
            EXPECT_EQ(beginPicker()->date(), begin);
            EXPECT_EQ(endPicker()->date(), end);
        }
    }
}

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

TEST_F(SummaryReport, SendsTheSelectedDepartmentAndZeroForAll)
{
    struct Case
    {
        int entry;
        int deptId;
        QStringList deptNames;
    };
    const Case cases[] = {
        {0, 0, {QStringLiteral("销售一部"), QStringLiteral("销售二部")}},
        {3, 3, {QStringLiteral("销售二部")}},
    };
    ASSERT_NE(open(), nullptr);
    setRange(yesterday.addDays(-13), yesterday);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deptId);
        database->setBehaviour(SummaryDatabase::Behaviour::PassThrough);
        host->component<TComboBoxCode>("cbbDept")->setCurrentIndex(c.entry);
        host->click("btn_Query");
        const QVector<SummaryCall> calls = dataCalls();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].deptId, c.deptId);
        QSet<QString> shown;
        for (int row = 0; row < view()->rowCount(); ++row)
            shown.insert(view()->displayText(row, column("DeptName")));
        EXPECT_EQ(shown, QSet<QString>(c.deptNames.begin(), c.deptNames.end()));
    }
}

TEST_F(SummaryReport, RowsAndFooterSumsAreWhatTheDatabaseComputes)
{
    ASSERT_NE(open(), nullptr);
    const QDate begin = yesterday.addDays(-6);
    setRange(begin, yesterday);
    host->click("btn_Query");
    ASSERT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();

    db::Query perManager(&database->connection());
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
    ASSERT_GT(perManager.rowCount(), 1);
    ASSERT_EQ(view()->rowCount(), perManager.rowCount());
    for (int row = 0; row < perManager.rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(view()->displayText(row, column("StaffName")),
                  perManager.value(row, 0).toString());
        EXPECT_EQ(view()->value(row, column("CheckoutCount")).toLongLong(),
                  perManager.value(row, 1).toLongLong());
        EXPECT_EQ(decimalOf(view()->value(row, column("ConsumeMoney"))),
                  decimalOf(perManager.value(row, 2)));
        EXPECT_EQ(decimalOf(view()->value(row, column("RealCommissionMoney"))),
                  decimalOf(perManager.value(row, 3)));
    }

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
    const char* fields[] = {"CheckoutCount",    "ConsumeMoney",    "ReceivedMoney",
                            "PerformanceMoney", "CommissionMoney", "RealCommissionMoney"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(fields[i]);
        EXPECT_EQ(decimalOf(view()->footerValue(column(fields[i]))), decimalOf(totals.value(0, i)));
    }
    // The footer shows the sum in the layout's format.
    const db::Decimal real = decimalOf(totals.value(0, 5));
    EXPECT_EQ(view()->footerText(column("RealCommissionMoney")).remove(u','), real.toString());
}

TEST_F(SummaryReport, RestoringTheColumnHeadersKeepsTheRows)
{
    ASSERT_NE(open(), nullptr);
    setRange(yesterday.addDays(-6), yesterday);
    host->click("btn_Query");
    const int rows = view()->rowCount();
    ASSERT_GT(rows, 0);
    const QString firstManager = view()->displayText(0, column("StaffName"));
    column("ConsumeMoney")->setWidth(300);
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
    EXPECT_EQ(dataCalls().size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SummaryReport, AFailedLayoutCallClosesTheFormAtShowing)
{
    database->setBehaviour(SummaryDatabase::Behaviour::LayoutCallRaises);
    QWidget* report = open();
    ASSERT_NE(report, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(report->isVisible());
    EXPECT_EQ(view()->columnCount(), 0);
    ASSERT_FALSE(messages->messages().isEmpty());
    EXPECT_EQ(messages->messages()[0].text, QStringLiteral("异常"));
    EXPECT_TRUE(
        messages->messages()[0].detail.contains(QString::fromUtf8(SummaryDatabase::layoutFailure)));
}

// The page visit refused at showing: its message once, no form for the host and none
// left in the report panel.
TEST_F(SummaryReport, ARefusedPageVisitAtShowingLeavesNoForm)
{
    db::Query original(&database->connection());
    original.setSql(QStringLiteral("SELECT pg_get_functiondef(to_regproc('kq_hv_pointinfo'))"));
    original.open();
    const QString originalDefinition = original.value(0, 0).toString();
    ASSERT_FALSE(originalDefinition.isEmpty());
    database->exec(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE kq_hv_pointinfo(INOUT pointid int DEFAULT NULL, "
        "pointtype int DEFAULT NULL, apptag int DEFAULT NULL, machineip text DEFAULT NULL, "
        "pagename text DEFAULT NULL, messagetype int DEFAULT NULL, staffid int DEFAULT NULL, "
        "INOUT errorcode int DEFAULT NULL, INOUT errormessage text DEFAULT NULL, "
        "INOUT exceptmessage text DEFAULT NULL) LANGUAGE plpgsql AS $$ BEGIN "
        "errorcode := 3; errormessage := '页面记录失败'; END $$"));
    const auto restore = qScopeGuard([&] { database->exec(originalDefinition); });

    EXPECT_EQ(host->openSummary(), nullptr);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("页面记录失败")});
    EXPECT_TRUE(host->reportPanel()->children().isEmpty());
}

TEST_F(SummaryReport, TheUsersColumnLayoutIsThereAgainAfterReopening)
{
    ASSERT_NE(open(), nullptr);
    grid::BandedColumn* moved = column("RealCommissionMoney");
    const int target = view()->visibleColumns().indexOf(column("CommissionRate"));
    view()->moveColumn(moved, target);
    column("StaffName")->setWidth(177);
    const QList<grid::BandedColumn*> order = view()->visibleColumns();
    QStringList names;
    for (const grid::BandedColumn* c : order)
        names.append(c->objectName());

    host->close();
    host = std::make_unique<ReportHost>(database->connection(), baseDir.path() + u'/');
    ASSERT_NE(open(), nullptr);
    QStringList reopened;
    for (const grid::BandedColumn* c : view()->visibleColumns())
        reopened.append(c->objectName());
    EXPECT_EQ(reopened, names);
    EXPECT_EQ(column("StaffName")->width(), 177);
}

QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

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
    EXPECT_EQ(page.marginRight, 30700);
    const QString text =
        withoutBlanks(toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    for (const QString& expected : {QStringLiteral("销售经理提成汇总"),
                                    QStringLiteral("查询时间:") + begin.toString(u"yyyy-MM-dd") +
                                        QStringLiteral("--") + yesterday.toString(u"yyyy-MM-dd"),
                                    QStringLiteral("打印人:郑浩"), QStringLiteral("打印时间:"),
                                    QStringLiteral("第1页共1页"), QStringLiteral("实际提成")})
        EXPECT_TRUE(text.contains(expected))
            << expected.toStdString() << " in " << text.toStdString();
}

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
        chooser->selectFile(file);
        dialog.accept();
    });
    host->click("btn_Excel");

    EXPECT_EQ(fileDialogs, 1);
    EXPECT_TRUE(messages->messages().isEmpty());
    const QString strings =
        toolOutput(QStringLiteral("unzip"),
                   {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    const QString range =
        begin.toString(u"yyyy-MM-dd") + QStringLiteral(" -- ") + yesterday.toString(u"yyyy-MM-dd");
    EXPECT_TRUE(strings.contains(QStringLiteral("销售经理提成汇总(") + range + u')'))
        << strings.toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("查询时间:") + range + u';'));
    EXPECT_TRUE(strings.contains(QStringLiteral("未审核提成")));
}

} // namespace
