// Every data cell of an exported sheet carries the number format of its column, read back
// from the file's own styles: money grouped with two decimals, counts grouped or plain,
// rates and decimals without a pattern with the places they have, days and times as the
// grid writes them.
#include "PrintFixture.h"

#include "platform/print/GridXlsxExporter.h"
#include "support/XlsxReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ColumnCase
{
    const char* field;
    db::FieldType type;
    const char* displayFormat; // the grid's pattern, "" for none
    QStringList values;        // one per row
    const char* cellFormat;    // what every cell of the column is to show in the sheet
};

QVariant valueOf(db::FieldType type, const QString& text)
{
    switch (type) {
    case db::FieldType::Integer:
        return text.toInt();
    case db::FieldType::Numeric:
        return QVariant::fromValue(*db::Decimal::parse(text));
    case db::FieldType::Date:
        return QDate::fromString(text, Qt::ISODate);
    case db::FieldType::DateTime:
        return QDateTime::fromString(text, Qt::ISODate);
    default:
        return text;
    }
}

TEST(XlsxNumberFormat, EveryDataCellKeepsItsColumnsFormat)
{
    db::Decimal::registerMetaType();
    const QList<ColumnCase> columns = {
        {"ConsumeMoney", db::FieldType::Numeric, "###,###0.00",
         {"1234567.89", "-15.50", "0.00", "88.00"}, "#,##0.00"},
        {"CheckoutCount", db::FieldType::Integer, "###,###0", {"1", "12", "1500", "0"}, "#,##0"},
        {"GuestCount", db::FieldType::Integer, "", {"4", "2", "10", "1"}, "General"},
        {"CommissionRate", db::FieldType::Numeric, "", {"5.00", "4.50", "0.00", "12.25"}, "0.00"},
        {"ItemValue", db::FieldType::Numeric, "", {"1.2345", "0.0500", "-3.1416", "10.0000"},
         "0.0000"},
        {"BusinessDate", db::FieldType::Date, "", {"2026-03-01", "2026-03-01", "2026-03-02", "2026-03-02"},
         "yyyy-mm-dd"},
        {"CheckTime", db::FieldType::DateTime, "",
         {"2026-03-01T22:15:30", "2026-03-02T01:05:00", "2026-03-02T23:59:59", "2026-03-03T00:00:00"},
         "yyyy-mm-dd hh:mm:ss"},
        {"CheckoutTime", db::FieldType::DateTime, "yyyy-mm-dd hh:nn:ss.zzz",
         {"2026-03-01T22:15:30.250", "2026-03-02T01:05:00.000", "2026-03-02T23:59:59.999",
          "2026-03-03T00:00:00.001"},
         "yyyy-mm-dd hh:mm:ss.000"},
    };
    const int rows = int(columns.first().values.size());

    db::DataSet data;
    QList<db::Field> fields;
    QVector<QVector<QVariant>> values(rows);
    for (const ColumnCase& c : columns) {
        fields.append({QString::fromLatin1(c.field), c.type});
        for (int row = 0; row < rows; ++row)
            values[row].append(valueOf(c.type, c.values.at(row)));
    }
    data.open(fields, values);
    grid::BandedTableView view;
    view.setObjectName(QStringLiteral("cxgrdTableView1"));
    view.addBand()->setCaption(QStringLiteral("提成"));
    for (const ColumnCase& c : columns) {
        grid::BandedColumn* column = view.createColumn();
        column->setObjectName(QStringLiteral("cxgcol") + QString::fromLatin1(c.field));
        column->setFieldName(QString::fromLatin1(c.field));
        column->setCaption(QString::fromLatin1(c.field));
        column->setBand(0);
        if (c.type == db::FieldType::DateTime)
            column->setEditorKind(grid::BandedColumn::ekDateEdit);
        column->setDisplayFormat(QString::fromLatin1(c.displayFormat));
    }
    view.setDataSet(&data);
    TcxGrid grid;
    grid.setView(&view);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("formats.xlsx"));
    ASSERT_TRUE(print::GridXlsxExporter::write(view, file, QStringLiteral("销售经理提成明细"),
                                               QStringLiteral("查询时间:2026-03-01 -- 2026-03-03;")));
    const testsupport::XlsxReader sheet(file);
    // The title, the line under it, the band and the column headers, then the rows.
    constexpr int firstDataRow = 5;
    for (int c = 0; c < int(columns.size()); ++c) {
        SCOPED_TRACE(columns[c].field);
        for (int row = 0; row < rows; ++row) {
            const QString cell = QString(QChar(u'A' + c)) + QString::number(firstDataRow + row);
            EXPECT_EQ(sheet.numberFormat(cell).toStdString(), columns[c].cellFormat)
                << cell.toStdString() << " " << columns[c].values.at(row).toStdString();
        }
    }
}

} // namespace
