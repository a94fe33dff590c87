#pragma once

#include "formula/FormulaEditorServices.h"
#include "formula/FormulaToken.h"
#include "formula/FormulaTokenList.h"
#include "formula/TInputState.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// The click-only formula editor: a row of tokens (items, numbers, operators,
// brackets), the input state machine that accepts only keys that can grow into a
// valid expression, the check before saving, the translation into the executable
// text the database evaluates, the word-wrap layout of the tokens and their
// reordering by dragging.
//
// The editor holds no widget. Its tokens carry their geometry; a view (the token
// buttons of the formula area) follows the signals below. The token row and the
// state stack belong to the host form's module; the editor works on them and
// leaves them to their owner.
// The keys of the keypad, as far as the rules tell them apart.
enum class FormulaKey { Digit, Point, Operator, LeftBracket, RightBracket, Delete };

class TFormulaTokenEditor : public QObject
{
    Q_OBJECT

public:
    // The class name of the token buttons; the list operations ignore any other.
    static const QString TokenClassName;
    static constexpr int FItemsLayLeft = 5;
    static constexpr int FItemsLayTop = 20;
    static constexpr int FItemsLayHeight = 50;
    static constexpr int FItemsLayFix = 1;

    TFormulaTokenEditor(FormulaTokenList& tokens, TInputStateStack& states,
                        FormulaEditorServices services, QObject* parent = nullptr);
    // Releases the tokens still in the row, so that the module's list never outlives
    // its editor holding tokens nobody shows.
    ~TFormulaTokenEditor() override;

    // --- keys -----------------------------------------------------------------------
    // One handler for the ten digit keys: the digit is the caption of the key.
    void btnCalculatorClick(const QString& keyCaption);
    void btnForPointClick();
    void btnForAddClick();
    void btnForSubClick();
    void btnForMulClick();
    void btnForDivClick();
    void btnLeftBracketClick();
    void btnRightBraketClick();
    void btnForDelClick();
    // The item pick of the host's item grid, with the item name of its current row.
    void dbgrdhSysDefineItemsDblClick(const QString& itemName);

    // --- row and states -------------------------------------------------------------
    void AppendTargetButtonToList(const QString& aComponentCaption);
    // Rebuilds state, counters and stack from the display text.
    void RefreshStateOfTStack();
    void ResetInputState();
    void ClearTargetButtons();

    // --- whole formulas -------------------------------------------------------------
    void LoadFormulaTokens(const QString& displayText);
    bool CheckFormula();
    // The token-by-token walk of the display text; part of CheckFormula.
    bool AnalyzeFormula();
    // The executable text of a display text, or none when an item of it cannot be
    // translated (the message names the item). Lookup failures are thrown.
    std::optional<QString> GetEnDefineFormula(const QString& iText);
    // The save's translation: sets the executable text from the display text.
    bool TranslateFormula();

    // --- layout and drag ------------------------------------------------------------
    std::unique_ptr<FormulaToken> CreateObj(const QString& aComponentName) const;
    static FormulaToken* GetPreviousComponent(const QString& aComponentName,
                                              const FormulaTokenList& aList);
    static void GetComponentSortListX(const QString& aComponentName, FormulaTokenList& aList);
    static void GetComponentSortListY(const QString& aComponentName, FormulaTokenList& aList);
    static FormulaToken* FindTargetBtnMovePostion(const QString& aComponentName,
                                                  const FormulaToken* aObject,
                                                  const FormulaTokenList& aList);
    void RefreshTargetButtonArray();
    // X and Y are in the token's own coordinates; any mouse button drags.
    void TargetBtnMouseDown(FormulaToken* sender, int x, int y);
    void TargetBtnMouseMove(FormulaToken* sender, int x, int y);
    void TargetBtnMouseUp(FormulaToken* sender);

    // --- read access ----------------------------------------------------------------
    const FormulaTokenList& tokens() const { return m_tokens; }
    const TInputStateStack& states() const { return m_states; }
    QString displayText() const { return m_displayText; }
    QString executableText() const { return FmmoUserDefineItemsEn; }
    int tokenCount() const { return m_tokens.count(); }
    // The caption of the last token by position; empty for an empty row.
    QString lastTokenCaption() const;
    TInputState inputState() const { return FInputState; }
    int braketSign() const { return FBraketSign; }
    int pointSign() const { return FPointSign; }
    int buttonCounter() const { return FButtoni; }
    bool isDragging() const { return FMouseFlag; }
    // Whether pressing the key now would change the row: the key rule of the input
    // state and, for digits and the point, the rule of the number they would extend.
    // A key this refuses shows its message, or nothing, when pressed.
    bool takesKey(FormulaKey key) const;

signals:
    // A new token is in the row; its view is to be created.
    void tokenCreated(FormulaToken* token);
    // The token leaves the row and is released right after this signal.
    void tokenReleased(FormulaToken* token);
    // A token was moved by a drag.
    void tokenMoved(FormulaToken* token);
    // The row was laid out: positions and captions may have changed.
    void rowLaidOut();
    void displayTextChanged(const QString& text);
    // The input state, the counters or the stack changed.
    void inputStateChanged();

private:
    void takeKey(const QString& caption, bool accepted, const QString& refusal);
    void operatorKey(const QString& caption);
    void showMessage(const QString& message) const;
    int measure(const QString& caption) const;
    void extendNumber(FormulaToken& last, const QString& caption);
    void appendNewToken(const QString& caption);
    void placeNewToken(FormulaToken& token) const;
    void classifyAndPush(const QString& caption);
    bool stateTakes(FormulaKey key) const;
    bool lastNumberRefuses(FormulaKey key) const;
    void releaseToken(int index);
    void setDisplayText(const QString& text);
    std::optional<QString> analyzePiece(const QString& prev, const QString& piece,
                                        const QString& number) const;

    FormulaTokenList& m_tokens;
    TInputStateStack& m_states;
    FormulaEditorServices m_services;
    QString m_displayText;
    QString FmmoUserDefineItemsEn;

    TInputState FInputState = stNone;
    int FBraketSign = 0;
    int FPointSign = 0;
    int FButtoni = 0;

    bool FMouseFlag = false;
    int Fx = 0;
    int Fy = 0;
    int FMouseDownPostionLeft = 0;
    int FMouseDownPostionTop = 0;
};
