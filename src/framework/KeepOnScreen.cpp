/*
 * Fits a window, its frame included, into the work area by cutting the size first and then
 * clamping the position. Scoped areas form a stack linked through m_outer, so they must end in
 * reverse order of their creation.
 */
#include "framework/KeepOnScreen.h"

#include <QScreen>
#include <QWidget>

namespace framework {

namespace {

const ScopedWorkArea* innermostWorkArea = nullptr;

} // namespace

ScopedWorkArea::ScopedWorkArea(const QRect& area) : m_outer(innermostWorkArea), m_area(area)
{
    innermostWorkArea = this;
}

ScopedWorkArea::~ScopedWorkArea()
{
    innermostWorkArea = m_outer;
}

QRect WorkArea(const QWidget& form)
{
    if (innermostWorkArea != nullptr)
        return innermostWorkArea->m_area;
    const QScreen* screen = form.screen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void KeepOnScreen(QWidget& form)
{
    const QRect area = WorkArea(form);
    if (area.isEmpty())
        return;
    const QRect frame = form.frameGeometry();
    const QSize decoration = frame.size() - form.size();
    const QSize size = form.size().boundedTo(area.size() - decoration);
    if (size != form.size())
        form.resize(size);
    const QSize outer = form.frameGeometry().size();
    // The + 1 is there because QRect::right() is left + width - 1: in an area from 0 to 1365, a
    // frame 400 wide at 1200 moves to 966.
    const int left = qMax(area.left(), qMin(frame.left(), area.right() + 1 - outer.width()));
    const int top = qMax(area.top(), qMin(frame.top(), area.bottom() + 1 - outer.height()));
    if (QPoint(left, top) != frame.topLeft())
        form.move(left, top);
}

void SizeOnScreen(QWidget& form, const QSize& size)
{
    form.resize(size);
    KeepOnScreen(form);
    // Bounded by the size just fitted, since a larger minimum would make Qt enlarge the form
    // again.
    form.setMinimumSize(form.minimumSizeHint().boundedTo(form.size()));
}

} // namespace framework
