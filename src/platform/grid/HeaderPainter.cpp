/*
 * Paints one header-like cell in layers: background, the requested border lines, then the text.
 * Colours the cell leaves invalid come from the application's palette, and the painter's state is
 * restored at the end.
 */
#include "platform/grid/HeaderPainter.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace grid {

void HeaderPainter::drawHeader(QPainter* painter, const Cell& cell)
{
    const QPalette palette = QApplication::palette();
    QColor background =
        cell.background.isValid() ? cell.background : palette.color(QPalette::Button);
    // The factors are percentages, so a hot cell is 6% brighter; they apply to a cell's own
    // background too.
    if (cell.state == State::Hot)
        background = background.lighter(106);
    else if (cell.state == State::Pressed)
        background = background.darker(110);
    painter->save();
    painter->fillRect(cell.bounds, background);
    painter->setPen(palette.color(QPalette::Mid));
    const QRect r = cell.bounds.adjusted(0, 0, -1, -1);
    if (cell.borders & LeftBorder)
        painter->drawLine(r.topLeft(), r.bottomLeft());
    if (cell.borders & TopBorder)
        painter->drawLine(r.topLeft(), r.topRight());
    if (cell.borders & RightBorder)
        painter->drawLine(r.topRight(), r.bottomRight());
    if (cell.borders & BottomBorder)
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->setPen(cell.textColor.isValid() ? cell.textColor
                                             : palette.color(QPalette::ButtonText));
    QString text = cell.text;
    // The text is measured with the painter's current font, so a caller must set that font
    // beforehand.
    if (cell.endEllipsis)
        text = painter->fontMetrics().elidedText(text, Qt::ElideRight, cell.textArea.width());
    // Single-line mode treats line breaks as spaces, while multi-line text wraps at the width of
    // textArea.
    const int flags =
        int(cell.alignment) | (cell.multiLine ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter->drawText(cell.textArea, flags, text);
    painter->restore();
}

} // namespace grid
