/*
 * Prints a report grid to PDF and to the preview and checks what comes out, then tests the page
 * setup by itself. A ComponentPrinter gets a link to the grid, the link's page setup is filled in,
 * and the pages are made from both; the setup must therefore be complete before pagination or
 * printing. Expected page counts are not fixed numbers but are measured with the renderer on a
 * probe printer, as they depend on fonts and paper. The preview tests answer the modal dialog
 * through a responder that has to be installed before preview() is called.
 */
#include "PrintFixture.h"

#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridReportLink.h"
#include "platform/print/GridReportRenderer.h"
#include "platform/widgets/ModalRunner.h"
#include "support/ProgressWatch.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using printtest::ReportGrid;

namespace {

// The page setup of the report forms, with their page header and footer.
void setUpReportPages(print::PageSetup& setup)
{
    // Read back as A4 in SurvivesSaveAndLoad.
    setup.paperCode = 9;
    setup.orientation = QPageLayout::Landscape;
    setup.marginTop = 22800;
    setup.marginBottom = 12700;
    setup.marginLeft = 12700;
    setup.marginRight = 30700;
    setup.marginHeader = 6350;
    setup.marginFooter = 6350;
    setup.grayShading = true;
    setup.header.center = {{QStringLiteral("销售经理提成汇总")}, Qt::AlignTop};
    // The two blank lines and the bottom alignment push the query time below the centred title;
    // the page test checks that order.
    setup.header.left = {{QStringLiteral(" "), QStringLiteral(" "),
                          QStringLiteral("查询时间:2026-03-01 -- 2026-03-02")},
                         Qt::AlignBottom};
    setup.footer.left = {{QStringLiteral("打印人:管理员")}, Qt::AlignVCenter};
    // The bracketed placeholders are replaced for each page, here giving for example 第1页 共3页.
    setup.footer.center = {{QStringLiteral("第[Page #]页 共[Total Pages]页")}, Qt::AlignVCenter};
    setup.footer.right = {{QStringLiteral("打印时间:2026-03-03 10:00:00")}, Qt::AlignVCenter};
}

// Lays the report out for a printer prepared as for real printing, but prints nothing. paginate()
// has to run first, as it works out the number returned here.
int rowsPerPage(ReportGrid& report, print::ComponentPrinter& printer)
{
    QPrinter probe(QPrinter::HighResolution);
    printer.preparePrinter(probe);
    print::GridReportRenderer renderer(report.view, printer.currentLink()->pageSetup());
    renderer.paginate(probe);
    return renderer.rowsPerPage();
}

} // namespace

TEST(GridPrint, ThreePagesWithTitlesPageNumbersHeadersOnEveryPageAndTheFooterSum)
{
    // One row is enough to measure a page, since the number of rows that fit comes from the layout
    // and not from the data.
    ReportGrid probeGrid(1);
    print::ComponentPrinter probePrinter;
    setUpReportPages(probePrinter.addGridLink(&probeGrid.grid)->pageSetup());
    const int perPage = rowsPerPage(probeGrid, probePrinter);
    ASSERT_GT(perPage, 5);

    // Two full pages and three rows more: if 20 rows fit, 43 rows make pages of 20, 20 and 3.
    ReportGrid report(2 * perPage + 3);
    print::ComponentPrinter printer;
    setUpReportPages(printer.addGridLink(&report.grid)->pageSetup());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_EQ(printer.printToPdf(pdf), 3);

    const QString text = printtest::toolOutput(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext ends each page with a form feed, so the split leaves an empty last part, which is
    // dropped.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        const QString& page = pages[p];
        // Positions in the extracted text stand for the order on the page: a greater index means
        // further down or further right.
        const qsizetype title = page.indexOf(QStringLiteral("销售经理提成汇总"));
        const qsizetype side = page.indexOf(QStringLiteral("查询时间:2026-03-01 -- 2026-03-02"));
        EXPECT_GE(title, 0) << "page " << p + 1;
        EXPECT_GT(side, title) << "the side text sits under the title";
        EXPECT_TRUE(page.contains(QStringLiteral("第%1页 共3页").arg(p + 1)));
        EXPECT_TRUE(page.contains(QStringLiteral("打印人:管理员")));
        EXPECT_TRUE(page.contains(QStringLiteral("打印时间:2026-03-03 10:00:00")));
        EXPECT_TRUE(page.contains(QStringLiteral("金额明细")));
        EXPECT_TRUE(page.contains(QStringLiteral("提成金额")));
        EXPECT_EQ(page.contains(QStringLiteral("合计")) || page.contains(QStringLiteral("SUM")),
                  false);
    }
    // The space required after 经理1 keeps 经理10 and the like from matching.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("经理1\\s+0\\.25")).match(pages[0]).hasMatch())
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("2026-03-01 19:00:00.000")));
    // Names count from 1, so the last row bears the row count.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("经理%1").arg(2 * perPage + 3)));
    // Footer sum of i + 0.25 over all rows, on the last page only.
    const int n = 2 * perPage + 3;
    const QString sum = report.view.footerText(report.amount);
    // Rows count from 0 in the sum, giving n(n-1)/2 + n/4: for 43 rows 903 + 10.75 = 913.75. The
    // thousands separators are taken out of the shown text before comparing.
    EXPECT_EQ(QString(sum).remove(u','), QString::number(n * (n - 1) / 2.0 + n * 0.25, 'f', 2));
    EXPECT_TRUE(pages[2].contains(sum));
    EXPECT_FALSE(pages[0].contains(sum));
}

