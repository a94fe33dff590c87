/*
 * Turns keypad clicks and item picks into a row of formula tokens and keeps the input state that
 * decides which key may follow. A handler first checks the state, then AppendTargetButtonToList
 * either lengthens the last number or adds a token. Each added token pushes one state on the
 * stack, on top of a stNone base, so that delete can pop back to the state before it. Signals tell
 * the views about changes. The row and the stack are references to objects that must outlive the
 * editor.
 */
#include "formula/TFormulaTokenEditor.h"

#include "formula/FormulaTextSplitter.h"

#include <utility>

const QString TFormulaTokenEditor::TokenClassName = QStringLiteral("TsuiButton");

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool beginsNumber(const QString& trimmed)
{
    return !trimmed.isEmpty() && (trimmed.front() == u'.' || isAsciiDigit(trimmed.front()));
}

bool isOneOf(TInputState state, std::initializer_list<TInputState> states)
{
    for (TInputState s : states) {
        if (s == state)
            return true;
    }
    return false;
}

QString keyCaption(const QString& key)
{
    return u' ' + key + u' ';
}

} // namespace

TFormulaTokenEditor::TFormulaTokenEditor(FormulaTokenList& tokens, TInputStateStack& states,
                                         FormulaEditorServices services, QObject* parent)
    : QObject(parent), m_tokens(tokens), m_states(states), m_services(std::move(services))
{
    // The row and stack come from outside and may hold leftovers; this empties them and puts
    // stNone at the base of the stack.
    ClearTargetButtons();
}

TFormulaTokenEditor::~TFormulaTokenEditor()
{
    // Goes through releaseToken so that a connected view still hears of each token and can drop
    // its button.
    while (!m_tokens.isEmpty())
        releaseToken(m_tokens.count() - 1);
}

// --- keys -----------------------------------------------------------------------------

void TFormulaTokenEditor::takeKey(const QString& caption, bool accepted, const QString& refusal)
{
    if (accepted)
        AppendTargetButtonToList(caption);
    else if (!refusal.isEmpty())
        showMessage(refusal);
}

// The key-rule table of the input states.
bool TFormulaTokenEditor::stateTakes(FormulaKey key) const
{
    switch (key) {
    case FormulaKey::Digit:
        return isOneOf(FInputState, {stNone, stDigit, stSymbol, stPoint, stLBraket});
    case FormulaKey::Point:
        return FInputState == stDigit && FPointSign == 0;
    case FormulaKey::Operator:
        return !isOneOf(FInputState, {stNone, stSymbol, stLBraket});
    case FormulaKey::LeftBracket:
        return isOneOf(FInputState, {stNone, stSymbol, stPoint, stLBraket, stOther});
    case FormulaKey::RightBracket:
        return !isOneOf(FInputState, {stSymbol, stLBraket});
    case FormulaKey::Delete:
        return !m_tokens.isEmpty();
    }
    return false;
}

// What extending the last number refuses (AppendTargetButtonToList): a second point,
// and any digit after a lone zero.
bool TFormulaTokenEditor::lastNumberRefuses(FormulaKey key) const
{
    if (key != FormulaKey::Digit && key != FormulaKey::Point)
        return false;
    // With "0" last, a digit is refused but the point is taken, giving "0."; with "1.5" last, the
    // point is refused but a digit is taken.
    const QString last = lastTokenCaption().trimmed();
    if (!beginsNumber(last))
        return false;
    return key == FormulaKey::Point ? last.contains(u'.') : last == u"0";
}

bool TFormulaTokenEditor::takesKey(FormulaKey key) const
{
    return stateTakes(key) && !lastNumberRefuses(key);
}

void TFormulaTokenEditor::btnCalculatorClick(const QString& keyCaptionText)
{
    // Asks stateTakes, not takesKey: a digit refused only by the last number still reaches
    // extendNumber, which handles that refusal itself.
    takeKey(keyCaption(keyCaptionText), stateTakes(FormulaKey::Digit),
            QStringLiteral("请先输入运算符！"));
}

void TFormulaTokenEditor::btnForPointClick()
{
    takeKey(keyCaption(QStringLiteral(".")), stateTakes(FormulaKey::Point),
            QStringLiteral("请先输入参与计算数值！"));
}

