// The commission statements end to end: opened from the summary report (its button
// "提成对账单" and its pop-up menu entry) and from the detail report's pop-up menu for the
// selected managers and the report's business days, read in one call, printed through the
// print preview and exported, as a user does it, on the suite's venue database.
#include "ReportFixture.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/grid/BandedTableView.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiPopupMenu.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QJsonObject>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTest>

namespace {

// The object name by which inStatements() tells the statement window from the dialogs opened on
// top of it.
const QString statementForm = QStringLiteral("CommissionStatementForm");
// The procedure whose recorded calls show how often the statements were read and for which
// managers.
const QString statementProcedure = QStringLiteral("kq_hv_qmx7_querysellmanagercommissionstatement");

// What the statement window showed.
struct ShownStatements
{
    // Counted so that a test can tell a window that never opened from one that showed nothing.
    int windows = 0;
    QStringList managers; // the entries of its manager list
    QString period;
};

// Fixture that opens a report, selects rows and captures the modal statement window. The tests
// share the flow openQueried(), clicks on rows(), then inStatements() around whatever opens the
// window.
class CommissionStatement : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A skip in the base SetUp() returns from that function only, so it has to be checked here
        // before the database is used.
        if (IsSkipped())
            return;
        // Forgets calls recorded earlier, so a test counts only its own.
        database().spy(statementProcedure).clear();
    }

    // The report opened, set to the last 30 business days and queried.
    void openQueried(QWidget* report)
    {
        ASSERT_NE(report, nullptr);
        // Both ends count as business days, so 29 days before yesterday through yesterday makes
        // 30.
        host->component<widgets::DatePicker>("dtp_BeginDate")->setDate(yesterday.addDays(-29));
        host->component<widgets::DatePicker>("dtp_EndDate")->setDate(yesterday);
        host->click("btn_Query");
        // The tests click rows by index up to 2, so at least three rows are needed.
        ASSERT_GT(rows().view->rowCount(), 2);
    }

    // Looked up anew on each call, from whichever report is open; the summary and the detail use
    // the same grid and view names.
    Grid rows() const { return gridOf(host->report(), "cxgrdPMCommisionReport", "cxgrdTableView1"); }

    // Runs `open`; while the statement window it opens is shown, `script` runs on it (and
    // answers the dialogs it opens in turn through `nested`).
    ShownStatements inStatements(const std::function<void()>& open,
                                 const std::function<void(QDialog&)>& script = {},
                                 const std::function<void(QDialog&)>& nested = {})
    {
        ShownStatements shown;
        // The one handler receives the statement window as well as the dialogs it opens, and sorts
        // them by object name. Anything else goes to nested, also when it appears while script is
        // still running.
        onDialog([&](QDialog& dialog) {
            if (dialog.objectName() != statementForm) {
                if (nested)
                    nested(dialog);
                return;
            }
            ++shown.windows;
            auto* managers = dialog.findChild<TComboBoxCode*>(QStringLiteral("cbbManager"));
            // A missing manager list leaves managers empty, which then fails the caller's
            // comparison instead of crashing here.
            for (int i = 0; managers != nullptr && i < managers->count(); ++i)
                shown.managers.append(managers->itemText(i));
            if (auto* period = dialog.findChild<QLabel*>(QStringLiteral("lblPeriod")))
                shown.period = period->text();
            // Runs after the contents have been noted, so nothing the script does can change what
            // is reported.
            if (script)
                script(dialog);
        });
        // The window is modal, so this returns once it has closed, and shown is complete by then.
        open();
        // The handler refers to local variables and arguments of this call, so it must not outlive
        // it.
        onDialog({});
        return shown;
    }

    // "姓名（工号）" of a row's manager, as the window lists him.
    QString managerOf(int row) const
    {
        // Only the id comes from the grid; name and code are read from the staff table, so the
        // window's text is compared with an independent source. The brackets are the full-width
        // ones the window uses.
        const QVariant id = rows().field(row, "StaffID");
        return database()
            .value(QStringLiteral("SELECT staffname || '（' || staffcode || '）' FROM kq_tbl_staff "
                                  "WHERE staffid = :id"),
                   {{QStringLiteral("id"), id}})
            .toString();
    }

    // Triggers the entry's action directly, without popping up the menu, which would run an event
    // loop of its own.
    void triggerMenu(const char* item)
    {
        host->component<TsuiPopupMenu>("popMenu")->itemByName(QString::fromLatin1(item))->trigger();
    }

    // Sends a real mouse click, so a disabled button does not react, as for a user. The button has
    // to exist in the window.
    static void press(QDialog& window, const char* button)
    {
        QTest::mouseClick(window.findChild<TsuiButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
};

} // namespace

