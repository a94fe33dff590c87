#pragma once

// Whole texts of grid cells too narrow for them: a long formula stays readable in a
// column of a usual width.

class TcxGrid;

namespace framework {

// From now on, the pointer resting on a cell of `grid` whose text its column cuts shows
// the whole text in a tooltip, wrapped to lines of a readable width.
void ShowCutCellTextsInToolTips(TcxGrid* grid);

} // namespace framework
