// The upload-failure dialog end to end: opened modally from the detail report's button
// "上传失败查询", as the accountant opens it, and driven with clicks while it is shown.
#include "ReportFixture.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/DataSet.h"
#include "platform/grid/BandedColumn.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiEdit.h"

#include <QDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

namespace {

// The names also serve as keys to the spies: spy(name) keeps each call as a JSON object whose
// arguments are read by lower-case name, such as "deptid".
const QString failureProcedure = QStringLiteral("kq_hv_qmx7_querysellmanagercommisiondetailfal");
const QString reUploadProcedure = QStringLiteral("kq_hv_qmx7_sellmanagercommissiondetailreupbatch");
// Looked for in both the printed and the exported text. The printed text has its whitespace
// removed first, so a title with a blank in it would no longer match there.
const QString title = QStringLiteral("销售经理提成明细上传失败记录");

// The tests count on a list of exactly 12 failed records, so a test that re-uploads some must have
// them failed again before the next test starts.
class UploadFailures : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it is checked here
        // before the database is used.
        if (IsSkipped())
            return;
        database().spy(failureProcedure).clear();
        database().spy(reUploadProcedure).clear();
    }

    void TearDown() override
    {
        // The base class is torn down first, yet the step after it still goes through database(),
        // so the connection has to outlive this call.
        ReportFixture::TearDown();
        // Every test starts from the demo's failures.
        if (!IsSkipped())
            failTheQueuedUploadsAgain();
    }

    // The uploader fails the re-uploaded records again.
    void failTheQueuedUploadsAgain()
    {
        // Picks records that are queued (status 0) but were already tried; one that is queued and
        // never tried is left alone. The three arrays must match in length: three ids go with
        // three false values and three copies of the reason. With nothing queued, ARRAY(SELECT
        // ...) gives an empty array, not null, and the other two come out empty as well.
        database().exec(QStringLiteral(
            "DO $$ DECLARE ids bigint[] := ARRAY(SELECT openbarcheckoutid"
            " FROM kq_tbl_qmx7_commissionupload WHERE uploadstatus = 0 AND attemptcount > 0);"
            " code int; message text; detail text; BEGIN"
            " CALL kq_hv_qmx7_commissionuploadresult(ids, array_fill(false, ARRAY[cardinality(ids)]),"
            " array_fill('总部在30秒内未应答（已重试3次）'::text, ARRAY[cardinality(ids)]),"
            " code, message, detail); END $$"));
    }

    // Opens the detail report, presses "上传失败查询" and runs `script` on the dialog
    // while it is shown.
    void inUploadDialog(const std::function<void(QDialog&)>& script)
    {
        // A failed ASSERT leaves only this function, so the checks a test makes after
        // inUploadDialog still run.
        ASSERT_NE(host->openDetail(), nullptr);
        // Cleared once the report is open, so that the calls seen by the script begin with those
        // of the dialog itself.
        database().spy(failureProcedure).clear();
        bool shown = false;
        // Set before the click, because the dialog is modal: the click returns only after it has
        // closed, and the script runs inside that click. The handler refers to locals of this
        // function, so it is replaced by an empty one at the end.
        onDialog([&](QDialog& dialog) {
            if (dialog.objectName() != QLatin1String("UpLoadFalSelectForm"))
                return;
            shown = true;
            script(dialog);
        });
        host->click("btnUpDefeatSelect");
        // Without this, a dialog that never opened would pass unnoticed, as none of the script's
        // checks would have run.
        EXPECT_TRUE(shown);
        onDialog({});
    }

    // The result can be kept across queries: tests fetch it once and read the new row count from
    // it after the list has been read again.
    static Grid failures(QDialog& dialog)
    {
        return gridOf(&dialog, "cxgrdUploadFalSelect", "cxgrdbndtblvwUploadFalSelectTableView1");
    }
    // Searches the whole tree below the dialog and gives null unless both the object name and the
    // type T match.
    template <typename T> static T* part(QDialog& dialog, const char* name)
    {
        return dialog.findChild<T*>(QString::fromUtf8(name));
    }
    // The row is a position in the list as now shown, so an id has to be read before a sort or a
    // new query changes what stands there.
    static QString idOf(const Grid& grid, int row)
    {
        return grid.field(row, "OpenBarCheckoutID").toString();
    }

    // Keeps only the calls with result type 1, which fetch rows. The layout call goes through the
    // same procedure and would otherwise be counted as a query.
    QVector<QJsonObject> dataCalls()
    {
        QVector<QJsonObject> calls;
        for (const QJsonObject& call : database().spy(failureProcedure).calls())
            if (call.value(u"resulttype").toInt() == 1)
                calls.append(call);
        return calls;
    }

    // Counts the waiting entries of one record: 0 means it was not queued, 1 queued once, 2 queued
    // twice. The id is bound as text and cast in the SQL.
    int queued(const QString& id)
    {
        return database()
            .value(QStringLiteral("SELECT count(*) FROM kq_tbl_qmx7_commissionupload WHERE"
                                  " openbarcheckoutid = :id::bigint AND uploadstatus = 0"),
                   {{QStringLiteral("id"), id}})
            .toInt();
    }
};

