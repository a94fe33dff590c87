#pragma once

class QHeaderView;

namespace grid {

class BandedTableView;

// The part of a grid that stays in place while its rows scroll sideways: the leading
// display columns of the bands fixed at the left, laid side by side from the left edge
// of the rows. A grid keeps them in place only while some columns are left to scroll.
int fixedPartColumns(const BandedTableView* view);
// The width the fixed part covers, from the sections of a header over all the columns.
int fixedPartWidth(const BandedTableView* view, const QHeaderView* header);

} // namespace grid
