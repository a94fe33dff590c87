#pragma once

// The money of the module's reports: the format ("1,234,567.89": thousands grouped,
// always two decimals, as the report grids write their totals) and a value of a data
// set as an exact decimal.

#include "platform/db/Decimal.h"

#include <QString>
#include <QVariant>

namespace reports {

inline QString moneyFormat()
{
    return QStringLiteral("###,###0.00");
}

// 0 when the value is null or no number.
inline db::Decimal moneyValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        return value.value<db::Decimal>();
    return db::Decimal::parse(value.toString().trimmed()).value_or(db::Decimal());
}

} // namespace reports