TEST_F(CommissionStatement, TheSummarysButtonAndMenuEntryOpenTheSelectedManagersStatements)
{
    openQueried(host->openSummary());
    // Row 2 is clicked before row 0 so that the order of selection differs from the order of the
    // rows; the checks below depend on telling them apart.
    rows().clickRow(2, "StaffName");
    rows().clickRow(0, "StaffName", Qt::ControlModifier);
    // The statements come in the summary's order, department by department.
    const QStringList selected = {managerOf(0), managerOf(2)};
    // Worked out from the dates that were queried, before the begin picker is moved to a later
    // day.
    const QString period = yesterday.addDays(-29).toString(QStringLiteral("yyyy-MM-dd")) +
                           QStringLiteral(" 至 ") + yesterday.toString(QStringLiteral("yyyy-MM-dd"));
    // The pickers moved after the query: the statements stay those of the rows' days.
    host->component<widgets::DatePicker>("dtp_BeginDate")->setDate(yesterday.addDays(-3));
    // Both ways in run against the same selection and must give the same window and the same call.
    const struct
    {
        const char* how;
        std::function<void()> open;
    } ways[] = {
        {"button", [&] { host->click("btnStatement"); }},
        {"menu", [&] { triggerMenu("N_CommissionStatement"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Without this the menu's pass would also count the call made by the button.
        database().spy(statementProcedure).clear();
        const ShownStatements shown = inStatements(way.open);
        EXPECT_EQ(shown.windows, 1);
        EXPECT_EQ(shown.managers, selected);
        // Only contained, since the label may have other text around the period.
        EXPECT_TRUE(shown.period.contains(period)) << shown.period.toStdString();
        const QVector<QJsonObject> calls = database().spy(statementProcedure).calls();
        ASSERT_EQ(calls.size(), 1) << "one call for the selection";
        // The ids go out in the order the rows were clicked, row 2 and then row 0, each followed
        // by a bar. The window nevertheless lists row 0 first, so its order does not come from
        // this string.
        EXPECT_EQ(calls[0].value(u"staffidstr").toString(),
                  QStringLiteral("%1|%2|")
                      .arg(rows().field(2, "StaffID").toInt())
                      .arg(rows().field(0, "StaffID").toInt()));
    }
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
}

// The report is opened but not queried, so it has no rows. The hint has to come before anything
// else: no window opens and the procedure is not called.
TEST_F(CommissionStatement, WithoutRowsTheSummaryAsksForAQueryFirst)
{
    ASSERT_NE(host->openSummary(), nullptr);
    const ShownStatements shown = inStatements([&] { host->click("btnStatement"); });
    EXPECT_EQ(shown.windows, 0);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("请先查询并选择要对账的销售经理！")});
    EXPECT_TRUE(database().spy(statementProcedure).calls().isEmpty());
}

TEST_F(CommissionStatement, TheDetailsMenuEntryOpensTheStatementsOfTheSelectedRowsManagers)
{
    openQueried(host->openDetail());
    // The detail report can hold several rows of one manager, so the test looks for one more row
    // of row 0's manager and one row of somebody else.
    const QVariant first = rows().field(0, "StaffID");
    const int sameManager = rows().rowWhere([&](int row) { return rows().field(row, "StaffID") == first; }, {0});
    const int otherManager = rows().rowWhere([&](int row) { return rows().field(row, "StaffID") != first; });
    // The search has to find both rows, as their indexes are clicked below.
    ASSERT_GE(sameManager, 0);
    ASSERT_GE(otherManager, 0);
    rows().clickRow(0, "StaffName");
    rows().clickRow(otherManager, "StaffName", Qt::ControlModifier);
    // Three rows are now selected, but they belong to two managers.
    rows().clickRow(sameManager, "StaffName", Qt::ControlModifier);
    const ShownStatements shown = inStatements([&] { triggerMenu("N_CommissionStatement"); });
    EXPECT_EQ(shown.windows, 1);
    // Both lists are sorted because this test is about each manager appearing once, not about
    // their order.
    QStringList managers = shown.managers;
    QStringList expected = {managerOf(0), managerOf(otherManager)};
    managers.sort();
    expected.sort();
    EXPECT_EQ(managers, expected) << "each manager once";
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
}

// The print preview of the window prints the statements with the reports' page header and
// footer: the title, the period, the manager, who prints and when, the page of the pages.
TEST_F(CommissionStatement, ThePrintPreviewPrintsThePagesWithTheReportsHeaderAndFooter)
{
    openQueried(host->openSummary());
    rows().clickRow(1, "StaffName");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    int previews = 0;
    // Three dialogs deep: the report's button opens the statement window, the script presses its
    // print button, and the preview that follows arrives in the nested handler.
    inStatements([&] { host->click("btnStatement"); },
                 [&](QDialog& window) { press(window, "btn_Print"); },
                 [&](QDialog& dialog) {
                     auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
                     // Other dialogs are passed over here; the count checked below makes sure that
                     // exactly one preview came.
                     if (preview == nullptr)
                         return;
                     ++previews;
                     EXPECT_EQ(preview->windowTitle(), QStringLiteral("打印预览"));
                     EXPECT_EQ(preview->printer()->pageLayout().orientation(), QPageLayout::Portrait);
                     // A separate printer writes the PDF, taking over the preview's page layout so
                     // that paper, orientation and margins are those the user would see.
                     QPrinter printer(QPrinter::HighResolution);
                     printer.setOutputFormat(QPrinter::PdfFormat);
                     printer.setOutputFileName(pdf);
                     printer.setFullPage(true);
                     printer.setPageLayout(preview->printer()->pageLayout());
                     // The preview emits this signal whenever it needs its pages painted. Emitting
                     // it by hand with the PDF printer runs the same painting code, so the file
                     // holds what the preview shows.
                     emit preview->paintRequested(&printer);
                 });
    // Without a preview no PDF was written and the text checks would say nothing useful.
    ASSERT_EQ(previews, 1);
    const QString text = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // The page footer is checked only up to the word before the page total, as that depends on how
    // many entries the database holds for the manager. The print time is likewise checked by its
    // label alone.
    for (const QString& expected :
         {QStringLiteral("销售经理提成对账单"),
          QStringLiteral("对账期间:") + yesterday.addDays(-29).toString(QStringLiteral("yyyy-MM-dd")),
          QStringLiteral("销售经理:") + rows().field(1, "StaffName").toString(),
          QStringLiteral("打印人:郑浩"), QStringLiteral("打印时间:"), QStringLiteral("第1页 共")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

// Two statements exported: one PDF for both, one per manager in a folder, or nothing when
// the question is cancelled; and one workbook with a sheet for each.
TEST_F(CommissionStatement, TheWindowExportsOneFileForAllOrOneFilePerManager)
{
    openQueried(host->openSummary());
    rows().clickRow(0, "StaffName");
    rows().clickRow(1, "StaffName", Qt::ControlModifier);
    // Taken from the grid before the windows open, to be found again in the exported files.
    const QStringList names = {rows().field(0, "StaffName").toString(),
                               rows().field(1, "StaffName").toString()};
    // The number of files follows from the answer: 7 puts both managers into one file, 6 writes a
    // file for each, and 2 writes nothing.
    const struct
    {
        const char* what;
        int answer; // the button of the question: 6 one file each, 7 one file, 2 cancel
        const char* button;
        int files;
    } cases[] = {
        {"one PDF for both", 7, "btnPdf", 1},
        {"a PDF for each", 6, "btnPdf", 2},
        {"cancelled", 2, "btnPdf", 0},
        {"one workbook", 7, "btn_Excel", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so the files counted below are that case's own.
        QTemporaryDir dir;
        // Given without an extension; the PDF check below expects .pdf at the end, so the export
        // has to add it.
        const QString single = dir.filePath(QStringLiteral("statements"));
        // Set before the window opens, since the question comes up while the export button is
        // being pressed.
        messages->answerQuestionsWith(c.answer);
        inStatements([&] { host->click("btnStatement"); },
                     [&](QDialog& window) { press(window, c.button); },
                     [&](QDialog& dialog) {
                         auto* chooser = qobject_cast<QFileDialog*>(&dialog);
                         if (chooser == nullptr)
                             return;
                         // One file each asks for a folder, a single file for a name, so the
                         // chooser's mode decides what to select.
                         chooser->selectFile(chooser->fileMode() == QFileDialog::Directory ? dir.path()
                                                                                            : single);
                         dialog.accept();
                     });
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        // Has to stop here on a wrong count, because files.first() and files.last() are used
        // below.
        ASSERT_EQ(files.size(), c.files) << files.join(u',').toStdString();
        if (c.files == 0)
            continue;
        // The workbook part lists the sheets by name. The closing quote is left out of the search,
        // so a sheet name may continue after the manager's name.
        if (QString::fromLatin1(c.button) == u"btn_Excel") {
            const QString workbook = toolOutput(QStringLiteral("unzip"),
                                                {QStringLiteral("-p"), dir.filePath(files.first()),
                                                 QStringLiteral("xl/workbook.xml")});
            for (const QString& name : names)
                EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"") + name)) << name.toStdString();
            continue;
        }
        // The text of all the files is joined, so the same check serves one PDF for both managers
        // and one for each.
        QString text;
        for (const QString& file : files) {
            EXPECT_TRUE(file.endsWith(QStringLiteral(".pdf")));
            text += toolOutput(QStringLiteral("pdftotext"), {dir.filePath(file), QStringLiteral("-")});
        }
        for (const QString& name : names)
            EXPECT_TRUE(text.contains(QStringLiteral("销售经理:") + name)) << name.toStdString();
        // The folder listing is sorted by file name, not by row, so the first manager's file may
        // be either of the two.
        if (c.files == 2) {
            EXPECT_TRUE(files.first().contains(names.first()) || files.last().contains(names.first()));
        }
    }
    // Replaces the answer 7 left behind by the last case.
    messages->answerQuestionsWith(0);
}
