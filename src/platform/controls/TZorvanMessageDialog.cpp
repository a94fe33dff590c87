/*
 * Builds a frameless message dialog whose height follows its content and whose buttons end it with
 * configurable results. The constructor creates all three buttons, the detail box and its toggle
 * once; the setters only change texts, results and visibility. updateDetail is where the detail's
 * visibility and the dialog's size are decided, so changes to the detail text, the folding or the
 * skin run through it. Callers set everything up first, then call ShowModal.
 */
#include "platform/controls/TZorvanMessageDialog.h"

#include "platform/widgets/Fonts.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

constexpr int dialogWidth = 440;

} // namespace

TZorvanMessageDialog::TZorvanMessageDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ZorvanMessageDialog"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_frame = new TsuiForm(this);
    m_frame->setObjectName(QStringLiteral("suiForm1"));

    auto* layout = new QVBoxLayout(m_frame->clientArea());
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    m_message = new QLabel(m_frame->clientArea());
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->setFont(widgets::makeFont(QStringLiteral("宋体"), 14));
    m_message->setMinimumHeight(40);
    layout->addWidget(m_message);
    m_detail = new QPlainTextEdit(m_frame->clientArea());
    m_detail->setObjectName(QStringLiteral("mmoDetail"));
    m_detail->setReadOnly(true);
    m_detail->setFixedHeight(90);
    layout->addWidget(m_detail);

    auto* buttons = new QHBoxLayout();
    m_detailToggle = new TsuiButton(QStringLiteral("详细信息"), m_frame->clientArea());
    m_detailToggle->setObjectName(QStringLiteral("btnDetail"));
    connect(m_detailToggle, &QPushButton::clicked, this, [this] {
        m_detailOpen = !m_detailOpen;
        updateDetail();
    });
    buttons->addWidget(m_detailToggle);
    buttons->addStretch();
    for (int slotIndex = 0; slotIndex < maxButtons; ++slotIndex) {
        auto* button = new TsuiButton(m_frame->clientArea());
        button->setObjectName(QStringLiteral("btn%1").arg(slotIndex + 1));
        button->setMinimumSize(88, 30);
        // The result is looked up at the click, not when connecting, so a later setButtonResult
        // still counts. Unless changed, the buttons return 1, 2 and 3.
        connect(button, &QPushButton::clicked, this,
                [this, slotIndex] { done(m_results[size_t(slotIndex)]); });
        buttons->addWidget(button);
        m_buttons[size_t(slotIndex)] = button;
    }
    layout->addLayout(buttons);
    setButtonCaption(1, QStringLiteral("确定(&O)"));
    setButtonCaption(2, QStringLiteral("取消(&C)"));
    setButtonCaption(3, QStringLiteral("否(&N)"));
    // Has to come after the widgets are built, because applySkin uses the frame and calls
    // updateDetail, which touches the detail box and the toggle.
    applySkin();
    layoutButtons();
    updateDetail();
}

int TZorvanMessageDialog::slot(int number)
{
    // Turns the public numbers 1 to 3 into array indexes 0 to 2. The accessors go through here, so
    // a wrong number throws before an array is touched.
    if (number < 1 || number > maxButtons)
        throw std::out_of_range("message dialog buttons are numbered 1 to 3");
    return number - 1;
}

void TZorvanMessageDialog::setTitle(const QString& title)
{
    setWindowTitle(title);
}

QString TZorvanMessageDialog::title() const
{
    return windowTitle();
}

void TZorvanMessageDialog::setMessageText(const QString& text)
{
    m_message->setText(text);
}

QString TZorvanMessageDialog::messageText() const
{
    return m_message->text();
}

void TZorvanMessageDialog::setDetailText(const QString& text)
{
    m_detail->setPlainText(text);
    updateDetail();
}

QString TZorvanMessageDialog::detailText() const
{
    return m_detail->toPlainText();
}

void TZorvanMessageDialog::setButtonCount(int count)
{
    m_buttonCount = qBound(1, count, maxButtons);
    layoutButtons();
}

void TZorvanMessageDialog::setButtonCaption(int number, const QString& caption)
{
    m_buttons[size_t(slot(number))]->setText(caption);
}

QString TZorvanMessageDialog::buttonCaption(int number) const
{
    return m_buttons[size_t(slot(number))]->text();
}

void TZorvanMessageDialog::setButtonResult(int number, int result)
{
    m_results[size_t(slot(number))] = result;
}

int TZorvanMessageDialog::buttonResult(int number) const
{
    return m_results[size_t(slot(number))];
}

TsuiButton* TZorvanMessageDialog::button(int number) const
{
    return m_buttons[size_t(slot(number))];
}

void TZorvanMessageDialog::setOptionFlag(bool foldDetail)
{
    m_foldDetail = foldDetail;
    // Changing the option also resets the toggle's state: a foldable detail starts closed.
    m_detailOpen = !foldDetail;
    updateDetail();
}

void TZorvanMessageDialog::layoutButtons()
{
    for (int slotIndex = 0; slotIndex < maxButtons; ++slotIndex)
        m_buttons[size_t(slotIndex)]->setVisible(slotIndex < m_buttonCount);
    // The first button is visible for every allowed count, so it can carry the default.
    m_buttons[0]->setDefault(true);
}

void TZorvanMessageDialog::updateDetail()
{
    const bool hasDetail = !m_detail->toPlainText().isEmpty();
    // Without a detail text both the toggle and the box are hidden. With one, the box shows
    // directly if folding is off; if folding is on, the toggle shows and the box follows
    // m_detailOpen.
    m_detailToggle->setVisible(hasDetail && m_foldDetail);
    m_detail->setVisible(hasDetail && (!m_foldDetail || m_detailOpen));
    // The layout is redone before measuring, so that the height counts the detail box only while
    // it is shown.
    m_frame->clientArea()->layout()->activate();
    const int clientHeight = m_frame->clientArea()->layout()->sizeHint().height();
    // The layout covers just the client area, so the title bar and the upper and lower border are
    // added to get the dialog's height.
    resize(dialogWidth, clientHeight + m_frame->titleBarHeight() + 2 * m_frame->borderWidth());
}

void TZorvanMessageDialog::applySkin()
{
    m_frame->setFileTheme(fileTheme());
    m_frame->setUIStyle(uiStyle());
    updateDetail();
}

void TZorvanMessageDialog::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers chord = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
    // Letters pressed with Alt, Control or Meta are left to Qt's own shortcut handling; Shift does
    // not matter here.
    if ((event->modifiers() & chord) == 0 && event->key() >= Qt::Key_A &&
        event->key() <= Qt::Key_Z) {
        const QKeySequence withAlt(QKeyCombination(Qt::AltModifier, Qt::Key(event->key())));
        // Only the shown buttons are searched. With one button, "C" must not trigger the hidden
        // "取消(&C)", which would close the dialog with a result the user was never offered.
        for (int slotIndex = 0; slotIndex < m_buttonCount; ++slotIndex) {
            TsuiButton* button = m_buttons[size_t(slotIndex)];
            // mnemonic() returns the Alt combination of the letter after "&", so the plain key is
            // compared as if Alt were held: for "否(&N)" both sides are Alt+N.
            if (button->isEnabled() && QKeySequence::mnemonic(button->text()) == withAlt) {
                button->click();
                return;
            }
        }
    }
    // Keys that match no button keep QDialog's handling, including Escape, which rejects the
    // dialog.
    QDialog::keyPressEvent(event);
}

int TZorvanMessageDialog::ShowModal()
{
    return widgets::ModalRunner::exec(*this);
}