void TFormulaTokenEditor::operatorKey(const QString& caption)
{
    // The refused states are those of the Operator case in stateTakes, split here over two
    // messages; the two lists must agree or the key hints would differ from what the keys do.
    if (FInputState == stNone)
        showMessage(QStringLiteral("请先选择参与计算的项目或数值！"));
    else if (FInputState == stSymbol || FInputState == stLBraket)
        showMessage(QStringLiteral("请输入计算的项目或数值！"));
    else
        AppendTargetButtonToList(keyCaption(caption));
}

void TFormulaTokenEditor::btnForAddClick()
{
    operatorKey(QStringLiteral("+"));
}

void TFormulaTokenEditor::btnForSubClick()
{
    operatorKey(QStringLiteral("-"));
}

void TFormulaTokenEditor::btnForMulClick()
{
    operatorKey(QStringLiteral("*"));
}

void TFormulaTokenEditor::btnForDivClick()
{
    operatorKey(QStringLiteral("/"));
}

void TFormulaTokenEditor::btnLeftBracketClick()
{
    takeKey(keyCaption(QStringLiteral("(")), stateTakes(FormulaKey::LeftBracket),
            QStringLiteral("请输入运算符！"));
}

void TFormulaTokenEditor::btnRightBraketClick()
{
    takeKey(keyCaption(QStringLiteral(")")), stateTakes(FormulaKey::RightBracket),
            QStringLiteral("请输入运算字段或数值！"));
}

void TFormulaTokenEditor::dbgrdhSysDefineItemsDblClick(const QString& itemName)
{
    if (isOneOf(FInputState, {stFeild, stDigit})) {
        showMessage(QStringLiteral("请输入运算符号！"));
        return;
    }
    if (itemName.isEmpty()) {
        if (FInputState == stNone)
            showMessage(QStringLiteral("请输入数字或参与计算的项目或数值！"));
        return;
    }
    if (isOneOf(FInputState, {stNone, stSymbol, stLBraket}))
        AppendTargetButtonToList(u'[' + itemName + u']');
}

void TFormulaTokenEditor::btnForDelClick()
{
    FormulaToken* last = GetPreviousComponent(TokenClassName, m_tokens);
    if (last == nullptr)
        return;
    // Undoes what classifyAndPush counted for this token, while its caption can still be read.
    const QString trimmed = last->caption.trimmed();
    if (trimmed == u")")
        ++FBraketSign;
    else if (trimmed == u"(")
        --FBraketSign;
    else if (trimmed == u".")
        FPointSign = 0;
    if (!m_states.isEmpty())
        m_states.pop();
    // With "5 + (" the stack holds stNone, stDigit, stSymbol, stLBraket; the pop leaves stSymbol
    // on top, so a number or item may follow again.
    FInputState = m_states.isEmpty() ? stNone : m_states.top();
    emit inputStateChanged();
    // Looked up by pointer because the last token by position need not be last in the list. It is
    // freed here, so last must not be used afterwards.
    releaseToken(m_tokens.indexOf(last));
    if (m_tokens.isEmpty())
        ClearTargetButtons();
    else
        RefreshTargetButtonArray();
}

// --- row and states -------------------------------------------------------------------

void TFormulaTokenEditor::AppendTargetButtonToList(const QString& aComponentCaption)
{
    // No state is checked here; the key handlers do that first. A "2" after "1" makes one token "
    // 12 ", while "+" after "1" starts a new one.
    FormulaToken* last = GetPreviousComponent(TokenClassName, m_tokens);
    if (last != nullptr && beginsNumber(last->caption.trimmed()) &&
        beginsNumber(aComponentCaption.trimmed()))
        extendNumber(*last, aComponentCaption);
    else
        appendNewToken(aComponentCaption);
}

// Digits and a point typed in a row grow one number token; the state stays as the
// number's first digit left it.
void TFormulaTokenEditor::extendNumber(FormulaToken& last, const QString& caption)
{
    const QString lastText = last.caption.trimmed();
    const QString addition = caption.trimmed();
    if (addition == u"." && last.caption.contains(u'.')) {
        showMessage(QStringLiteral("数字计算项已经包含小数点！"));
        return;
    }
    // A lone zero takes no further digit, so "05" cannot arise by typing; the key is dropped
    // without a message.
    if (lastText == u"0" && !addition.startsWith(u'.'))
        return;
    last.caption = u' ' + lastText + addition + u' ';
    last.width = measure(last.caption);
    RefreshTargetButtonArray();
}

