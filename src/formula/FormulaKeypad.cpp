/*
 * Builds the keypad panel of a formula form, sends its clicks to the formula editor and dims the
 * keys the editor would refuse. The constructor creates the buttons, wires them with
 * wireFormulaKeypad and then connects the editor's signals to refreshHints. From then on a click
 * runs an editor handler, the editor changes its row or state and signals, and refreshHints asks
 * takesKey again for the buttons. The panel keeps a reference to the editor, so no refresh may run
 * after the editor is gone.
 */
#include "formula/FormulaKeypad.h"

#include "platform/widgets/EventGuard.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/TsuiButton.h"

#include <QStyle>

namespace {

// isDimmed and refreshHints share this name with the property selectors of the theme style sheets,
// so it cannot be renamed here alone.
const char* const dimmedProperty = "dimmed";

} // namespace

QList<std::pair<QAbstractButton*, FormulaKey>> FormulaKeypad::keys() const
{
    QList<std::pair<QAbstractButton*, FormulaKey>> all;
    for (QAbstractButton* digit : digits)
        all.append({digit, FormulaKey::Digit});
    all.append({point, FormulaKey::Point});
    for (QAbstractButton* op : {add, sub, mul, div})
        all.append({op, FormulaKey::Operator});
    all.append({leftBracket, FormulaKey::LeftBracket});
    all.append({rightBracket, FormulaKey::RightBracket});
    all.append({del, FormulaKey::Delete});
    // A keypad may leave members null; dropping them here lets refreshHints use the buttons
    // without a check.
    all.removeIf([](const auto& entry) { return entry.first == nullptr; });
    return all;
}

void wireFormulaKeypad(const FormulaKeypad& keypad, TFormulaTokenEditor& editor)
{
    TFormulaTokenEditor* target = &editor;
    for (QAbstractButton* digit : keypad.digits) {
        // The editor is the context object, so the connection ends when it is destroyed. The
        // caption is read at the click, not now.
        QObject::connect(digit, &QAbstractButton::clicked, target, [target, digit] {
            widgets::runGuarded([&] { target->btnCalculatorClick(digit->text()); });
        });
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
        if (button != nullptr) {
            QObject::connect(button, &QAbstractButton::clicked, target, [target, handler] {
                widgets::runGuarded([&] { (target->*handler)(); });
            });
        }
    }
}

FormulaKeypadPanel::FormulaKeypadPanel(TFormulaTokenEditor& editor, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("pnlKeypad"));
    const QStringList digitRows[] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"0"}};
    // The keys are stored by digit value but made in screen order, 1 first and 0 last, so all ten
    // places must exist before the loop.
    m_keypad.digits.resize(10);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < digitRows[row].size(); ++column) {
            const QString digit = digitRows[row].at(column);
            m_keypad.digits[digit.toInt()] =
                addKey(QStringLiteral("btnForNum") + digit, digit, row, column);
        }
    }
    m_keypad.add = addKey(QStringLiteral("btnForAdd"), QStringLiteral("+"), 0, 3);
    m_keypad.sub = addKey(QStringLiteral("btnForSub"), QStringLiteral("-"), 1, 3);
    m_keypad.mul = addKey(QStringLiteral("btnForMul"), QStringLiteral("*"), 2, 3);
    m_keypad.point = addKey(QStringLiteral("btnForPoint"), QStringLiteral("."), 3, 1);
    m_keypad.div = addKey(QStringLiteral("btnForDiv"), QStringLiteral("/"), 3, 3);
    m_keypad.leftBracket = addKey(QStringLiteral("btnLeftBracket"), QStringLiteral("("), 4, 0);
    m_keypad.rightBracket = addKey(QStringLiteral("btnRightBraket"), QStringLiteral(")"), 4, 1);
    m_keypad.del = addKey(QStringLiteral("btnForDel"), QStringLiteral("←"), 4, 2, wideKeyWidth);
    // Five rows with a gap above, between and below them: 5 * 50 + 6 * 8 = 298 pixels high.
    setFixedSize(panelWidth, 5 * keySize + 6 * keyGap);

    wireFormulaKeypad(m_keypad, editor);
    // A number that grows from "0" to "0." leaves the input state as it was, so inputStateChanged
    // alone would leave stale hints; the row and text signals cover that case.
    connect(&editor, &TFormulaTokenEditor::inputStateChanged, this,
            &FormulaKeypadPanel::refreshHints);
    connect(&editor, &TFormulaTokenEditor::rowLaidOut, this, &FormulaKeypadPanel::refreshHints);
    connect(&editor, &TFormulaTokenEditor::displayTextChanged, this,
            &FormulaKeypadPanel::refreshHints);
    refreshHints();
}

TsuiButton* FormulaKeypadPanel::addKey(const QString& name, const QString& caption, int row,
                                       int column, int width)
{
    // The keys sit centred in the panel's width, keyGap apart.
    const int left = (panelWidth - (4 * keySize + 3 * keyGap)) / 2;
    auto* key = new TsuiButton(caption, this);
    key->setObjectName(name);
    key->setFont(widgets::makeFont(QStringLiteral("宋体"), 21, true));
    key->setFocusPolicy(Qt::NoFocus);
    // With left = (249 - 224) / 2 = 12, column 3 starts at 12 + 3 * 58 = 186 and ends at 236; the
    // wide delete key starts at 128 and, 108 wide, ends at 236 too.
    key->setGeometry(left + column * (keySize + keyGap), keyGap + row * (keySize + keyGap), width,
                     keySize);
    return key;
}

TsuiButton* FormulaKeypadPanel::key(const QString& name) const
{
    return findChild<TsuiButton*>(name, Qt::FindDirectChildrenOnly);
}

bool FormulaKeypadPanel::isDimmed(const QAbstractButton* key)
{
    return key->property(dimmedProperty).toBool();
}

void FormulaKeypadPanel::refreshHints()
{
    for (const auto& [button, kind] : m_keypad.keys()) {
        const bool dimmed = !m_editor.takesKey(kind);
        // Several signals can follow one key press; only a key whose hint flips is polished again.
        if (isDimmed(button) == dimmed)
            continue;
        button->setProperty(dimmedProperty, dimmed);
        // A property selector of the style sheet is read when the widget is polished.
        button->style()->unpolish(button);
        button->style()->polish(button);
        button->update();
    }
}
