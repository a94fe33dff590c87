/*
 * Gives a data-aware grid the look and the title sorting of the settings forms. StyleGrid builds
 * on StyleGridBase and then changes sizes and the even-row colour, reading the fonts back from the
 * grid so that the family and weight set by applyFonts survive. SetGridSortable works
 * independently of both. The functions keep no state of their own; the result lives in the grid
 * passed in, which must not be null.
 */
#include "shell/UnitDefineAndInit.h"

#include "platform/widgets/Fonts.h"
#include "platform/widgets/TDBGridEh.h"

namespace {

const QColor fixedAreaColor(244, 244, 244);
const QColor footerAreaColor(244, 244, 244);
const QColor evenRowColor(249, 249, 249);
const QColor textColor(51, 51, 51);

// `font` in "宋体", falling back to the installed CJK font at the same size.
QFont songTi(QFont font, bool bold)
{
    font.setFamilies({QStringLiteral("宋体"), QString::fromLatin1(widgets::cjkFallbackFamily)});
    font.setBold(bold);
    return font;
}

QFont withPointSize(QFont font, int points)
{
    font.setPointSize(points);
    return font;
}

void centreColumns(TDBGridEh* grid)
{
    // Reaches the columns that exist at this moment, so the grid needs its columns before it is
    // styled.
    for (int column = 0; column < grid->columnCount(); ++column) {
        grid->setColumnTitleAlignment(column, Qt::AlignCenter);
        grid->setColumnAlignment(column, Qt::AlignCenter);
    }
}

void applyFonts(TDBGridEh* grid)
{
    grid->setFont(songTi(grid->font(), false));
    grid->setDataTextColor(textColor);
    grid->setTitleFont(songTi(grid->titleFont(), true));
    grid->setTitleTextColor(textColor);
    // The grid keeps a footer font but no footer text colour.
    grid->setFooterFont(songTi(grid->footerFont(), false));
}

} // namespace

void StyleGridBase(TDBGridEh* grid, bool useMultiTitle)
{
    grid->setFlat(true);
    grid->setColumnLinesVisible(false);
    grid->setRowLinesVisible(false);
    grid->setRowSelect(true);
    grid->setTitleHeight(30);
    grid->setMultiTitle(useMultiTitle);
    centreColumns(grid);
    grid->setFixedColor(fixedAreaColor);
    grid->setFooterColor(footerAreaColor);
    applyFonts(grid);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void StyleGrid(TDBGridEh* grid, bool useMultiTitle)
{
    StyleGridBase(grid, useMultiTitle);
    grid->setEvenRowColor(evenRowColor);
    // These lines have to follow StyleGridBase: they copy the fonts it has set and replace the
    // point size.
    grid->setFont(withPointSize(grid->font(), 9));
    grid->setTitleFont(withPointSize(grid->titleFont(), 11));
    grid->setFooterFont(withPointSize(grid->footerFont(), 11));
    grid->setRowHeight(35);
}

void SetGridSortable(TDBGridEh* grid)
{
    grid->setTitleSorting(true);
    grid->setMultiColumnSorting(true);
    grid->setDefaultTitleButton(true);
}
