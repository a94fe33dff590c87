#include "PrintFixture.h"

#include "platform/print/GridXlsxExporter.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using printtest::ReportGrid;

namespace {

QString sheetXml(const QString& file)
{
    return printtest::toolOutput(
        QStringLiteral("unzip"),
        {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
}

// The value of a cell, with its type attribute ("" for a number).
QPair<QString, QString> cell(const QString& xml, const QString& ref)
{
    const QRegularExpression pattern(QStringLiteral("<c r=\"%1\"([^>]*)>(.*?)</c>").arg(ref));
    const QRegularExpressionMatch m = pattern.match(xml);
    if (!m.hasMatch())
        return {QStringLiteral("missing"), QString()};
    const QRegularExpressionMatch type =
        QRegularExpression(QStringLiteral("t=\"(\\w+)\"")).match(m.captured(1));
    return {type.hasMatch() ? type.captured(1) : QString(), m.captured(2)};
}

} // namespace

TEST(XlsxExport, BandsMergedNumbersAsNumbersAndFooterSums)
{
    ReportGrid report(3);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("汇总.xlsx"));
    ASSERT_TRUE(
        print::GridXlsxExporter::write(report.view, file, QStringLiteral("销售经理提成汇总"),
                                       QStringLiteral("查询时间:2026-03-01 -- 2026-03-02;")));
    const QString xml = sheetXml(file);
    ASSERT_FALSE(xml.isEmpty());
    // Row 1 title and row 2 extra line over all three columns; rows 3-4 the two band levels:
    // "人员" (A) reaching down, "提成" over B:C, under it "金额明细" over B:C.
    EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCell ref=\"A1:C1\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCell ref=\"A2:C2\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCell ref=\"B3:C3\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCell ref=\"B4:C4\"/>")));
    EXPECT_TRUE(
        cell(xml, QStringLiteral("A1")).second.contains(QStringLiteral("销售经理提成汇总")));
    EXPECT_TRUE(cell(xml, QStringLiteral("B3")).second.contains(QStringLiteral("提成")));
    EXPECT_TRUE(cell(xml, QStringLiteral("B4")).second.contains(QStringLiteral("金额明细")));
    EXPECT_TRUE(cell(xml, QStringLiteral("A3")).second.contains(QStringLiteral("人员")));
    EXPECT_TRUE(cell(xml, QStringLiteral("B5")).second.contains(QStringLiteral("提成金额")));
    // Data from row 6: text, numbers as numbers, dates as serial numbers.
    EXPECT_TRUE(cell(xml, QStringLiteral("A6")).second.contains(QStringLiteral("经理1")));
    EXPECT_EQ(cell(xml, QStringLiteral("B7")), qMakePair(QString(), QStringLiteral("<v>1.25</v>")));
    const auto date = cell(xml, QStringLiteral("C6"));
    EXPECT_EQ(date.first, QString());
    EXPECT_TRUE(date.second.startsWith(QStringLiteral("<v>46082.79"))) << date.second.toStdString();
    // Footer sums after the rows: 0.25 + 1.25 + 2.25.
    EXPECT_EQ(cell(xml, QStringLiteral("B9")), qMakePair(QString(), QStringLiteral("<v>3.75</v>")));

    const QString styles = printtest::toolOutput(
        QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/styles.xml")});
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"yyyy-mm-dd hh:mm:ss.000\"")));
}

TEST(XlsxExport, CancelledExportLeavesNoFile)
{
    ReportGrid report(5000);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cancelled.xlsx"));
    int calls = 0;
    EXPECT_FALSE(print::GridXlsxExporter::write(
        report.view, file, QStringLiteral("t"), QString(), [&](int done, int total) {
            EXPECT_EQ(total, 5000);
            ++calls;
            return done < print::GridXlsxExporter::progressStep;
        }));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(XlsxExport, AnUnwritablePlaceFailsWithItsCause)
{
    ReportGrid report(1);
    try {
        print::GridXlsxExporter::write(report.view, QStringLiteral("/nonexistent/dir/x.xlsx"),
                                       QStringLiteral("t"), QString());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(u"No such file or directory"))
            << error.what();
    }
}