void TFormulaTokenEditor::appendNewToken(const QString& caption)
{
    std::unique_ptr<FormulaToken> token = CreateObj(TokenClassName);
    token->caption = caption;
    token->width = measure(caption);
    token->height = FItemsLayHeight;
    // A delete does not lower the counter while tokens remain, so after three tokens and one
    // delete the next is SuiBtton3, not a name used before.
    token->name = QStringLiteral("SuiBtton") + QString::number(FButtoni);
    placeNewToken(*token);
    // Taken before the move, which leaves token null.
    FormulaToken* created = token.get();
    m_tokens.append(std::move(token));
    ++FButtoni;
    // Sent once the token is in the row with its size and place, since a view reads these to build
    // its button.
    emit tokenCreated(created);
    RefreshTargetButtonArray();
    classifyAndPush(caption);
}

void TFormulaTokenEditor::classifyAndPush(const QString& caption)
{
    const QString trimmed = caption.trimmed();
    const QChar first = trimmed.isEmpty() ? QChar() : trimmed.front();
    if (first == u'(') {
        FInputState = stLBraket;
        ++FBraketSign;
        FPointSign = 0;
    } else if (first == u')') {
        FInputState = stRBraket;
        --FBraketSign;
        FPointSign = 0;
    } else if (first == u'*' || first == u'+' || first == u'-' || first == u'/') {
        FInputState = stSymbol;
        FPointSign = 0;
    } else if (first == u'.') {
        FInputState = stPoint;
        ++FPointSign;
    } else if (isAsciiDigit(first)) {
        FInputState = stDigit;
    } else if (first == u'[' || first == u']' || first == u'{' || first == u'}') {
        FInputState = stFeild;
        FPointSign = 0;
    }
    // Pushed even when no branch matched, which repeats the old state, because delete pops once
    // per token.
    m_states.push(FInputState);
    emit inputStateChanged();
}

void TFormulaTokenEditor::RefreshStateOfTStack()
{
    ResetInputState();
    // Each piece is classified as if typed: "[a] + 12" leaves stNone, stFeild, stSymbol, stDigit.
    // Only the state is rebuilt; the tokens stay untouched.
    for (const QString& piece : splitFormulaText(m_displayText))
        classifyAndPush(pieceToCaption(piece));
}

void TFormulaTokenEditor::ResetInputState()
{
    FInputState = stNone;
    m_states.clear();
    m_states.push(stNone);
    FBraketSign = 0;
    FPointSign = 0;
    emit inputStateChanged();
}

void TFormulaTokenEditor::ClearTargetButtons()
{
    while (!m_tokens.isEmpty())
        releaseToken(m_tokens.count() - 1);
    setDisplayText(QString());
    FmmoUserDefineItemsEn.clear();
    FButtoni = 0;
    // Comes last so that a listener of inputStateChanged finds the row already empty.
    ResetInputState();
}

void TFormulaTokenEditor::releaseToken(int index)
{
    // The signal must come first: the pointer that take returns is dropped at once, which frees
    // the token.
    emit tokenReleased(m_tokens.at(index));
    m_tokens.take(index);
}

QString TFormulaTokenEditor::lastTokenCaption() const
{
    const FormulaToken* last = GetPreviousComponent(TokenClassName, m_tokens);
    return last == nullptr ? QString() : last->caption;
}

void TFormulaTokenEditor::setDisplayText(const QString& text)
{
    if (text == m_displayText)
        return;
    m_displayText = text;
    emit displayTextChanged(m_displayText);
}

void TFormulaTokenEditor::showMessage(const QString& message) const
{
    if (m_services.showMessage)
        m_services.showMessage(message);
}

int TFormulaTokenEditor::measure(const QString& caption) const
{
    // Without a measuring service the width is 0.
    return m_services.measureCaption ? m_services.measureCaption(caption) : 0;
}
