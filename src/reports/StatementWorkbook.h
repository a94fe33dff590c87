#pragma once

// The commission statements as an .xlsx workbook: one sheet per statement, named after its
// manager, laid out as the printout (the opening, the checkouts with a column of their
// corrections, the day subtotals, the totals, the settlement and the signature lines),
// money as numbers in the reports' format, printing on A4 portrait fitted to the width with
// the table's header on every page.

#include "platform/print/PrintPreview.h"
#include "reports/CommissionStatement.h"

namespace reports {

// `progress` is told the checkouts written so far and their count after each sheet; a
// workbook is always written whole, so its answer is not read. Throws std::runtime_error
// when the file cannot be written.
void WriteStatementsXlsx(const QList<CommissionStatement>& statements, const QString& fileName,
                         const print::PageProgress& progress = {});

// The name of a statement's sheet: the manager's name and id, without the characters a
// sheet name may not hold, at most 31 characters.
QString StatementSheetName(const CommissionStatement& statement);

} // namespace reports
