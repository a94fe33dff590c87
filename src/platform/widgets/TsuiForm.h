#pragma once

#include "platform/widgets/Skinnable.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QWidget>

class QLabel;
class QToolButton;
class TsuiPopupMenu;

// The skin frame of a form: a title bar (application icon, control-box button,
// caption, close button; maximise and minimise hidden), a border and a client
// area, drawn in the colours of its theme. It fills the widget it is created on and
// follows that widget's size and window title. The form's own controls go into
// clientArea().
//
// With the title bar hidden (embedded forms) only the client area shows. Dragging
// the title bar moves the window; the close button closes the window(); the
// control-box button opens the system menu (a single "关闭" entry).
class TsuiForm : public QWidget, public widgets::Skinnable
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit TsuiForm(QWidget* form);

    QWidget* clientArea() const { return m_client; }

    // The caption follows the window title of the form unless set here.
    void setCaption(const QString& caption);
    QString caption() const;

    void setTitleBarVisible(bool visible);
    bool titleBarVisible() const { return m_titleBarVisible; }
    int titleBarHeight() const;

    void setBorderWidth(int width);
    int borderWidth() const { return m_borderWidth; }
    // The least size in which the client area's controls can be laid out, with the
    // border and the title bar around it.
    QSize minimumSizeHint() const override;
    void setBorderColor(const QColor& color);
    // Background of the client area.
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setCaptionFont(const QFont& font);
    QFont captionFont() const { return m_captionFont; }
    void setCaptionColor(const QColor& color);

    void setIcon(const QIcon& icon);
    void setControlBoxVisible(bool visible);
    void setCloseButtonVisible(bool visible);
    QToolButton* closeButton() const { return m_closeButton; }

protected:
    void applySkin() override;
    QWidget* skinnedWidget() override { return this; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildTitleBar();
    void relayout();
    void refreshCaption();
    QRect titleBarRect() const;
    void showSystemMenu();

    QWidget* m_form = nullptr;
    QWidget* m_client = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_captionLabel = nullptr;
    QToolButton* m_controlBox = nullptr;
    QToolButton* m_closeButton = nullptr;
    TsuiPopupMenu* m_systemMenu = nullptr;
    QString m_caption;
    bool m_captionSet = false;
    bool m_titleBarVisible = true;
    bool m_controlBoxWanted = true;
    bool m_closeWanted = true;
    int m_borderWidth = 1;
    QColor m_borderColor = Qt::black;
    QColor m_color = QColor(232, 232, 232);
    QColor m_captionColor = Qt::white;
    QColor m_titleColor;
    QFont m_captionFont;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
