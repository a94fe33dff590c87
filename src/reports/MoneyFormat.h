#pragma once

// The money of the module's reports: the format ("1,234,567.89": thousands grouped,
// always two decimals, as the report grids write their totals), an amount as that text,
// and a value of a data set as an exact decimal.

#include "platform/db/Decimal.h"
#include "platform/grid/DisplayFormat.h"

#include <QString>
#include <QVariant>

namespace reports {

inline QString moneyFormat()
{
    return QStringLiteral("###,###0.00");
}

// An amount in that format.
inline QString moneyText(const db::Decimal& value)
{
    return grid::NumberFormat(moneyFormat()).format(value);
}

// 0 when the value is null or no number.
inline db::Decimal moneyValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        return value.value<db::Decimal>();
    return db::Decimal::parse(value.toString().trimmed()).value_or(db::Decimal());
}

} // namespace reports
