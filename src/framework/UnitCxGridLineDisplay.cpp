/*
 * Paints cells of a grid's indicator column by filling in one header cell and giving it to the
 * grid's own look-and-feel painter, with colours from the application palette.
 */
#include "framework/UnitCxGridLineDisplay.h"

#include "platform/grid/BandedTableView.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

void TCxGridLineDisplay::DrawIndicatorCell(grid::BandedTableView* Sender, QPainter* ACanvas,
                                           grid::IndicatorCellInfo& AViewInfo, bool& ADone)
{
    const QPalette palette = QApplication::palette();
    grid::HeaderPainter::Cell cell;
    cell.background = palette.color(QPalette::Button);
    cell.textColor = palette.color(QPalette::WindowText);
    cell.alignment = Qt::AlignCenter;
    cell.multiLine = false;
    cell.endEllipsis = false;
    cell.state = grid::HeaderPainter::State::Normal;
    switch (AViewInfo.kind) {
    case grid::IndicatorCellInfo::Kind::Header:
        cell.bounds = AViewInfo.bounds;
        // The text area is one pixel smaller on each side: a 20 by 16 cell leaves 18 by 14.
        cell.textArea = AViewInfo.bounds.adjusted(1, 1, -1, -1);
        cell.text = QStringLiteral("*");
        cell.borders = grid::HeaderPainter::allBorders();
        break;
    case grid::IndicatorCellInfo::Kind::Row: {
        QFont font = ACanvas->font();
        // Set both ways, so that bold left on the canvas by a selected row does not carry over.
        font.setBold(AViewInfo.recordSelected);
        ACanvas->setFont(font);
        cell.bounds = AViewInfo.contentBounds;
        cell.textArea = AViewInfo.contentBounds.adjusted(1, 1, -1, -1);
        // rowIndex counts from 0: index 4 shows as 5.
        cell.text = QString::number(AViewInfo.rowIndex + 1);
        // No top border: the bottom border of the cell above separates the rows.
        cell.borders = grid::HeaderPainter::Borders(grid::HeaderPainter::LeftBorder |
                                                    grid::HeaderPainter::RightBorder |
                                                    grid::HeaderPainter::BottomBorder);
        break;
    }
    }
    Sender->lookAndFeelPainter()->drawHeader(ACanvas, cell);
    ADone = true;
}