TEST_F(UploadFailures, ListsTheFailuresWithTheirReasonsAndSendsTheFiltersAsChosen)
{
    struct Case
    {
        const char* name;
        // Positions in the two combo boxes, not codes. Position 0 is "all" in both, but it is sent
        // as 0 for the department and as -1 for the manager.
        int deptEntry;
        int managerEntry;
        QString voucher;
    };
    // The blanks before, inside and after the second voucher must reach the procedure unchanged,
    // which shows that the form does not trim it.
    const Case cases[] = {
        {"all, no voucher", 0, 0, QString()},
        {"a department, a manager, a voucher with blanks", 1, 1, QStringLiteral(" KT 01 ")},
    };
    inUploadDialog([&](QDialog& dialog) {
        // The layout call at creation, then the query at showing with "all".
        const QVector<QJsonObject> opening = database().spy(failureProcedure).calls();
        ASSERT_EQ(opening.size(), 2);
        for (const QJsonObject& call : opening) {
            EXPECT_EQ(call.value(u"deptid").toInt(), 0);
            EXPECT_EQ(call.value(u"staffid").toInt(), -1);
            EXPECT_EQ(call.value(u"openbarcheckoutvoucher").toString(), QString());
        }
        const Grid grid = failures(dialog);
        EXPECT_EQ(grid.view->rowCount(), 12);
        for (int row = 0; row < grid.view->rowCount(); ++row) {
            EXPECT_FALSE(grid.field(row, "FailReason").toString().isEmpty());
            EXPECT_GT(grid.field(row, "AttemptCount").toInt(), 0);
        }
        // The re-upload tests add rows with Ctrl+click, which needs multiple selection.
        EXPECT_TRUE(grid.view->optionsSelection()->multiSelect());

        auto* departments = part<TComboBoxCode>(dialog, "cbbDept");
        auto* managers = part<TComboBoxCode>(dialog, "cbbManager");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Cleared before the filters change, not just before the click: a filter that started
            // a query by itself would make the count below 2 instead of 1.
            database().spy(failureProcedure).clear();
            departments->setCurrentIndex(c.deptEntry);
            managers->setCurrentIndex(c.managerEntry);
            part<TsuiEdit>(dialog, "edtOpenBarCheckoutVoucher")->setText(c.voucher);
            QTest::mouseClick(part<TsuiButton>(dialog, "btn_Query"), Qt::LeftButton);
            const QVector<QJsonObject> calls = dataCalls();
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(calls[0].value(u"deptid").toInt(),
                      c.deptEntry == 0 ? 0 : departments->codeAt(c.deptEntry).toInt());
            EXPECT_EQ(calls[0].value(u"staffid").toInt(),
                      c.managerEntry == 0 ? -1 : managers->codeAt(c.managerEntry).toInt());
            EXPECT_EQ(calls[0].value(u"openbarcheckoutvoucher").toString(), c.voucher);
        }

        // Reset: everything "all" again and queried.
        database().spy(failureProcedure).clear();
        // The last case left a department, a manager and a voucher set, so the reset has something
        // to undo. The return to 12 rows shows that the filters are really gone.
        QTest::mouseClick(part<TsuiButton>(dialog, "btn_Reset"), Qt::LeftButton);
        const QVector<QJsonObject> reset = dataCalls();
        ASSERT_EQ(reset.size(), 1);
        EXPECT_EQ(reset[0].value(u"staffid").toInt(), -1);
        EXPECT_TRUE(part<TsuiEdit>(dialog, "edtOpenBarCheckoutVoucher")->text().isEmpty());
        EXPECT_EQ(grid.view->rowCount(), 12);
    });
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
}

