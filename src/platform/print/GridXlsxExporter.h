#pragma once

#include "platform/print/PageSetup.h"

#include <QString>
#include <functional>

namespace grid {
class BandedTableView;
}

namespace print {

// Writes a banded view as the user sees it into an .xlsx workbook: the title and an extra
// line above, band headers merged over their columns, column headers, the rows with typed
// cells (numbers as numbers in the column's format, dates as dates; a text that is a
// number, such as a rate "5.00" or "4.62(混合)", as that number in a format of its places
// that shows its note), group rows and group footers, and the footer summaries. Rows
// stream through libxlsxwriter's constant-memory mode, so the export holds no more than
// one row in memory; the sheet then stores each number in its shortest text (an amount as
// the amount). The sheet prints as the report does: the paper, orientation and margins of
// its page setup, fitted to the page width, with the title and header rows on every page.
class GridXlsxExporter
{
public:
    // Told the rows written so far and the total; returning false cancels the export.
    using Progress = std::function<bool(int done, int total)>;

    // True when the file was written; false when the progress callback cancelled it (no
    // file is left then). Throws std::runtime_error when the file cannot be written.
    static bool write(grid::BandedTableView& view, const QString& fileName, const QString& title,
                      const QString& extraLine, const Progress& progress = {},
                      const PageSetup& page = PageSetup());

    // How many rows pass between two progress calls.
    static constexpr int progressStep = 2000;
};

} // namespace print
