#pragma once

// The chart beside the commission summary: one group of bars per sales manager, the
// performance amount and the real commission of the queried range. It is drawn from
// the rows the report grid holds, in the grid's order and under its filters, and
// follows every change of them; it never queries the database itself.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QScrollArea;

namespace grid {
class BandedColumn;
class BandedTableView;
} // namespace grid

namespace reports {

class MoneyAxis;

class CommissionChart : public QWidget
{
    Q_OBJECT

public:
    explicit CommissionChart(grid::BandedTableView* view, QWidget* parent = nullptr);

    // What the bars show, one entry per manager row of the grid, in its order.
    QStringList categories() const { return m_categories; }
    QList<double> performanceValues() const;
    QList<double> commissionValues() const;
    // False for a manager without a commission rate: no commission bar.
    bool hasCommission(int index) const { return m_hasRate.value(index); }
    // The tooltip of a manager's bars: the amounts as the grid writes them, and a note
    // where the manager has no rate.
    QString toolTipOf(int index) const { return m_toolTips.value(index); }

    // The whole chart at its own size, also where the panel shows a part of it, for
    // the picture export and the printout.
    QImage image() const;

    // Reads the grid's rows again; runs by itself on every change of them.
    void refresh();

private:
    grid::BandedColumn* columnOf(const QString& fieldName) const;
    void showToolTip(bool hovering, int index);
    void fitToLabels();

    grid::BandedTableView* m_view;
    QChart* m_chart;
    QChartView* m_chartView;
    QScrollArea* m_scroll;
    QBarSeries* m_performanceSeries;
    QBarSeries* m_commissionSeries;
    QBarSet* m_performance;
    QBarSet* m_commission;
    QBarSet* m_performancePlace; // empty sets that keep each bar in its own place
    QBarSet* m_commissionPlace;
    QBarCategoryAxis* m_managerAxis;
    MoneyAxis* m_performanceAxis;
    MoneyAxis* m_commissionAxis;
    QStringList m_categories;
    QList<QStringList> m_labelLines; // each manager's label, line by line
    QList<bool> m_hasRate;
    QStringList m_toolTips;
};

} // namespace reports
