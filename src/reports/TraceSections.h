#pragma once

// The grids of the commission trace: one per result set of the trace, each with its
// Chinese band caption and column captions; money in the reports' format (two decimals),
// values the computation keeps to four places with four, the band's caption saying so.

#include "reports/CommissionTrace.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace grid {
class BandedTableView;
} // namespace grid

namespace reports {

// How a column shows its field: Money with two decimals, Value (an item value) with the
// four the computation keeps, Quantity as few as it has.
enum class TraceColumnKind { Text, Centre, Money, Value, Quantity };

struct TraceColumn
{
    QString field;
    QString caption;
    int width;
    TraceColumnKind kind;
    bool summed = false; // a footer sum under the column
};

struct TraceSectionLayout
{
    CommissionTrace::Section section;
    QString name;    // component names: "cxgrd" + name, "cxgrdTableView" + name
    QString caption; // the band over the columns
    QList<TraceColumn> columns;
};

// The sections shown below the checkout, in order: goods lines, calculation items,
// performance items, corrections, approval and upload.
const QList<TraceSectionLayout>& TraceSectionLayouts();

// One band with the section's caption and its columns, named "cxgcol" + the section's
// name + the field; read-only, with the footer when a column is summed.
void BuildTraceColumns(grid::BandedTableView* view, const TraceSectionLayout& layout);

// The display format of a column kind; empty for texts.
QString TraceNumberFormat(TraceColumnKind kind);

// A value of the trace as text: decimals in `numberFormat` (as they stand when it is
// empty), times to the second, dates as yyyy-MM-dd.
QString TraceText(const QVariant& value, const QString& numberFormat = QString());

} // namespace reports