// The designed form is 1430 pixels wide: on a screen narrower than that (the test
// platform's screen is 800 by 600) the whole dialog, its close box included, is on the
// screen and its grid scrolls sideways instead.
TEST_F(UploadFailures, TheDialogFitsOnAScreenNarrowerThanItsDesign)
{
    inUploadDialog([](QDialog& dialog) {
        const QRect area = dialog.screen()->availableGeometry();
        // On a screen of 1430 pixels or more the checks below would prove nothing, so the test
        // stops here.
        ASSERT_LT(area.width(), 1430);
        EXPECT_TRUE(area.contains(dialog.frameGeometry()))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
            << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
        const QWidget* close = dialog.findChild<QWidget*>(QStringLiteral("closeButton"));
        ASSERT_NE(close, nullptr);
        // The button's position is relative to its parent, so it is mapped to screen coordinates
        // before it is compared with the screen's area.
        EXPECT_TRUE(area.contains(QRect(close->mapToGlobal(QPoint(0, 0)), close->size())));
    });
}

// Nothing selected: the dialog says so before it asks anything, and nothing is sent.
TEST_F(UploadFailures, ReUploadWithNoRowSelectedSaysSoWithoutAsking)
{
    // With "yes" prepared, an unexpected question would not hold the test up; it would appear as
    // an extra text in the last check.
    messages->answerQuestionsYes(true);
    inUploadDialog([&](QDialog& dialog) {
        failures(dialog).view->clearSelection();
        QTest::mouseClick(part<TsuiButton>(dialog, "btnReUpload"), Qt::LeftButton);
        EXPECT_EQ(failures(dialog).view->rowCount(), 12);
    });
    EXPECT_TRUE(database().spy(reUploadProcedure).calls().isEmpty());
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("请选择要重新上传的记录")});
}

TEST_F(UploadFailures, ReUploadsTheSelectedRowsInSelectionOrderOnce)
{
    messages->answerQuestionsYes(true);
    QStringList ids;
    inUploadDialog([&](QDialog& dialog) {
        const Grid grid = failures(dialog);
        // The plain click starts a new selection and the Ctrl+clicks add to it. The order 4, 1, 2
        // is chosen so that collecting the selected rows from top to bottom, as 1, 2, 4, would
        // fail.
        grid.clickRow(4, "StaffName");
        grid.clickRow(1, "StaffName", Qt::ControlModifier);
        grid.clickRow(2, "StaffName", Qt::ControlModifier);
        // Read before the upload, since these rows leave the list afterwards: 12 - 3 = 9.
        ids = QStringList{idOf(grid, 4), idOf(grid, 1), idOf(grid, 2)};
        part<TsuiEdit>(dialog, "edtOpenBarCheckoutVoucher")->setText(QString());
        database().spy(failureProcedure).clear();

        QTest::mouseClick(part<TsuiButton>(dialog, "btnReUpload"), Qt::LeftButton);

        // The query again with the same filters, without the records sent.
        const QVector<QJsonObject> again = dataCalls();
        ASSERT_EQ(again.size(), 1);
        EXPECT_EQ(again[0].value(u"deptid").toInt(), 0);
        EXPECT_EQ(again[0].value(u"staffid").toInt(), -1);
        EXPECT_EQ(grid.view->rowCount(), 9);
        for (int row = 0; row < grid.view->rowCount(); ++row)
            EXPECT_FALSE(ids.contains(idOf(grid, row)));
    });
    const QVector<QJsonObject> calls = database().spy(reUploadProcedure).calls();
    ASSERT_EQ(calls.size(), 1);
    // Every id is followed by a bar, the last one too: ids 7, 5 and 6 are sent as "7|5|6|".
    EXPECT_EQ(calls[0].value(u"openbarcheckoutidstr").toString(), ids.join(u'|') + u'|');
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("确认要将选中的记录重新上传吗")});
    for (const QString& id : ids)
        EXPECT_EQ(queued(id), 1) << id.toStdString();
}

