#pragma once

// The whole trace as one list for printing and export: every part of the trace in the
// order of the window (the checkout, its commission with the checks of its figures,
// goods lines, calculation items, performance items, corrections, approval and
// upload), one line per row with the part, the item, what it says, and its amount of
// money or its item value.

#include "reports/TraceSections.h"

namespace db {
class DataSet;
} // namespace db

namespace reports {

// The columns of the list: 部分, 项目, 说明, 金额, 值（4位小数）.
const TraceSectionLayout& TraceSheetLayout();

// Fills `sheet` with the lines of the trace.
void FillTraceSheet(const CommissionTrace& trace, db::DataSet& sheet);

} // namespace reports
