#pragma once

// Keeping a form on its screen's work area: the screen less the task bar, or the area a
// ScopedWorkArea sets.

#include <QRect>

class QWidget;

namespace framework {

// The part of the screen a form may cover: the available geometry of the form's
// screen, or the area of the innermost ScopedWorkArea alive. Empty when the form has
// no screen.
QRect WorkArea(const QWidget& form);

// While it lives, every form is laid out for `area` as if that were its screen's work
// area: for tests of a screen size the platform does not have, and for pictures of one.
class ScopedWorkArea
{
public:
    explicit ScopedWorkArea(const QRect& area);
    ~ScopedWorkArea();
    ScopedWorkArea(const ScopedWorkArea&) = delete;
    ScopedWorkArea& operator=(const ScopedWorkArea&) = delete;

private:
    const ScopedWorkArea* m_outer;
    QRect m_area;

    friend QRect WorkArea(const QWidget& form);
};

// A form larger than its work area (a 1366 by 768 screen, say) is made as large as that
// area and moved onto it, so that its close box and its right-hand controls are on the
// screen; its grids scroll for the rest. A form that fits keeps its size and position.
void KeepOnScreen(QWidget& form);

// A form of `size`, kept on its work area (KeepOnScreen), which a user cannot make smaller
// by hand than its controls need whole (its minimumSizeHint), unless its work area is
// smaller still: the part of its grids that does not fit scrolls.
void SizeOnScreen(QWidget& form, const QSize& size);

} // namespace framework
