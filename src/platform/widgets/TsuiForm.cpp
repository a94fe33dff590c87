/*
 * Builds and runs a window frame drawn in code around a client area. The constructor creates the
 * children, then watches the host widget through an event filter: a resize of the host leads to
 * relayout(), a new window title to refreshCaption(). Setters that change the geometry also go
 * through relayout(), which places the title bar parts and the client area, while paintEvent()
 * draws the gradient and the border from the same titleBarRect(). The mouse handlers share
 * m_dragging and m_dragOffset to move the window.
 */
#include "platform/widgets/TsuiForm.h"

#include "platform/widgets/Fonts.h"
#include "platform/widgets/TsuiPopupMenu.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int defaultTitleHeight = 26;
constexpr int titleButtonSize = 20;
constexpr int titleIconSize = 16;

// The icon shown when neither the form nor the application has one.
QPixmap fallbackApplicationIcon()
{
    QPixmap pixmap(titleIconSize, titleIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(242, 170, 40));
    painter.setPen(QPen(Qt::white, 1));
    // The half-pixel inset centres the 1-pixel pen on pixel middles, so the outline runs from 0 to
    // 16 and is not cut off at the edge.
    painter.drawRoundedRect(QRectF(0.5, 0.5, titleIconSize - 1, titleIconSize - 1), 3, 3);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(QPointF(4, 11), QPointF(8, 5));
    painter.drawLine(QPointF(8, 5), QPointF(12, 11));
    return pixmap;
}

// Draws a cross for the close button or a downward triangle for the control box. The 12 by 12
// pixmap matches the icon size set in makeTitleButton().
QIcon titleGlyph(bool cross, const QColor& color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2));
    if (cross) {
        painter.drawLine(QPointF(2, 2), QPointF(10, 10));
        painter.drawLine(QPointF(10, 2), QPointF(2, 10));
    } else {
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
    }
    return QIcon(pixmap);
}

QToolButton* makeTitleButton(QWidget* parent, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // A click on a title button leaves the keyboard focus in the control that has it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(titleButtonSize, titleButtonSize);
    button->setIconSize(QSize(12, 12));
    return button;
}

} // namespace

// The order matters: applySkin() and relayout() use the client area, labels and buttons without
// null checks, so these must exist first. The event filter goes in after them for the same reason,
// since it can call both relayout() and refreshCaption().
TsuiForm::TsuiForm(QWidget* form) : QWidget(form), m_form(form)
{
    m_captionFont = widgets::makeFont(QStringLiteral("宋体"), 12, true);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    buildTitleBar();
    if (m_form)
        m_form->installEventFilter(this);
    applySkin();
    refreshCaption();
    relayout();
}

void TsuiForm::buildTitleBar()
{
    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(titleIconSize, titleIconSize);
    m_captionLabel = new QLabel(this);
    // Presses on the caption fall through to the form, so the window can be dragged by its title
    // text.
    m_captionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_controlBox = makeTitleButton(this, QStringLiteral("controlBox"));
    m_closeButton = makeTitleButton(this, QStringLiteral("closeButton"));
    m_systemMenu = new TsuiPopupMenu(this);
    m_systemMenu->addItem(QStringLiteral("mntmClose"), QStringLiteral("关闭"));
    // window() is looked up at the time of the click, so the right window closes even if the form
    // was embedded elsewhere after construction.
    connect(m_systemMenu->itemByName(QStringLiteral("mntmClose")), &QAction::triggered, this,
            [this] { window()->close(); });
    connect(m_controlBox, &QToolButton::clicked, this, &TsuiForm::showSystemMenu);
    connect(m_closeButton, &QToolButton::clicked, this, [this] { window()->close(); });
    // A null icon selects the application icon or the drawn fallback, so the label is filled from
    // the start.
    setIcon(QIcon());
}

// Setting a caption, even an empty one, ends the following of the host's window title for good,
// because m_captionSet is not cleared again.
void TsuiForm::setCaption(const QString& caption)
{
    m_caption = caption;
    m_captionSet = true;
    refreshCaption();
}

QString TsuiForm::caption() const
{
    if (m_captionSet || !m_form)
        return m_caption;
    return m_form->windowTitle();
}

void TsuiForm::refreshCaption()
{
    m_captionLabel->setText(caption());
}

void TsuiForm::setTitleBarVisible(bool visible)
{
    m_titleBarVisible = visible;
    relayout();
}

// Returns 0 for a hidden bar. titleBarRect() is then empty, so the client area moves up to the
// border and no press can start a drag.
int TsuiForm::titleBarHeight() const
{
    return m_titleBarVisible
               ? activeTheme().metric(QStringLiteral("titleHeight"), defaultTitleHeight)
               : 0;
}

void TsuiForm::setBorderWidth(int width)
{
    m_borderWidth = qMax(0, width);
    relayout();
}

void TsuiForm::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

// The colour is kept in m_color as well, because applySkin() sets it again after replacing the
// client area's style sheet.
void TsuiForm::setColor(const QColor& color)
{
    m_color = color;
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, color);
    m_client->setPalette(palette);
    m_client->setAutoFillBackground(true);
    update();
}

void TsuiForm::setCaptionFont(const QFont& font)
{
    m_captionFont = font;
    m_captionLabel->setFont(font);
}

