#pragma once

// Row numbers in the indicator column of the report grids: every banded view of a form
// gets DrawIndicatorCell as its custom-draw-indicator-cell event when the form is shown.

class QPainter;

namespace grid {
class BandedTableView;
struct IndicatorCellInfo;
} // namespace grid

class TCxGridLineDisplay
{
public:
    TCxGridLineDisplay() = delete;

    // The corner cell shows "*"; each row's cell shows its display position from 1, bold
    // when the row's record is selected. Other cells keep the grid's own drawing.
    static void DrawIndicatorCell(grid::BandedTableView* Sender, QPainter* ACanvas,
                                  grid::IndicatorCellInfo& AViewInfo, bool& ADone);
};
