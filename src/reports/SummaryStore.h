#pragma once

// The summary report's call of the venue database: its report procedure, whose layout
// call (result type 0) and data call (1) the report base makes.

#include <QString>

namespace reports {

inline QString summaryProcedure()
{
    return QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionSum");
}

} // namespace reports
