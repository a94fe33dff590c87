/*
 * Counts the leading display columns a grid holds in place and adds up their width from the
 * header's sections.
 */
#include "platform/grid/FixedPart.h"

#include "platform/grid/BandedTableView.h"

#include <QHeaderView>

namespace grid {

int fixedPartColumns(const BandedTableView* view)
{
    if (!view)
        return 0;
    const int fixed = view->fixedColumnCount();
    // With 3 fixed columns out of 3 visible nothing is left to scroll, so the count is 0.
    return fixed < int(view->visibleColumns().size()) ? fixed : 0;
}

int fixedPartWidth(const BandedTableView* view, const QHeaderView* header)
{
    int width = 0;
    for (int i = 0; i < fixedPartColumns(view); ++i)
        width += header->sectionSize(i);
    return width;
}

} // namespace grid
