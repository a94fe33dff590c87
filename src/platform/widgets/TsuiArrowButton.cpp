/*
 * Draws a push button whose face comes from the base class and whose content is one or two
 * triangles. The setters store the direction and the doubling and schedule a repaint; paintEvent()
 * reads both, works out the size of the arrows and has arrowPath() build each triangle.
 */
#include "platform/widgets/TsuiArrowButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

TsuiArrowButton::TsuiArrowButton(Qt::ArrowType arrow, QWidget* parent)
    : widgets::PermissionButton(parent), m_arrow(arrow)
{
    applySkin();
}

void TsuiArrowButton::setArrow(Qt::ArrowType arrow)
{
    m_arrow = arrow;
    update();
}

void TsuiArrowButton::setDoubleArrow(bool doubled)
{
    m_double = doubled;
    update();
}

QSize TsuiArrowButton::sizeHint() const
{
    return QSize(24, 24);
}

namespace {

// A filled triangle pointing `arrow` inside `box`.
QPainterPath arrowPath(const QRectF& box, Qt::ArrowType arrow)
{
    QPainterPath path;
    switch (arrow) {
    case Qt::LeftArrow:
        path.moveTo(box.right(), box.top());
        path.lineTo(box.left(), box.center().y());
        path.lineTo(box.right(), box.bottom());
        break;
    case Qt::UpArrow:
        path.moveTo(box.left(), box.bottom());
        path.lineTo(box.center().x(), box.top());
        path.lineTo(box.right(), box.bottom());
        break;
    case Qt::DownArrow:
        path.moveTo(box.left(), box.top());
        path.lineTo(box.center().x(), box.bottom());
        path.lineTo(box.right(), box.top());
        break;
    // Qt::RightArrow is handled here. Qt::NoArrow does not get this far, because paintEvent()
    // returns before it builds a path.
    default:
        path.moveTo(box.left(), box.top());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.left(), box.bottom());
        break;
    }
    path.closeSubpath();
    return path;
}

} // namespace

void TsuiArrowButton::paintEvent(QPaintEvent* event)
{
    const QString caption = text();
    setText(QString());
    widgets::PermissionButton::paintEvent(event);
    setText(caption);
    if (m_arrow == Qt::NoArrow)
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // An enabled button uses the Active colours even when its window is not the active one.
    painter.setBrush(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // In a 24 by 24 button side is 9.6, so a left or right arrow is 5.76 wide and 9.6 high, and a
    // pair is 11.52 wide. Up and down arrows swap the two measures and are stacked vertically.
    const qreal side = qMin(width(), height()) * 0.4;
    const bool horizontal = m_arrow == Qt::LeftArrow || m_arrow == Qt::RightArrow;
    const int count = m_double ? 2 : 1;
    const QSizeF one(horizontal ? side * 0.6 : side, horizontal ? side : side * 0.6);
    const QSizeF all(horizontal ? one.width() * count : one.width(),
                     horizontal ? one.height() : one.height() * count);
    QPointF origin(rect().center().x() - all.width() / 2, rect().center().y() - all.height() / 2);
    for (int i = 0; i < count; ++i) {
        painter.drawPath(arrowPath(QRectF(origin, one), m_arrow));
        if (horizontal)
            origin.rx() += one.width();
        else
            origin.ry() += one.height();
    }
}
