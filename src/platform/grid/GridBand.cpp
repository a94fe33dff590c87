/*
 * Stores the settings of one band and emits changed() once a setter has stored a different value.
 */
#include "platform/grid/GridBand.h"

namespace grid {

namespace {
// Returns true only if the value differed, so setting width 100 on a band already 100 wide emits
// nothing.
template <typename T> bool update(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}
} // namespace

void GridBand::setCaption(const QString& caption)
{
    if (update(m_caption, caption))
        emit changed();
}

void GridBand::setWidth(int width)
{
    if (update(m_width, width))
        emit changed();
}

void GridBand::setVisible(bool visible)
{
    if (update(m_visible, visible))
        emit changed();
}

void GridBand::setParentBand(int position)
{
    if (update(m_parentBand, position))
        emit changed();
}

void GridBand::setFixed(FixedKind kind)
{
    if (update(m_fixed, kind))
        emit changed();
}

} // namespace grid
