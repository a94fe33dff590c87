#pragma once

class QDate;

namespace db {
class Connection;
}

namespace framework {

// Computes the commission of the business days first..last on its own, outside a report's
// transaction (the procedure commits the days as it computes them, a few at a time), so
// that workstations asking overlapping ranges share the days instead of waiting for each
// other's reports. Its answer codes are the report procedure's own, which the report call
// that follows gives again. Throws db::Error.
void ComputeReportDays(db::Connection* connection, const QDate& first, const QDate& last);

} // namespace framework
