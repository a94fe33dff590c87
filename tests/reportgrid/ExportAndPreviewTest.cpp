/*
 * Runs the grid's Excel export and print preview from call to finished file and reads the result
 * back as text. A test builds a ReportForm, whose column definitions and two data rows feed a
 * grid, then calls the export or the preview while a MessageRecorder answers the modal dialogs
 * from inside that call. The export takes one of two paths: with a module file beside the
 * executable the call goes to that module, otherwise a file dialog asks where to write. The
 * recorder has to exist before the call, because the call does not return until its dialogs are
 * closed.
 */
#include "ReportGridFixture.h"

#include "framework/UnitPub.h"
#include "platform/db/Decimal.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridReportLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using reportgrid::MessageRecorder;

namespace {

// Blocks for up to 30 seconds and returns standard output only. A tool that cannot be started
// yields an empty string, so the caller notices it through its own text checks.
QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A report form's grid built from the report definitions, with two rows.
struct ReportForm
{
    QWidget form;
    TcxGrid* grid = new TcxGrid(&form);
    grid::BandedTableView* view = new grid::BandedTableView(grid);
    db::DataSet defs;
    db::DataSet data;

    ReportForm()
    {
        db::Decimal::registerMetaType();
        reportgrid::reportDefs().openInto(defs);
        EXPECT_TRUE(BuildBandedColumns(view, &defs, true, QStringLiteral("cxgcol"), false));
        // The field names match the FieldName values in reportDefs(), which ties the columns to
        // the data. The two amounts add up to 1234.50 + 65.25 = 1299.75, the footer sum looked for
        // in the sheet and in the printed page.
        data.open({{QStringLiteral("StaffName"), db::FieldType::Text},
                   {QStringLiteral("RealCommissionMoney"), db::FieldType::Numeric},
                   {QStringLiteral("CheckoutTime"), db::FieldType::DateTime}},
                  {{QStringLiteral("王经理"),
                    QVariant::fromValue(*db::Decimal::parse(QStringLiteral("1234.50"))),
                    QDateTime(QDate(2026, 3, 1), QTime(21, 0))},
                   {QStringLiteral("李经理"),
                    QVariant::fromValue(*db::Decimal::parse(QStringLiteral("65.25"))),
                    QDateTime(QDate(2026, 3, 1), QTime(22, 30))}});
        view->optionsView()->setFooter(true);
        view->setDataSet(&data);
        grid->setView(view);
    }
};

// Places a file as the host's export module beside the executable while it lives.
class ExportModuleInPlace
{
public:
    explicit ExportModuleInPlace(const QString& source)
        : m_path(QDir(QCoreApplication::applicationDirPath())
                     .filePath(QStringLiteral("D_DataToExcel.so")))
    {
        // QFile::copy does not overwrite, so a file left by an interrupted run has to go first or
        // the copy fails.
        QFile::remove(m_path);
        EXPECT_TRUE(QFile::copy(source, m_path));
    }
    // Taking the file away again lets later tests in the same executable reach the path without a
    // module.
    ~ExportModuleInPlace() { QFile::remove(m_path); }

private:
    QString m_path;
};

} // namespace

