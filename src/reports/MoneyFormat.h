#pragma once

// The money format of the module's reports: thousands grouped, always two decimals
// ("1,234,567.89"), as the report grids write their totals.

#include <QString>

namespace reports {

inline QString moneyFormat()
{
    return QStringLiteral("###,###0.00");
}

} // namespace reports
