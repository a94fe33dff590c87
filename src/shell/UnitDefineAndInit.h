#pragma once

// The common look of the settings forms' data-aware grids: flat, without grid lines,
// large rows for a finger, centred texts in the CJK font; and title-click sorting of
// the rows a grid already holds.

class TDBGridEh;

// Flat look, whole-row selection, 30-pixel titles (several lines when useMultiTitle),
// every column centred, the fixed and footer areas light grey, dark grey texts in
// "宋体" (or the installed CJK font), the vertical scroll bar always shown. Font sizes
// and the row height stay as they are.
void StyleGridBase(TDBGridEh* grid, bool useMultiTitle);

// StyleGridBase with the sizes of the settings forms: rows 35 pixels high, even rows
// a shade darker, data font 9 points, title and footer fonts 11 points.
void StyleGrid(TDBGridEh* grid, bool useMultiTitle);

// A click on a column title sorts the grid's rows locally (no query), a second click
// reverses them; with Ctrl held the column is added as a further sort key. Columns
// added later are sortable too.
void SetGridSortable(TDBGridEh* grid);