// Sorted by any column, up or down, the list re-uploads the records the user selected
// (the last row shown, the first, one in the middle, in that order), not those that stood
// at those places before the sort.
TEST_F(UploadFailures, ReUploadsTheSelectedRecordsWhateverColumnTheListIsSortedBy)
{
    messages->answerQuestionsYes(true);
    inUploadDialog([&](QDialog& dialog) {
        const Grid grid = failures(dialog);
        QHeaderView* header = grid.grid->table()->horizontalHeader();
        bool anyRowMoved = false;
        const QList<grid::BandedColumn*> columns = grid.view->visibleColumns();
        for (grid::BandedColumn* column : columns) {
            for (const auto order : {grid::BandedColumn::soAscending, grid::BandedColumn::soDescending}) {
                SCOPED_TRACE(column->objectName().toStdString() +
                             (order == grid::BandedColumn::soAscending ? " up" : " down"));
                const int section = int(columns.indexOf(column));
                // The dialog may be narrower than its columns, so the column is scrolled into view
                // first; otherwise the click could fall outside the header's viewport.
                grid.grid->table()->scrollTo(grid.grid->table()->model()->index(0, section));
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(section) +
                                             header->sectionSize(section) / 2,
                                         header->height() - 4));
                // The first click on a header sorts up and the second sorts down, so the order
                // must survive the query that ends each round.
                ASSERT_EQ(column->sortOrder(), order);
                const int last = grid.view->rowCount() - 1;
                QStringList ids;
                // With 12 rows these are 11, 0 and 5. The ids are taken after the sort and in the
                // order of the clicks below.
                for (const int row : {last, 0, last / 2}) {
                    ids << idOf(grid, row);
                    anyRowMoved = anyRowMoved || grid.view->recordOfRow(row) != row;
                }
                grid.clickRow(last, "StaffName");
                grid.clickRow(0, "StaffName", Qt::ControlModifier);
                grid.clickRow(last / 2, "StaffName", Qt::ControlModifier);
                database().spy(reUploadProcedure).clear();

                QTest::mouseClick(part<TsuiButton>(dialog, "btnReUpload"), Qt::LeftButton);

                const QVector<QJsonObject> calls = database().spy(reUploadProcedure).calls();
                ASSERT_EQ(calls.size(), 1);
                EXPECT_EQ(calls[0].value(u"openbarcheckoutidstr").toString().toStdString(),
                          (ids.join(u'|') + u'|').toStdString());
                // Puts the three sent records back before the list is read again. Without it the
                // list would shrink each round, from 12 to 9 to 6, and the rows chosen would
                // change.
                failTheQueuedUploadsAgain();
                QTest::mouseClick(part<TsuiButton>(dialog, "btn_Query"), Qt::LeftButton);
                ASSERT_EQ(grid.view->rowCount(), 12);
            }
        }
        // Guards against data already in order under every sort, where a mix-up of rows and
        // records could not show.
        EXPECT_TRUE(anyRowMoved) << "no sort moved a selected row";
    });
}

