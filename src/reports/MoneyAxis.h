#pragma once

// A value axis of the commission chart whose tick labels are money as the report grids
// write it ("1,234,567.89"). Qt's value axis formats its labels with a printf pattern,
// which has no thousands grouping; this axis labels each tick itself, through the grid's
// number format.

#include <QCategoryAxis>
#include <QList>

namespace reports {

class MoneyAxis : public QCategoryAxis
{
    Q_OBJECT

public:
    explicit MoneyAxis(const QString& title, QObject* parent = nullptr);

    // From 0 to a round amount at or above the largest value, with round ticks, each
    // labelled with its amount.
    void fit(const QList<double>& values);
};

} // namespace reports
