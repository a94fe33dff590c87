#pragma once

// The keypad of a formula form: the ten digit keys, the point, the four operators, the
// brackets and the delete key, wired to the form's formula editor.

#include "formula/TFormulaTokenEditor.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class TsuiButton;

// The keys of a keypad, whoever built them.
struct FormulaKeypad
{
    QList<QAbstractButton*> digits;
    QAbstractButton* point = nullptr;
    QAbstractButton* add = nullptr;
    QAbstractButton* sub = nullptr;
    QAbstractButton* mul = nullptr;
    QAbstractButton* div = nullptr;
    QAbstractButton* leftBracket = nullptr;
    QAbstractButton* rightBracket = nullptr;
    QAbstractButton* del = nullptr;

    // Each key with the kind of key the editor's rules see in it.
    QList<std::pair<QAbstractButton*, FormulaKey>> keys() const;
};

// Connects each key's click to its handler of the editor (the digit keys pass their
// caption), each click through the module's event guard.
void wireFormulaKeypad(const FormulaKeypad& keypad, TFormulaTokenEditor& editor);

// The keypad as the formula forms show it: skin push buttons of 50 by 50 pixels with
// captions in "宋体" bold at 21 pixels, in five rows
//     1 2 3 +      4 5 6 -      7 8 9 *      0 . _ /      ( ) ←←
// (the delete key "←" two keys wide, 108 pixels), named btnForNum0 ... btnForNum9,
// btnForPoint, btnForAdd, btnForSub, btnForMul, btnForDiv, btnLeftBracket,
// btnRightBraket and btnForDel, and wired to the editor.
//
// Key hints: a key the editor would refuse now is drawn dimmed (its "dimmed" property
// is true, which the themes draw in the disabled text colour). It stays enabled:
// pressed, it still gives the editor's message. The hints follow every change of the
// editor's state and row: keys, item picks, deletes, loading a formula, dragging.
class FormulaKeypadPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int keySize = 50;
    static constexpr int keyGap = 8;
    static constexpr int wideKeyWidth = 2 * keySize + keyGap;
    static constexpr int panelWidth = 249;

    FormulaKeypadPanel(TFormulaTokenEditor& editor, QWidget* parent = nullptr);

    const FormulaKeypad& keypad() const { return m_keypad; }
    // The key of that component name, or null.
    TsuiButton* key(const QString& name) const;
    static bool isDimmed(const QAbstractButton* key);

    // Draws each key dimmed or not by what the editor takes now.
    void refreshHints();

private:
    TsuiButton* addKey(const QString& name, const QString& caption, int row, int column,
                       int width = keySize);

    TFormulaTokenEditor& m_editor;
    FormulaKeypad m_keypad;
};
