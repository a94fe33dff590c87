#pragma once

#include <QString>

namespace print {

// Rewrites the numbers of a written .xlsx workbook's sheets in the shortest text that reads
// back as the same number (libxlsxwriter writes 66.43 as "66.43000000000001"), so that an
// amount is stored as the amount. Throws std::runtime_error when the file cannot be read or
// written.
void storeXlsxNumbersShortest(const QString& fileName);

} // namespace print
