// The statements on paper and in a workbook: the pages' layout, the PDF file's text and
// font, and the workbook's sheets, for a manager with a long period (150 checkouts over six
// days, some corrected) and one with three checkouts.
#include "StatementRows.h"
#include "reports/StatementRenderer.h"
#include "reports/StatementTexts.h"
#include "reports/StatementWorkbook.h"
#include "support/XlsxReader.h"

#include <QProcess>
#include <QRectF>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <deque>
#include <string>

using namespace statementtest;
using reports::CommissionStatement;
using reports::StatementRenderer;

namespace {

constexpr int longCheckouts = 150;

QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The statements of manager 1001 with `checkouts` checkouts over the days of the month
// (25 a day, the first 90 approved, every tenth corrected) and of 1005 with three.
QList<CommissionStatement> statementsOf(int checkouts)
{
    db::Decimal::registerMetaType();
    static std::deque<std::string> texts; // the fixture's amounts, kept for the rows' pointers
    const auto keep = [](const QString& value) { return texts.emplace_back(value.toStdString()).c_str(); };
    QList<DetailRow> rows;
    QList<Correction> corrections;
    for (int i = 0; i < checkouts; ++i) {
        const int cents = 10000 + i * 137;
        const QString consume = QStringLiteral("%1.%2").arg(cents / 10).arg(cents % 10) + u'0';
        const QString performance = QStringLiteral("%1.00").arg(cents / 20);
        const QString commission = QStringLiteral("%1.%2").arg(cents / 400).arg(cents % 100, 2, 10, QLatin1Char('0'));
        // The first consumption is one that binary floating point holds as 66.43000000000001.
        rows.append({1001, 1000 + i, 1 + i / 25, i == 0 ? "66.43" : keep(consume), "12.50", keep(performance), "5.00",
                     keep(commission), keep(commission), i < 90 ? 1 : 0});
        if (i % 10 == 3)
            corrections.append({1000 + i, keep(commission), keep(commission), "吴霞"});
    }
    for (int i = 0; i < 3; ++i)
        rows.append({1005, 2000 + i, 28, "300.00", "0.00", "200.00", "4.00", "8.00", "8.00", 0});
    db::DataSet managers, summary, detail, ledger;
    openManagers(managers, {{1001, "张伟", "0.00", 0, "0.00", 0}, {1005, "陈静", "0.00", 0, "0.00", 0}});
    openSummary(summary, rows, {{1001, "5.00"}, {1005, "4.00"}});
    openDetail(detail, rows);
    openCorrections(ledger, corrections);
    return reports::BuildStatements({fixtureDay(1), fixtureDay(31), {1001, 1005}},
                                    {managers, summary, detail, ledger});
}

QList<CommissionStatement> statementsOfTwo()
{
    return statementsOf(longCheckouts);
}

// The height of a page's content: the paper within the page setup's margins.
double contentHeightOf(const print::PageSetup& page)
{
    return page.pageLayout().fullRect(QPageLayout::Millimeter).height() -
           (page.marginTop + page.marginBottom) / 1000.0;
}

const reports::StatementFooters footers{QStringLiteral("打印人:郑浩"),
                                        QStringLiteral("打印时间:2026-03-31 10:00:00")};

} // namespace

// Every part of a page lies inside its content, the table's header heads every page that
// holds rows, every checkout is on exactly one page, each statement's pages are its own and
// its closing (settlement and signatures) is whole on its last page: for statements of any
// length (so that the totals and the closing come at every height of a page), on A4 as
// designed and turned sideways as the print preview may turn it.
TEST(StatementOutput, PagesHoldTheirPartsInsideTheContentAndEveryCheckoutOnce)
{
    for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        print::PageSetup page = reports::StatementPageSetup();
        page.orientation = orientation;
        const double contentHeight = contentHeightOf(page);
        for (int checkouts = 1; checkouts <= 120; ++checkouts) {
            SCOPED_TRACE(QStringLiteral("%1 checkouts, orientation %2").arg(checkouts).arg(int(orientation)).toStdString());
            StatementRenderer renderer(statementsOf(checkouts), page, footers);
            renderer.paginate(page.pageLayout());
            ASSERT_EQ(renderer.pagesOf(1), 1);
            ASSERT_EQ(renderer.firstPageOf(1), renderer.pagesOf(0));
            QSet<QString> placed;
            int lines = 0;
            for (int index = 0; index < renderer.pageCount(); ++index) {
                const StatementRenderer::Page& p = renderer.page(index);
                ASSERT_EQ(p.number, index - renderer.firstPageOf(p.statement));
                bool headed = false;
                for (const StatementRenderer::Placed& part : p.parts) {
                    ASSERT_GE(part.top, 0);
                    ASSERT_LE(part.top + part.height, contentHeight + 1e-9) << "page " << index;
                    using Part = StatementRenderer::Part;
                    headed = headed || part.part == Part::TableHeader;
                    if (part.part == Part::Line || part.part == Part::Subtotal || part.part == Part::Total) {
                        ASSERT_TRUE(headed) << "rows under the table's header";
                    }
                    if (part.part == Part::Closing) {
                        ASSERT_EQ(p.number + 1, renderer.pagesOf(p.statement)) << "closing on the last page";
                    }
                    if (part.part == Part::Line) {
                        ++lines;
                        placed.insert(QStringLiteral("%1/%2/%3").arg(p.statement).arg(part.day).arg(part.line));
                    }
                }
            }
            ASSERT_EQ(lines, checkouts + 3);
            ASSERT_EQ(placed.size(), lines);
        }
    }
}

