#pragma once

#include <QColor>
#include <QFlags>
#include <QRect>
#include <QString>

class QPainter;

namespace grid {

// Paints header-like cells (column and band headers, indicator cells, footers) in the
// grid's look and feel. A view holds one; a replacement may be installed to change
// the look (or, in tests, to see what is painted).
class HeaderPainter
{
public:
    enum Border { LeftBorder = 1, TopBorder = 2, RightBorder = 4, BottomBorder = 8 };
    Q_DECLARE_FLAGS(Borders, Border)
    static constexpr Borders allBorders()
    {
        return Borders(LeftBorder | TopBorder | RightBorder | BottomBorder);
    }

    enum class State { Normal, Hot, Pressed };

    struct Cell
    {
        QRect bounds;
        QRect textArea;
        QString text;
        Qt::Alignment alignment = Qt::AlignCenter;
        bool multiLine = false;
        bool endEllipsis = false;
        Borders borders = allBorders();
        State state = State::Normal;
        QColor textColor;
        QColor background;
    };

    virtual ~HeaderPainter() = default;
    // Draws with the painter's current font.
    virtual void drawHeader(QPainter* painter, const Cell& cell);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(HeaderPainter::Borders)

} // namespace grid
