/*
 * Builds a small banded report grid in memory and runs command-line tools, so that tests can
 * export known rows and look inside the files they wrote. The ReportGrid constructor fills the
 * data set, makes the bands, then the columns that refer to those bands by position, and last
 * connects data, view and grid. Tests hand its view to an exporter and compare the result with the
 * known values.
 */
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"

#include <QDateTime>
#include <QProcess>

namespace printtest {

// Output of a command-line tool (pdftotext, unzip) run on a file the test wrote.
inline QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 30 seconds. Neither the exit code nor the error output is passed on, and a tool
    // that can't be started gives an empty string.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A report grid of `rows` commission rows: "人员" fixed at the left over the manager,
// "提成" over "金额明细" over amount and checkout time, and a footer sum.
struct ReportGrid
{
    // Declared before the view, which is given its address, so it is destroyed after the view.
    db::DataSet data;
    TcxGrid grid;
    grid::BandedTableView view;
    grid::BandedColumn* name = nullptr;
    grid::BandedColumn* amount = nullptr;
    grid::BandedColumn* checkout = nullptr;

    explicit ReportGrid(int rows)
    {
        db::Decimal::registerMetaType();
        view.setObjectName(QStringLiteral("cxgrdTableView1"));
        QVector<QVector<QVariant>> values;
        values.reserve(rows);
        const QDateTime start(QDate(2026, 3, 1), QTime(19, 0));
        // Row i gets manager i+1, the amount i.25 and a time i minutes after 19:00. Three rows
        // thus give 0.25, 1.25 and 2.25, which sum to 3.75.
        for (int i = 0; i < rows; ++i)
            values.append({QStringLiteral("经理%1").arg(i + 1),
                           QVariant::fromValue(*db::Decimal::parse(QStringLiteral("%1.25").arg(i))),
                           start.addSecs(60 * i)});
        data.open({{QStringLiteral("StaffName"), db::FieldType::Text},
                   {QStringLiteral("Commission"), db::FieldType::Numeric},
                   {QStringLiteral("CheckoutTime"), db::FieldType::DateTime}},
                  values);
        grid::GridBand* top = view.addBand();
        top->setCaption(QStringLiteral("提成"));
        grid::GridBand* money = view.addBand();
        money->setCaption(QStringLiteral("金额明细"));
        money->setParentBand(0);
        grid::GridBand* person = view.addBand();
        person->setCaption(QStringLiteral("人员"));
        person->setFixed(grid::GridBand::fkLeft);
        // Bands are referred to by the order they were added: 2 is "人员" and 1 is "金额明细", so no
        // column sits directly in band 0.
        name = add(QStringLiteral("StaffName"), QStringLiteral("销售经理"), 2, 120);
        amount = add(QStringLiteral("Commission"), QStringLiteral("提成金额"), 1, 100);
        checkout = add(QStringLiteral("CheckoutTime"), QStringLiteral("结账时间"), 1, 160);
        amount->setAlignmentHorz(grid::BandedColumn::taRightJustify);
        amount->setDisplayFormat(QStringLiteral("###,###0.00"));
        amount->setFooterSummary(grid::SummaryKind::Sum, QStringLiteral("###,###0.00"));
        checkout->setEditorKind(grid::BandedColumn::ekDateEdit);
        checkout->setDisplayFormat(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"));
        view.optionsView()->setFooter(true);
        view.setDataSet(&data);
        grid.setView(&view);
    }

    grid::BandedColumn* add(const QString& field, const QString& caption, int band, int width)
    {
        grid::BandedColumn* c = view.createColumn();
        c->setObjectName(QStringLiteral("cxgcol") + field);
        c->setFieldName(field);
        c->setCaption(caption);
        c->setBand(band);
        c->setWidth(width);
        return c;
    }
};

} // namespace printtest
