/*
 * Lays out items in lines without splitting a group. Each entry carries the index of its group,
 * and groups() measures the runs of equal indexes afresh on each call. arrange() breaks them into
 * lines and serves both heightForWidth(), which only measures, and setGeometry(), which also
 * places the items.
 */
#include "platform/widgets/WrappingRow.h"

#include <QWidget>
#include <algorithm>

namespace widgets {

namespace {

constexpr int defaultSpacing = 6;

} // namespace

WrappingRow::WrappingRow(QWidget* parent) : QLayout(parent)
{
    // The first group exists from the start, so last() is valid and items can be added without
    // beginGroup().
    m_groupGaps.append(-1);
}

WrappingRow::~WrappingRow()
{
    // The layout owns its items; takeAt() hands each one over to be deleted here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrappingRow::beginGroup(int gap)
{
    // A new group opens only if the current one has received items. Otherwise just its gap is
    // replaced, so repeated calls leave no empty groups.
    if (!m_entries.isEmpty() && m_entries.last().group == m_groupGaps.size() - 1)
        m_groupGaps.append(gap);
    else
        m_groupGaps.last() = gap;
}

void WrappingRow::addItem(QLayoutItem* item)
{
    m_entries.append({item, int(m_groupGaps.size()) - 1});
    invalidate();
}

int WrappingRow::count() const
{
    return int(m_entries.size());
}

QLayoutItem* WrappingRow::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem* WrappingRow::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    QLayoutItem* item = m_entries.takeAt(index).item;
    invalidate();
    return item;
}

QSize WrappingRow::itemSize(const QLayoutItem* item)
{
    return item->sizeHint().expandedTo(item->minimumSize());
}

// Group indexes do not decrease along m_entries, so each group is one unbroken run. Items 40 and
// 60 wide with a spacing of 6 make a group 106 wide.
QList<WrappingRow::Group> WrappingRow::groups() const
{
    const int space = spacing() >= 0 ? spacing() : defaultSpacing;
    QList<Group> found;
    for (int index = 0; index < m_entries.size(); ++index) {
        const Entry& entry = m_entries.at(index);
        if (found.isEmpty() || entry.group != m_entries.at(found.last().first).group) {
            const int gap = m_groupGaps.value(entry.group, -1);
            found.append({index, index - 1, gap >= 0 ? gap : space, 0, 0});
        }
        Group& group = found.last();
        group.last = index;
        if (entry.item->isEmpty())
            continue;
        const QSize size = itemSize(entry.item);
        group.width += (group.width > 0 ? space : 0) + size.width();
        group.height = std::max(group.height, size.height());
    }
    // A group whose items are all empty, such as hidden widgets, has width 0 and is dropped
    // together with its gap.
    found.removeIf([](const Group& group) { return group.width == 0; });
    return found;
}

int WrappingRow::arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int space = spacing() >= 0 ? spacing() : defaultSpacing;
    const QList<Group> all = groups();
    // Lines of groups: [first, last] indexes into `all`.
    QList<QPair<int, int>> lines;
    int x = 0;
    for (int g = 0; g < all.size(); ++g) {
        // With 200 available and gaps of 6, groups of 100 and 80 share a line (186); a third of 90
        // would need 282 and starts the next. A group wider than the area still gets its own line.
        const bool fits = !lines.isEmpty() && x + all[g].gap + all[g].width <= area.width();
        if (fits) {
            x += all[g].gap + all[g].width;
            lines.last().second = g;
        } else {
            lines.append({g, g});
            x = all[g].width;
        }
    }
    int y = area.top();
    for (int line = 0; line < lines.size(); ++line) {
        const auto [first, last] = lines[line];
        int height = 0;
        for (int g = first; g <= last; ++g)
            height = std::max(height, all[g].height);
        if (place) {
            int left = area.left();
            for (int g = first; g <= last; ++g) {
                if (g > first)
                    left += all[g].gap;
                for (int index = all[g].first; index <= all[g].last; ++index) {
                    QLayoutItem* item = m_entries.at(index).item;
                    if (item->isEmpty())
                        continue;
                    const QSize size = itemSize(item);
                    item->setGeometry(QRect(QPoint(left, y + (height - size.height()) / 2), size));
                    left += size.width() + space;
                }
                // Takes back the spacing added after the last item, so that only the next group's
                // gap separates the two.
                left -= space;
            }
        }
        // Spacing goes between lines but not after the last: heights of 24 and 20 with a spacing
        // of 6 make 50.
        y += height + (line + 1 < lines.size() ? space : 0);
    }
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

int WrappingRow::heightForWidth(int width) const
{
    // Only the width affects the result, so the rectangle can have no height.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrappingRow::sizeHint() const
{
    const QMargins margins = contentsMargins();
    int width = 0;
    int height = 0;
    for (const Group& group : groups()) {
        // The first group's gap is left out, as it is at the start of a line in arrange().
        width += (width > 0 ? group.gap : 0) + group.width;
        height = std::max(height, group.height);
    }
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize WrappingRow::minimumSize() const
{
    const QMargins margins = contentsMargins();
    int width = 0;
    int height = 0;
    for (const Group& group : groups()) {
        width = std::max(width, group.width);
        height = std::max(height, group.height);
    }
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrappingRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

} // namespace widgets
