/*
 * Builds an axis whose categories are its ticks: fit() lets Qt choose a round range and tick
 * count, then gives each tick its money text.
 */
#include "reports/MoneyAxis.h"

#include "platform/db/Decimal.h"
#include "platform/grid/DisplayFormat.h"
#include "reports/MoneyFormat.h"

#include <algorithm>

namespace reports {

MoneyAxis::MoneyAxis(const QString& title, QObject* parent) : QCategoryAxis(parent)
{
    setTitleText(title);
    setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
}

void MoneyAxis::fit(const QList<double>& values)
{
    double largest = 0;
    for (double value : values)
        largest = std::max(largest, value);
    // At least up to 1.00, so that no two ticks round to the same cent.
    setRange(0, std::max(largest, 1.0));
    applyNiceNumbers();

    // Labels of an earlier fit go first, as a category axis ignores a label it already has.
    for (const QString& label : categoriesLabels())
        remove(label);
    setStartValue(min());
    const grid::NumberFormat money(moneyFormat());
    // 0 to 100 with six ticks makes five steps of 20.
    const int steps = std::max(tickCount() - 1, 1);
    const double step = (max() - min()) / steps;
    for (int i = 0; i <= steps; ++i) {
        const double tick = min() + step * i;
        append(money.format(db::Decimal::fromDouble(tick)), tick);
    }
}

} // namespace reports