TEST(GridPrint, PreviewIsARealPreviewAndKeepsPageSetupChanges)
{
    ReportGrid report(20);
    print::ComponentPrinter printer;
    // A reference to the link's own setup, so changes made through the preview can be read here
    // afterwards.
    print::PageSetup& setup = printer.addGridLink(&report.grid)->pageSetup();
    setUpReportPages(setup);
    int previewPages = -1;
    widgets::ScopedModalResponder responder([&](QDialog& shown) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(&shown);
        // A failed ASSERT leaves only the lambda; previewPages then stays -1 and the check after
        // the preview fails too.
        ASSERT_NE(dialog, nullptr);
        auto* widget = dialog->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(widget, nullptr);
        // Has the pages made now, so that pageCount() does not depend on when the widget would
        // first paint.
        widget->updatePreview();
        previewPages = widget->pageCount();
        // Changes only the dialog's printer, as its page setup would; the checks below show that
        // the orientation reaches the report's setup while its margin is kept.
        dialog->printer()->setPageOrientation(QPageLayout::Portrait);
    });
    printer.preview();
    EXPECT_EQ(previewPages, 1);
    EXPECT_EQ(setup.orientation, QPageLayout::Portrait);
    EXPECT_EQ(setup.marginRight, 30700);
}

// A preview of many rows takes seconds to make: the wait cursor shows from the start and
// a progress dialog in Chinese counts the pages; cancelling it stops the pages and closes
// the preview, and the cursor comes back either way.
TEST(GridPrint, ALongPreviewShowsItsProgressAndMayBeCancelled)
{
    ReportGrid report(40000);
    report.grid.resize(900, 600);
    report.grid.show();
    print::ComponentPrinter printer;
    setUpReportPages(printer.addGridLink(&report.grid)->pageSetup());
    QPrinter probe(QPrinter::HighResolution);
    printer.preparePrinter(probe);
    // Uses the same grid and setup as the preview, so this is the exact maximum the progress
    // dialog must show.
    const int pages =
        print::GridReportRenderer(report.view, printer.currentLink()->pageSetup()).paginate(probe);
    ASSERT_GT(pages, 1000);

    // Both runs share one grid and printer, with the whole preview first, so the cancelled run
    // also shows that the first left nothing behind.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "whole");
        testsupport::ProgressWatch watch(cancel ? testsupport::ProgressWatch::Answer::Cancel
                                                : testsupport::ProgressWatch::Answer::Wait);
        int previewPages = -1;
        widgets::ScopedModalResponder responder([&](QDialog& shown) {
            // Stays -1 when no preview dialog is answered, which also counts as fewer than all
            // pages in the cancelled run.
            if (auto* preview = shown.findChild<QPrintPreviewWidget*>())
                previewPages = preview->pageCount();
        });
        printer.preview(&report.grid);

        EXPECT_EQ(watch.shown, 1);
        EXPECT_TRUE(watch.waitCursor);
        EXPECT_EQ(watch.title, QStringLiteral("打印"));
        EXPECT_EQ(watch.text, QStringLiteral("正在生成打印页面，请稍候…"));
        EXPECT_EQ(watch.maximum, pages);
        EXPECT_EQ(watch.parent, report.grid.window());
        EXPECT_EQ(watch.cancelText, QStringLiteral("取消"));
        if (cancel)
            EXPECT_LT(previewPages, pages);
        else
            EXPECT_EQ(previewPages, pages);
        // Null means that each override cursor set on the way has been restored.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // findChild() also finds hidden widgets, so the progress dialog must be gone and not
        // merely out of sight.
        EXPECT_EQ(report.grid.window()->findChild<QProgressDialog*>(), nullptr);
    }
}

TEST(PageSetup, PlaceHoldersTakeThePageNumberFormat)
{
    print::PageSetup setup;
    const QString footer = QStringLiteral("第[Page #]页 共[Total Pages]页");
    EXPECT_EQ(print::PageSetup::expand(footer, 4, 12, setup), "第4页 共12页");
    // The format applies to both numbers, the page and the total: 4 and 14 become IV and XIV.
    setup.pageNumberFormat = QStringLiteral("I");
    EXPECT_EQ(print::PageSetup::expand(footer, 4, 14, setup), "第IV页 共XIV页");
}

TEST(PageSetup, SurvivesSaveAndLoad)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("form_print_CheckOutCharge"));
    print::PageSetup saved;
    setUpReportPages(saved);
    saved.header.font = QFont(QStringLiteral("WenQuanYi Zen Hei"), 12, QFont::Bold);
    saved.save(file);

    print::PageSetup loaded;
    // A missing file is reported by the return value, and the same object can then load another
    // file.
    EXPECT_FALSE(loaded.load(dir.filePath(QStringLiteral("missing"))));
    ASSERT_TRUE(loaded.load(file));
    EXPECT_EQ(loaded.paperCode, 9);
    EXPECT_EQ(loaded.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(loaded.orientation, QPageLayout::Landscape);
    EXPECT_EQ(loaded.marginTop, 22800);
    EXPECT_EQ(loaded.marginRight, 30700);
    EXPECT_EQ(loaded.marginFooter, 6350);
    EXPECT_TRUE(loaded.grayShading);
    EXPECT_EQ(loaded.pageNumberFormat, "0");
    // The header's left part contains lines of a single space, which must come back untrimmed or
    // the query time would move up.
    EXPECT_EQ(loaded.header.left.lines, saved.header.left.lines);
    EXPECT_EQ(loaded.header.left.vertical, Qt::AlignBottom);
    EXPECT_EQ(loaded.footer.center.lines, saved.footer.center.lines);
    EXPECT_TRUE(loaded.header.font.bold());
    EXPECT_EQ(loaded.header.font.pointSize(), 12);
}
