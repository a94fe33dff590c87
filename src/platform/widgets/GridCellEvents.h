#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace widgets {

struct GridColumn;

// Arguments of the grid's cell-parameters event (OnGetCellParams): asked for every
// data cell before it is drawn. The handler may change the colours, the font, the
// text and the image index (into the column's image list; -1 for none).
struct CellParams
{
    int row = -1;    // row of the data set
    int column = -1; // index of the grid column
    const GridColumn* columnDef = nullptr;
    QColor background;
    QColor foreground;
    QFont font;
    QString text;
    int imageIndex = -1;
};

// Arguments of the grid's cell-drawing event (OnDrawColumnCell): asked for every data
// cell after its parameters. `selected` and `focused` give the cell's state (the
// focused cell is the current row's cell in whole-row selection). The handler
// changes the colours or font and leaves the drawing to the grid (the default
// drawing), or paints the cell itself with `painter` inside `rect` and sets
// `handled`.
struct CellDrawArgs
{
    QPainter* painter = nullptr;
    QRect rect;
    int row = -1;
    int column = -1;
    const GridColumn* columnDef = nullptr;
    bool selected = false;
    bool focused = false;
    QColor background;
    QColor foreground;
    QFont font;
    bool handled = false;
};

} // namespace widgets