TEST(StatementOutput, ThePdfHoldsEveryCheckoutAndTheTotalsWithItsFontEmbedded)
{
    const QList<CommissionStatement> statements = statementsOfTwo();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("statements.pdf"));
    reports::WriteStatementsPdf(statements, file, reports::StatementPageSetup(), footers);
    StatementRenderer renderer(statements, reports::StatementPageSetup(), footers);

    EXPECT_TRUE(toolOutput(QStringLiteral("pdfinfo"), {file})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(renderer.pageCount()))));
    const QString fonts = toolOutput(QStringLiteral("pdffonts"), {file});
    EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("WenQuanYi\\S*\\s+CID TrueType\\s+\\S+\\s+yes"))))
        << fonts.toStdString();

    const QString text = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    for (const CommissionStatement& statement : statements) {
        SCOPED_TRACE(statement.staffId);
        for (const reports::StatementDay& day : statement.days) {
            EXPECT_TRUE(text.contains(reports::StatementSubtotalText(day)));
            for (const reports::StatementLine& line : day.lines)
                EXPECT_TRUE(text.contains(line.voucher)) << line.voucher.toStdString();
        }
        EXPECT_TRUE(text.contains(reports::StatementTotalText(statement)));
        EXPECT_TRUE(text.contains(reports::StatementMoney(statement.total.real)));
        EXPECT_TRUE(text.contains(reports::StatementMoney(statement.total.consume)));
        for (const QString& line : reports::StatementSettlementLines(statement))
            EXPECT_TRUE(text.contains(line)) << line.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("销售经理:") + statement.staffName));
    }
    EXPECT_EQ(text.count(QStringLiteral("修改：")), longCheckouts / 10);
    EXPECT_EQ(text.count(QStringLiteral("销售经理签字")), 2);
    // Each statement numbers its own pages.
    EXPECT_TRUE(text.contains(QStringLiteral("第%1页 共%1页").arg(renderer.pagesOf(0))));
    EXPECT_EQ(text.count(QStringLiteral("第1页 共")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("第1页 共1页")));
    EXPECT_TRUE(text.contains(footers.printedBy));
}

TEST(StatementOutput, TheWorkbookHasASheetPerManagerWithItsLinesTotalsAndCorrections)
{
    const QList<CommissionStatement> statements = statementsOfTwo();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("statements.xlsx"));
    reports::WriteStatementsXlsx(statements, file);
    const testsupport::XlsxReader first(file, 1);
    EXPECT_TRUE(first.workbookXml().contains(QStringLiteral("name=\"张伟(1001)\"")));
    EXPECT_TRUE(first.workbookXml().contains(QStringLiteral("name=\"陈静(1005)\"")));

    const CommissionStatement& zhang = statements.first();
    int totalRow = 0;
    int corrected = 0;
    int lines = 0;
    for (int row = 1; row < 400 && totalRow == 0; ++row) {
        const QString a = first.cellText(QStringLiteral("A%1").arg(row));
        if (first.cellText(QStringLiteral("B%1").arg(row)).startsWith(QStringLiteral("KT")))
            ++lines;
        if (first.cellText(QStringLiteral("J%1").arg(row)).startsWith(QStringLiteral("修改：")))
            ++corrected;
        if (a == reports::StatementTotalText(zhang))
            totalRow = row;
    }
    ASSERT_GT(totalRow, 0) << "the total row";
    EXPECT_EQ(lines, longCheckouts);
    EXPECT_EQ(corrected, longCheckouts / 10);
    // Stored as the amount, not as the nearest binary number's sixteen digits.
    const QString stored = first.cellValue(QStringLiteral("H%1").arg(totalRow));
    EXPECT_EQ(db::Decimal::parse(stored).value_or(db::Decimal()), zhang.total.real) << stored.toStdString();
    int firstLine = 0;
    while (firstLine < totalRow && first.cellText(QStringLiteral("B%1").arg(firstLine)) != voucherOf(1000))
        ++firstLine;
    EXPECT_EQ(first.cellValue(QStringLiteral("D%1").arg(firstLine)).toStdString(), "66.43");
    EXPECT_EQ(first.numberFormat(QStringLiteral("H%1").arg(totalRow)), QStringLiteral("#,##0.00"));
    EXPECT_TRUE(first.sharedStrings().contains(QStringLiteral("销售经理：张伟（XS1001）")));

    const testsupport::XlsxReader second(file, 2);
    EXPECT_TRUE(second.sharedStrings().contains(QStringLiteral("销售经理：陈静（XS1005）")));
}
