#include "formula/FormulaTokenButtons.h"

#include "formula/TFormulaTokenEditor.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QMouseEvent>

FormulaTokenButtons::FormulaTokenButtons(TFormulaTokenEditor& editor, QWidget* formulaArea,
                                         QObject* parent)
    : QObject(parent), m_editor(editor), m_area(formulaArea)
{
    connect(&editor, &TFormulaTokenEditor::tokenCreated, this, &FormulaTokenButtons::createButton);
    connect(&editor, &TFormulaTokenEditor::tokenReleased, this,
            &FormulaTokenButtons::releaseButton);
    connect(&editor, &TFormulaTokenEditor::tokenMoved, this, &FormulaTokenButtons::placeButton);
    connect(&editor, &TFormulaTokenEditor::rowLaidOut, this, &FormulaTokenButtons::placeAllButtons);
    for (int i = 0; i < editor.tokens().count(); ++i)
        createButton(editor.tokens().at(i));
}

FormulaTokenButtons::~FormulaTokenButtons()
{
    for (const QPointer<FormulaTokenButton>& button : std::as_const(m_buttons))
        delete button.data();
}

void FormulaTokenButtons::provideMeasurements(FormulaEditorServices& services, const QWidget* form,
                                              const QWidget* formulaArea)
{
    services.measureCaption = [form](const QString& caption) {
        return QFontMetrics(form->font()).horizontalAdvance(caption);
    };
    services.layoutRightLimit = [formulaArea] { return formulaArea->x() + formulaArea->width(); };
}

void FormulaTokenButtons::wireKeypad(const FormulaKeypad& keypad)
{
    TFormulaTokenEditor* editor = &m_editor;
    for (QAbstractButton* digit : keypad.digits) {
        connect(digit, &QAbstractButton::clicked, editor,
                [editor, digit] { editor->btnCalculatorClick(digit->text()); });
    }
    const QList<std::pair<QAbstractButton*, void (TFormulaTokenEditor::*)()>> keys = {
        {keypad.point, &TFormulaTokenEditor::btnForPointClick},
        {keypad.add, &TFormulaTokenEditor::btnForAddClick},
        {keypad.sub, &TFormulaTokenEditor::btnForSubClick},
        {keypad.mul, &TFormulaTokenEditor::btnForMulClick},
        {keypad.div, &TFormulaTokenEditor::btnForDivClick},
        {keypad.leftBracket, &TFormulaTokenEditor::btnLeftBracketClick},
        {keypad.rightBracket, &TFormulaTokenEditor::btnRightBraketClick},
        {keypad.del, &TFormulaTokenEditor::btnForDelClick}};
    for (const auto& [button, handler] : keys) {
        if (button != nullptr)
            connect(button, &QAbstractButton::clicked, editor, handler);
    }
}

void FormulaTokenButtons::createButton(FormulaToken* token)
{
    auto* button = new FormulaTokenButton(m_area);
    button->setObjectName(token->name);
    button->installEventFilter(this);
    m_buttons.insert(token, button);
    m_tokens.insert(button, token);
    connect(button, &QObject::destroyed, this, [this](QObject* gone) { m_tokens.remove(gone); });
    placeButton(token);
    button->show();
}

void FormulaTokenButtons::releaseButton(FormulaToken* token)
{
    FormulaTokenButton* button = m_buttons.take(token).data();
    if (button == nullptr)
        return;
    m_tokens.remove(button);
    delete button; // tokens are released by keys and loads, never from their own events
}

void FormulaTokenButtons::placeButton(const FormulaToken* token)
{
    if (FormulaTokenButton* button = m_buttons.value(token).data()) {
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
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        m_editor.TargetBtnMouseDown(token, at.x(), at.y());
        break;
    }
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        m_editor.TargetBtnMouseMove(token, at.x(), at.y());
        break;
    }
    case QEvent::MouseButtonRelease:
        m_editor.TargetBtnMouseUp(token);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