// Another workstation re-uploaded the rows after this list was read: the database
// refuses them, the form shows why and keeps its rows; each record is queued once.
TEST_F(UploadFailures, ARefusedReUploadKeepsTheRowsAndQueuesNothingTwice)
{
    messages->answerQuestionsYes(true);
    inUploadDialog([&](QDialog& dialog) {
        const Grid grid = failures(dialog);
        grid.clickRow(0, "StaffName");
        grid.clickRow(3, "StaffName", Qt::ControlModifier);
        const QStringList ids{idOf(grid, 0), idOf(grid, 3)};
        // The other workstation's session names its staff member, as its host does.
        database().exec(QStringLiteral("SELECT set_config('commission.staff_id', '2003', false)"));
        // Queues both records behind the dialog's back, in the same bar-terminated format the form
        // uses. The staff id set before it holds for the session, not just one transaction, so it
        // is still there for this call.
        database().exec(QStringLiteral("CALL kq_hv_qmx7_sellmanagercommissiondetailreupbatch("
                                       "openbarcheckoutidstr => :ids)"),
                        {{QStringLiteral("ids"), ids.join(u'|') + u'|'}});
        database().spy(failureProcedure).clear();

        QTest::mouseClick(part<TsuiButton>(dialog, "btnReUpload"), Qt::LeftButton);

        EXPECT_TRUE(dataCalls().isEmpty());
        // A fresh query would now find only 10 failures, so 12 rows show that the old list was
        // kept.
        EXPECT_EQ(grid.view->rowCount(), 12);
        for (const QString& id : ids)
            EXPECT_EQ(queued(id), 1) << id.toStdString();
    });
    // The first message is the question and the second the refusal; the size must be right before
    // the second is read.
    ASSERT_EQ(messages->messages().size(), 2);
    EXPECT_TRUE(messages->messages()[1].text.contains(QStringLiteral("不是上传失败的记录")))
        << messages->messages()[1].text.toStdString();
}

TEST_F(UploadFailures, PrintAndExportCarryTheTitleAndTheFilters)
{
    const QString pdf = baseDir.filePath(QStringLiteral("failures.pdf"));
    const QString sheet = baseDir.filePath(QStringLiteral("failures.xlsx"));
    int previews = 0;
    inUploadDialog([&](QDialog& dialog) {
        auto* printer = part<print::ComponentPrinter>(dialog, "dxcmpntprntr_CheckOutCharge");
        ASSERT_NE(printer, nullptr);
        // Must come before the clicks, as it supplies the file names and counts the previews. Only
        // printing opens one, hence the single preview expected.
        answerPrintAndExport(printer, pdf, sheet, previews);
        QTest::mouseClick(part<TsuiButton>(dialog, "btn_Print"), Qt::LeftButton);
        QTest::mouseClick(part<TsuiButton>(dialog, "btn_Excel"), Qt::LeftButton);
    });
    EXPECT_EQ(previews, 1);
    // The "-" sends the text to standard output. Whitespace is removed because gaps and line
    // breaks depend on the page layout, which is why the two filters are expected with nothing
    // between them.
    const QString printed = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                                .remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString& expected : {title, QStringLiteral("打印人:郑浩"), QStringLiteral("失败原因"),
                                    QStringLiteral("部门:全部销售经理:全部")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString();
    // An xlsx file is a zip archive, and -p writes the sheet's XML to standard output. The texts
    // must stand in the sheet itself; in a separate shared-strings part they would not be found.
    const QString exported =
        toolOutput(QStringLiteral("unzip"),
                   {QStringLiteral("-p"), sheet, QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(exported.contains(title)) << exported.left(400).toStdString();
    EXPECT_TRUE(exported.contains(QStringLiteral("部门:全部;销售经理:全部;")))
        << exported.left(800).toStdString();
}

} // namespace
