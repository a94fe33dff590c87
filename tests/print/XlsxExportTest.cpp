/*
 * Exports grids to .xlsx files and checks what was really written: cell values, merged headers,
 * number formats and the archive as a whole. Each export goes through GridXlsxExporter::write,
 * which returns true for a finished file, returns false when the progress callback cancels, and
 * throws when the file can't be created. The results are read back in two ways, with unzip and
 * text searches over the raw XML, and with XlsxReader. Cells are addressed by fixed references, so
 * a change in the number of header rows shifts the expected rows.
 */
#include "PrintFixture.h"

#include "platform/print/GridXlsxExporter.h"
#include "support/XlsxReader.h"

#include <QFile>
#include <QHash>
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
    // Group 1 takes the attributes and group 2 the content up to the first closing tag. The
    // reference goes into the pattern unescaped, which suits plain ones such as B7.
    const QRegularExpression pattern(QStringLiteral("<c r=\"%1\"([^>]*)>(.*?)</c>").arg(ref));
    const QRegularExpressionMatch m = pattern.match(xml);
    // A number also has an empty type, so an absent cell gets the type "missing" to keep the two
    // apart.
    if (!m.hasMatch())
        return {QStringLiteral("missing"), QString()};
    const QRegularExpressionMatch type =
        QRegularExpression(QStringLiteral("t=\"(\\w+)\"")).match(m.captured(1));
    return {type.hasMatch() ? type.captured(1) : QString(), m.captured(2)};
}

} // namespace

TEST(XlsxExport, BandsMergedNumbersAsNumbersAndFooterSums)
{
    // With five header rows, three data rows fill rows 6 to 8 and the footer lands in row 9.
    ReportGrid report(3);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("汇总.xlsx"));
    ASSERT_TRUE(
        print::GridXlsxExporter::write(report.view, file, QStringLiteral("销售经理提成汇总"),
                                       QStringLiteral("查询时间:2026-03-01 -- 2026-03-02;")));
    const QString xml = sheetXml(file);
    // Stops here when unzip gave nothing, since the searches below would then all fail without
    // showing the cause.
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
    // B7 is the second data row, i = 1, hence 1.25. The empty type shows that it was not written
    // as text.
    EXPECT_EQ(cell(xml, QStringLiteral("B7")), qMakePair(QString(), QStringLiteral("<v>1.25</v>")));
    const auto date = cell(xml, QStringLiteral("C6"));
    EXPECT_EQ(date.first, QString());
    // Day 46082 is 2026-03-01, and 19:00 is 19/24 = 0.7916 of a day. Only the leading digits are
    // compared, because the fraction doesn't end.
    EXPECT_TRUE(date.second.startsWith(QStringLiteral("<v>46082.79"))) << date.second.toStdString();
    // Footer sums after the rows: 0.25 + 1.25 + 2.25.
    EXPECT_EQ(cell(xml, QStringLiteral("B9")), qMakePair(QString(), QStringLiteral("<v>3.75</v>")));

    const QString styles = printtest::toolOutput(
        QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/styles.xml")});
    // The grid's patterns are rewritten for the sheet: "###,###0.00" becomes "#,##0.00", and in
    // the time pattern below nn turns into mm and zzz into 000.
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"yyyy-mm-dd hh:mm:ss.000\"")));
}

// A number the grid shows as text, such as the summary's rate, goes to the sheet as that
// number, in a format of its places that shows its note; codes and other texts stay text.
TEST(XlsxExport, NumbersShownAsTextGoAsNumbers)
{
    struct Case
    {
        const char* shown;
        const char* value; // stored; empty: the cell holds text
        const char* format;
    };
    // The format keeps the decimals that the value drops: "5.00" is stored as 5 and shown by
    // "0.00", and a note in closed brackets moves into the format as quoted text. Leading zeros,
    // letters, a second point, sixteen digits or an unclosed bracket each leave the cell as text.
    const Case cases[] = {{"5.00", "5", "0.00"},
                          {"4.62(混合)", "4.62", "0.00\"(混合)\""},
                          {"12", "12", "0"},
                          {"-0.5", "-0.5", "0.0"},
                          {"007", "", "General"},
                          {"B15", "", "General"},
                          {"1.5.2", "", "General"},
                          {"1234567890123456", "", "General"},
                          {"4.62(混合", "", "General"}};
    db::DataSet data;
    QVector<QVector<QVariant>> rows;
    for (const Case& c : cases)
        rows.append({QString::fromUtf8(c.shown)});
    data.open({{QStringLiteral("Rate"), db::FieldType::Text}}, rows);
    grid::BandedTableView view;
    grid::BandedColumn* rate = view.createColumn();
    rate->setFieldName(QStringLiteral("Rate"));
    rate->setCaption(QStringLiteral("提成比例(%)"));
    view.setDataSet(&data);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rates.xlsx"));
    ASSERT_TRUE(print::GridXlsxExporter::write(view, file, QStringLiteral("t"), QString()));

    const testsupport::XlsxReader sheet(file);
    // This view has no bands and the extra line is empty, so the data starts three rows higher
    // than in the report grid.
    constexpr int firstDataRow = 3; // after the title and the column header
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        const QString ref = QStringLiteral("A") + QString::number(firstDataRow + i);
        SCOPED_TRACE(c.shown);
        // An empty expected value starts with the terminating zero, so those cases require a cell
        // that holds no number.
        EXPECT_EQ(sheet.holdsNumber(ref), *c.value != 0);
        if (*c.value != 0)
            EXPECT_EQ(sheet.cellValue(ref), QString::fromUtf8(c.value));
        else
            EXPECT_TRUE(sheet.cellXml(ref).contains(QString::fromUtf8(c.shown)));
        EXPECT_EQ(sheet.numberFormat(ref), QString::fromUtf8(c.format));
    }
}