void TsuiForm::setCaptionColor(const QColor& color)
{
    m_captionColor = color;
    // name() gives the colour as #RRGGBB, so an alpha value is lost here.
    m_captionLabel->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

// The application icon is read when this is called; a later change to it shows only after another
// call.
void TsuiForm::setIcon(const QIcon& icon)
{
    QIcon shown = icon;
    if (shown.isNull())
        shown = QApplication::windowIcon();
    m_iconLabel->setPixmap(shown.isNull() ? fallbackApplicationIcon()
                                          : shown.pixmap(titleIconSize, titleIconSize));
}

void TsuiForm::setControlBoxVisible(bool visible)
{
    m_controlBoxWanted = visible;
    relayout();
}

void TsuiForm::setCloseButtonVisible(bool visible)
{
    m_closeWanted = visible;
    relayout();
}

// Caches the title colour for paintEvent() and reapplies the font and colours held in members. The
// theme's "caption" colour tints only the button glyphs; the caption text keeps m_captionColor.
void TsuiForm::applySkin()
{
    const widgets::SkinTheme& theme = activeTheme();
    m_titleColor = theme.color(QStringLiteral("titleBar"), QColor(43, 87, 151));
    m_client->setStyleSheet(theme.styleSheet());
    m_captionLabel->setFont(m_captionFont);
    setCaptionColor(m_captionColor);
    const QColor glyph = theme.color(QStringLiteral("caption"), Qt::white);
    m_controlBox->setIcon(titleGlyph(false, glyph));
    m_closeButton->setIcon(titleGlyph(true, glyph));
    setColor(m_color);
    relayout();
}

QRect TsuiForm::titleBarRect() const
{
    return QRect(m_borderWidth, m_borderWidth, width() - 2 * m_borderWidth, titleBarHeight());
}

// With a layout minimum of 200 by 100, a border of 1 and a title bar of 26 this gives 202 by 128.
// A client area without a layout falls back to the QWidget hint.
QSize TsuiForm::minimumSizeHint() const
{
    const QLayout* layout = m_client->layout();
    if (layout == nullptr)
        return QWidget::minimumSizeHint();
    const QSize client = layout->minimumSize();
    return {client.width() + 2 * m_borderWidth,
            client.height() + 2 * m_borderWidth + titleBarHeight()};
}

// For a width of 300, a border of 1 and a title height of 26, the icon goes to x 6, the close
// button to 275 and the control box to 253. The caption starts at 27 and is 222 wide, and the
// client area starts at y 27.
void TsuiForm::relayout()
{
    if (m_form && geometry() != m_form->rect())
        setGeometry(m_form->rect());
    const QRect title = titleBarRect();
    const bool shown = m_titleBarVisible;
    for (QWidget* part :
         {static_cast<QWidget*>(m_iconLabel), static_cast<QWidget*>(m_captionLabel)})
        part->setVisible(shown);
    m_controlBox->setVisible(shown && m_controlBoxWanted);
    m_closeButton->setVisible(shown && m_closeWanted);
    if (shown) {
        const int middle = title.top() + title.height() / 2;
        m_iconLabel->move(title.left() + 5, middle - titleIconSize / 2);
        m_closeButton->move(title.right() - 3 - titleButtonSize, middle - titleButtonSize / 2);
        // The control box is placed from the close button even if that one is hidden, so hiding a
        // button does not shift the other or widen the caption.
        m_controlBox->move(m_closeButton->x() - 2 - titleButtonSize, middle - titleButtonSize / 2);
        const int captionLeft = m_iconLabel->geometry().right() + 6;
        m_captionLabel->setGeometry(captionLeft, title.top(),
                                    qMax(0, m_controlBox->x() - 4 - captionLeft), title.height());
    }
    // The qMax calls keep the size from going negative when the form is smaller than its border
    // and title bar.
    m_client->setGeometry(m_borderWidth, m_borderWidth + title.height(),
                          qMax(0, width() - 2 * m_borderWidth),
                          qMax(0, height() - 2 * m_borderWidth - title.height()));
    update();
}

void TsuiForm::showSystemMenu()
{
    m_systemMenu->popup(m_controlBox->mapToGlobal(QPoint(0, m_controlBox->height())));
}

// Only reacts to the host's events and passes them on, so the host still handles them itself.
bool TsuiForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form) {
        if (event->type() == QEvent::Resize)
            relayout();
        else if (event->type() == QEvent::WindowTitleChange)
            refreshCaption();
    }
    return QWidget::eventFilter(watched, event);
}

void TsuiForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_titleBarVisible) {
        const QRect title = titleBarRect();
        QLinearGradient gradient(title.topLeft(), title.bottomLeft());
        // A theme without "titleBarEnd" yields the same colour at both ends, which gives a flat
        // bar.
        gradient.setColorAt(0, activeTheme().color(QStringLiteral("titleBarEnd"), m_titleColor));
        gradient.setColorAt(1, m_titleColor);
        painter.fillRect(title, gradient);
    }
    if (m_borderWidth > 0) {
        painter.setPen(
            QPen(m_borderColor, m_borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the rectangle is moved in by half the border width.
        // With a width of 3 it starts at 1.5 and the stroke covers 0 to 3.
        const qreal half = m_borderWidth / 2.0;
        painter.drawRect(QRectF(half, half, width() - m_borderWidth, height() - m_borderWidth));
    }
}

void TsuiForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && titleBarRect().contains(event->pos())) {
        m_dragging = true;
        // Remembers how far the pointer is from the window frame's corner, so that the window
        // keeps that distance while moving and does not jump to the pointer.
        m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TsuiForm::mouseMoveEvent(QMouseEvent* event)
{
    // A window that has a parent widget is not moved; its mouse moves go to the base class.
    if (m_dragging && window()->isWindow() && !window()->parentWidget()) {
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TsuiForm::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
