#pragma once

// Whether a widget is shown whole: it lies inside each of its parents up to `top`, so
// that none of them cuts any of it.

#include <QPoint>
#include <QRect>
#include <QWidget>

namespace testsupport {

inline bool wholeInside(const QWidget& widget, const QWidget& top)
{
    for (const QWidget* parent = widget.parentWidget(); parent != nullptr;
         parent = parent->parentWidget()) {
        if (!parent->rect().contains(QRect(widget.mapTo(parent, QPoint(0, 0)), widget.size())))
            return false;
        if (parent == &top)
            return true;
    }
    return false;
}

} // namespace testsupport