// Amounts are stored as the amounts, not in 16 digits of their binary value
// ("66.43000000000001"), the footer sum too; in a sheet large enough to be rewritten in
// many pieces, and the archive stays whole.
TEST(XlsxExport, AmountsAreStoredExactly)
{
    constexpr int rows = 30000;
    const auto amount = [](int i) {
        // The decimals are padded to two digits: i = 43 gives "43.43" and i = 1005 gives "5.05".
        return QStringLiteral("%1.%2").arg(i % 1000).arg(i % 100, 2, 10, QChar(u'0'));
    };
    // The amount as the shortest decimal text: no zeros after the last decimal.
    const auto stored = [](QString text) {
        // Needs text with a decimal point, as amount() writes it: "110.10" becomes "110.1" and
        // "100.00" becomes "100". Without a point the loop would eat the zeros of the whole
        // number.
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        return text;
    };
    db::Decimal::registerMetaType();
    db::DataSet data;
    QVector<QVector<QVariant>> values;
    db::Decimal total;
    for (int i = 0; i < rows; ++i) {
        const db::Decimal value = *db::Decimal::parse(amount(i));
        // Adding in Decimal keeps the expected sum exact. The whole parts give 14985000 and the
        // decimals 14850, together 14999850.
        total += value;
        values.append({QVariant::fromValue(value)});
    }
    data.open({{QStringLiteral("Amount"), db::FieldType::Numeric}}, values);
    grid::BandedTableView view;
    grid::BandedColumn* column = view.createColumn();
    column->setFieldName(QStringLiteral("Amount"));
    column->setFooterSummary(grid::SummaryKind::Sum, QStringLiteral("###,###0.00"));
    view.optionsView()->setFooter(true);
    view.setDataSet(&data);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("amounts.xlsx"));
    ASSERT_TRUE(print::GridXlsxExporter::write(view, file, QStringLiteral("t"), QString()));

    EXPECT_TRUE(printtest::toolOutput(QStringLiteral("unzip"), {QStringLiteral("-t"), file})
                    .contains(QStringLiteral("No errors detected")));
    // The sheet is unpacked and scanned once, and the values are kept by row number, which spares
    // a search through the whole XML for each of the 30000 rows.
    QHash<int, QString> cells;
    auto found = QRegularExpression(QStringLiteral("<c r=\"A(\\d+)\"[^>]*><v>([^<]*)</v>"))
                     .globalMatch(sheetXml(file));
    while (found.hasNext()) {
        const QRegularExpressionMatch m = found.next();
        cells.insert(m.captured(1).toInt(), m.captured(2));
    }
    constexpr int firstDataRow = 3; // after the title and the column header
    int wrong = 0;
    // Mismatches are counted so that a general failure gives one message instead of thousands. A
    // row missing from the hash yields an empty string, which no stored amount equals, so it
    // counts as wrong too.
    for (int i = 0; i < rows; ++i)
        wrong += cells.value(firstDataRow + i) != stored(amount(i));
    EXPECT_EQ(wrong, 0) << "e.g. row 43 holds " << cells.value(firstDataRow + 43).toStdString();
    EXPECT_EQ(cells.value(firstDataRow + rows), stored(total.toString()));
    const testsupport::XlsxReader sheet(file);
    EXPECT_EQ(sheet.numberFormat(QStringLiteral("A%1").arg(firstDataRow + 43)), QStringLiteral("0.00"));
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
            // Lets the export go on while fewer than progressStep rows are done and cancels at the
            // first report that reaches it. The two expected calls are one of each kind, so
            // nothing may be reported after the cancel.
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
        // Reached only if write returns normally; this failure has to be an exception, unlike a
        // cancelled export, which returns false.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(u"No such file or directory"))
            << error.what();
    }
}
