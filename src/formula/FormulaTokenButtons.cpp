/*
 * Keeps one button per token of the editor's row and carries changes both ways between them. The
 * editor's signals create, place and delete buttons, while an event filter on each button passes
 * mouse events back to the editor's drag handlers. Two hashes hold the pairing, token to button
 * and button to token, and must be kept in step. The buttons are children of the formula area and
 * may die before this object, which is why they are held by QPointer.
 */
#include "formula/FormulaTokenButtons.h"

#include "formula/TFormulaTokenEditor.h"
#include "platform/widgets/EventGuard.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <algorithm>

namespace {

// A token is a button a finger drags on a touch screen: an operator's caption alone
// (" - ") would make it about 13 pixels wide.
constexpr int fingerWidth = 30;

} // namespace

FormulaTokenButtons::FormulaTokenButtons(TFormulaTokenEditor& editor, QWidget* formulaArea,
                                         QObject* parent)
    : QObject(parent), m_editor(editor), m_area(formulaArea)
{
    connect(&editor, &TFormulaTokenEditor::tokenCreated, this, &FormulaTokenButtons::createButton);
    connect(&editor, &TFormulaTokenEditor::tokenReleased, this,
            &FormulaTokenButtons::releaseButton);
    connect(&editor, &TFormulaTokenEditor::tokenMoved, this, &FormulaTokenButtons::placeButton);
    connect(&editor, &TFormulaTokenEditor::rowLaidOut, this, &FormulaTokenButtons::placeAllButtons);
    // No tokenCreated will come for tokens already in the row, so their buttons are made here.
    for (int i = 0; i < editor.tokens().count(); ++i)
        createButton(editor.tokens().at(i));
}

FormulaTokenButtons::~FormulaTokenButtons()
{
    // A button the formula area has already deleted reads as null here, and deleting null does
    // nothing.
    for (const QPointer<TsuiButton>& button : std::as_const(m_buttons))
        delete button.data();
}

int FormulaTokenButtons::tokenWidth(const QWidget* form, const QString& caption)
{
    return std::max(QFontMetrics(form->font()).horizontalAdvance(caption), fingerWidth);
}

void FormulaTokenButtons::provideMeasurements(FormulaEditorServices& services, const QWidget* form,
                                              const QWidget* formulaArea)
{
    // Both functions keep the bare pointers and measure at each call, so they follow a changed
    // font or size but need the widgets to be alive.
    services.measureCaption = [form](const QString& caption) { return tokenWidth(form, caption); };
    services.layoutRightLimit = [formulaArea] { return formulaArea->x() + formulaArea->width(); };
}

void FormulaTokenButtons::createButton(FormulaToken* token)
{
    auto* button = new TsuiButton(m_area);
    button->setObjectName(token->name);
    // The themes draw a token without padding, so that its caption fits its width.
    button->setProperty("formulaToken", true);
    if (m_theme != nullptr)
        button->setFileTheme(m_theme);
    button->setUIStyle(widgets::UIStyle::FromThemeFile);
    button->installEventFilter(this);
    m_buttons.insert(token, button);
    m_tokens.insert(button, token);
    // Removes the entry when the formula area deletes the button itself; the pointer serves only
    // as a key, as the button is already partly destroyed.
    connect(button, &QObject::destroyed, this, [this](QObject* gone) { m_tokens.remove(gone); });
    placeButton(token);
    button->show();
}

void FormulaTokenButtons::releaseButton(FormulaToken* token)
{
    TsuiButton* button = m_buttons.take(token).data();
    if (button == nullptr)
        return;
    // Unlinked before the delete, so an event sent during destruction finds no token to pass on.
    m_tokens.remove(button);
    delete button; // tokens are released by keys and loads, never from their own events
}

void FormulaTokenButtons::placeButton(const FormulaToken* token)
{
    if (TsuiButton* button = m_buttons.value(token).data()) {
        button->setText(token->caption);
        button->setGeometry(token->left, token->top, token->width, token->height);
    }
}

void FormulaTokenButtons::placeAllButtons()
{
    for (int i = 0; i < m_editor.tokens().count(); ++i)
        placeButton(m_editor.tokens().at(i));
}

bool FormulaTokenButtons::eventFilter(QObject* watched, QEvent* event)
{
    FormulaToken* token = m_tokens.value(watched);
    if (token == nullptr)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
        type == QEvent::MouseButtonRelease) {
        // The position is relative to the button, which is what the drag handlers expect.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        widgets::runGuarded([&] { forwardMouse(type, token, at); });
    }
    // The base filter returns false, so the button still handles the event itself.
    return QObject::eventFilter(watched, event);
}

void FormulaTokenButtons::forwardMouse(QEvent::Type type, FormulaToken* token, QPoint at)
{
    if (type == QEvent::MouseButtonPress)
        m_editor.TargetBtnMouseDown(token, at.x(), at.y());
    else if (type == QEvent::MouseMove)
        m_editor.TargetBtnMouseMove(token, at.x(), at.y());
    else
        m_editor.TargetBtnMouseUp(token);
}
