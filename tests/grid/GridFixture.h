/*
 * Gives the grid tests a small in-memory data set and a banded view already attached to it.
 * Building a SalesView fills the data first, then adds bands, then columns that refer to the bands
 * by index, and finally connects the two. Tests change the view or data through the public members
 * and read the result back as display text.
 */
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/BandedTableView.h"

#include <QDateTime>
#include <memory>

namespace gridtest {

// The text must parse as a decimal, because the result is dereferenced at once.
inline QVariant money(const char* text)
{
    return QVariant::fromValue(*db::Decimal::parse(QString::fromLatin1(text)));
}

// Six sales of two departments: enough for groups, sorting, filters and exact sums.
inline void openSales(db::DataSet& data)
{
    db::Decimal::registerMetaType();
    const QList<db::Field> fields = {{QStringLiteral("Dept"), db::FieldType::Text},
                                     {QStringLiteral("Staff"), db::FieldType::Text},
                                     {QStringLiteral("Amount"), db::FieldType::Numeric},
                                     {QStringLiteral("Qty"), db::FieldType::Integer},
                                     {QStringLiteral("Day"), db::FieldType::DateTime}};
    const QDateTime day(QDate(2026, 3, 1), QTime(20, 15, 30, 125));
    // The fifth row has no amount. The others add up to 0.30 for 吧台 and 1300.00 for 包厢, 1300.30 in
    // all.
    data.open(fields, {
                          {QStringLiteral("吧台"), QStringLiteral("王"), money("0.10"), 3, day},
                          {QStringLiteral("包厢"), QStringLiteral("李"), money("1200.50"), 1, day},
                          {QStringLiteral("吧台"), QStringLiteral("张"), money("0.20"), 2, day},
                          {QStringLiteral("包厢"), QStringLiteral("赵"), money("99.40"), 5, day},
                          {QStringLiteral("吧台"), QStringLiteral("孙"), QVariant(), 4, day},
                          {QStringLiteral("包厢"), QStringLiteral("周"), money("0.10"), 6, day},
                      });
}

// Band "销售" over band "金额" (nested), a band fixed at the left, columns under them.
struct SalesView
{
    // Declared before the view, which is given its address, so that the view is destroyed first.
    db::DataSet data;
    grid::BandedTableView view;
    grid::BandedColumn* dept = nullptr;
    grid::BandedColumn* staff = nullptr;
    grid::BandedColumn* amount = nullptr;
    grid::BandedColumn* qty = nullptr;

    SalesView()
    {
        // The layout tests find this view's stored entries under this name, as in tvSales/Version.
        view.setObjectName(QStringLiteral("tvSales"));
        openSales(data);
        grid::GridBand* sales = view.addBand();
        sales->setCaption(QStringLiteral("销售"));
        grid::GridBand* figures = view.addBand();
        figures->setCaption(QStringLiteral("金额"));
        figures->setParentBand(0);
        grid::GridBand* who = view.addBand();
        who->setCaption(QStringLiteral("人员"));
        who->setFixed(grid::GridBand::fkLeft);
        // The last argument is the band's index in the order added. Display order differs from
        // creation order: the fixed band's columns come first, then Qty, then Amount from the
        // nested band.
        dept = column(QStringLiteral("Dept"), QStringLiteral("部门"), 2);
        staff = column(QStringLiteral("Staff"), QStringLiteral("姓名"), 2);
        amount = column(QStringLiteral("Amount"), QStringLiteral("金额"), 1);
        qty = column(QStringLiteral("Qty"), QStringLiteral("数量"), 0);
        view.setDataSet(&data);
    }

    grid::BandedColumn* column(const QString& field, const QString& caption, int band)
    {
        grid::BandedColumn* c = view.createColumn();
        c->setObjectName(QStringLiteral("col") + field);
        c->setFieldName(field);
        c->setCaption(caption);
        c->setBand(band);
        return c;
    }

    // Walks the view's rows, not the data set's records, so sorting and filters show in the list
    // and group rows take entries too.
    QStringList columnTexts(const grid::BandedColumn* c) const
    {
        QStringList texts;
        for (int row = 0; row < view.rowCount(); ++row)
            texts.append(view.displayText(row, c));
        return texts;
    }
};

} // namespace gridtest