TEST(ExportGridToExcel, WithoutTheModuleAsksForAFileAndWritesTheGrid)
{
    ReportForm report;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("summary.xlsx"));
    QString proposed;
    MessageRecorder dialogs;
    // Runs for the file dialog and for the success message alike; the cast picks out the file
    // dialog, and the message is merely recorded and closed by the recorder.
    dialogs.setAction([&](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            // value(0) gives an empty string when nothing is preselected, so the check of the
            // proposed name fails instead of the access.
            proposed = files->selectedFiles().value(0);
            files->selectFile(target);
            dialog.accept(); // QFileDialog::accept checks the chosen name, as the Save button does
        }
    });
    ExportGridToExcel(report.grid, QStringLiteral("销售经理提成汇总(2026-03-01 -- 2026-03-02)"), 0,
                      false, true, QStringLiteral("查询时间:2026-03-01 -- 2026-03-02;"));
    EXPECT_TRUE(
        proposed.endsWith(QStringLiteral("销售经理提成汇总(2026-03-01 -- 2026-03-02).xlsx")));
    // The file dialog is not a message dialog and leaves no entry here, so the success message
    // stands alone.
    EXPECT_EQ(dialogs.messages, QStringList({"导出成功，文件已保存到："}));
    EXPECT_EQ(dialogs.details, QStringList({QDir::toNativeSeparators(target)}));
    // An xlsx file is a zip archive; -p writes the named member to standard output without
    // unpacking anything to disk.
    const QString sheet =
        toolOutput(QStringLiteral("unzip"),
                   {QStringLiteral("-p"), target, QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(sheet.contains(QStringLiteral("查询时间:2026-03-01 -- 2026-03-02;")));
    // The cell holds a plain number, without the trailing zero of 1234.50 and without grouping.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1234.5</v>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1299.75</v>"))); // footer sum
}

TEST(ExportGridToExcel, CallsThePresentModuleWithTheSevenArguments)
{
    ReportForm report;
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("call.txt"));
    // Set before the export, since the fake module reads the variable when it is called and writes
    // nothing without it.
    qputenv("REPORTGRID_EXPORT_RECORD", QFile::encodeName(record));
    {
        // The scope ends before the record is read, which takes the module file away again and
        // ends the recorder.
        ExportModuleInPlace module(QStringLiteral(FAKE_EXPORT_MODULE));
        MessageRecorder dialogs;
        ExportGridToExcel(report.grid, QStringLiteral("明细"), 0, false, true,
                          QStringLiteral("行"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    qunsetenv("REPORTGRID_EXPORT_RECORD");
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(u'\n');
    // The module writes context, grid, title, the integer, two flags and the extra line, at
    // indexes 0 to 6. The newline after the last one makes split() add an empty eighth entry,
    // hence "at least".
    ASSERT_GE(lines.size(), 7);
    // The pointer was printed with %p; base 16 accepts the text with or without a leading 0x.
    EXPECT_EQ(lines[1].toULongLong(nullptr, 16), quintptr(report.grid));
    EXPECT_EQ(lines[2], "660e7ec6"); // 明细 in UTF-16
    // Indexes 3 to 5 are the arguments 0, false and true, with the flags printed as integers.
    EXPECT_EQ(lines.mid(3, 3), QStringList({"0", "0", "1"}));
    EXPECT_EQ(lines[6], "884c"); // 行
}

// The file lies under the module's name but holds plain text, so it is found and then cannot be
// loaded.
TEST(ExportGridToExcel, ModuleThatDoesNotLoadIsReported)
{
    ReportForm report;
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.so"));
    {
        // The scope closes the file, and so flushes its text, before it is copied into place.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a shared object");
    }
    ExportModuleInPlace module(broken);
    MessageRecorder dialogs;
    ExportGridToExcel(report.grid, QStringLiteral("明细"), 0, false, true, QString());
    EXPECT_EQ(dialogs.messages, QStringList({"加载打印动态链接库失败"}));
}

TEST(PrintGridPreview, PreviewShowsTheTitleSideTextsAndPageFooter)
{
    ReportForm report;
    print::ComponentPrinter printer(&report.form);
    printer.addGridLink(report.grid);
    int previews = 0;
    MessageRecorder dialogs;
    // Anything but a preview fails the check. The counter then shows that a dialog came up at all,
    // which the check inside the callback could not.
    dialogs.setAction([&](QDialog& dialog) {
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&dialog), nullptr);
        ++previews;
    });
    PrintGridPreview(&printer, QStringLiteral("销售经理提成汇总"),
                     QStringLiteral("查询时间:2026-03-01 -- 2026-03-02"), QString(),
                     QStringLiteral("打印人:管理员"),
                     QStringLiteral("打印时间:2026-03-03 09:30:00"));
    EXPECT_EQ(previews, 1);
    // The page setup stays on the link after the preview has closed, so the fonts can be read here
    // and the PDF below is printed with the same header and footer.
    const print::PageSetup& setup = printer.currentLink()->pageSetup();
    EXPECT_TRUE(setup.header.font.bold());
    EXPECT_EQ(setup.header.font.pointSize(), 12);
    EXPECT_FALSE(setup.footer.font.bold());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
    ASSERT_EQ(printer.printToPdf(pdf), 1);
    const QString text = toolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const qsizetype title = text.indexOf(QStringLiteral("销售经理提成汇总"));
    EXPECT_GE(title, 0);
    // A missing period gives -1, which is never greater than the title's position, so this checks
    // its presence as well as its place after the title.
    EXPECT_GT(text.indexOf(QStringLiteral("查询时间:2026-03-01 -- 2026-03-02")), title);
    EXPECT_TRUE(text.contains(QStringLiteral("第1页 共1页")));
    EXPECT_TRUE(text.contains(QStringLiteral("打印人:管理员")));
    EXPECT_TRUE(text.contains(QStringLiteral("打印时间:2026-03-03 09:30:00")));
    // The printed footer sum is grouped, unlike the raw 1299.75 in the exported sheet.
    EXPECT_TRUE(text.contains(QStringLiteral("1,299.75")));
}
