// Whole formulas: loading a stored display text, the check before saving and the
// translation into the executable text.
#include "formula/FormulaItemLookup.h"
#include "formula/FormulaTextSplitter.h"
#include "formula/FormulaTokenShape.h"
#include "formula/TFormulaTokenEditor.h"

#include <QHash>

namespace {

bool isOneOf(TInputState state, std::initializer_list<TInputState> states)
{
    for (TInputState s : states) {
        if (s == state)
            return true;
    }
    return false;
}

bool isOperator(QChar c)
{
    return c == u'*' || c == u'+' || c == u'-' || c == u'/';
}

QStringList itemNamesOf(const QStringList& pieces)
{
    QStringList names;
    for (const QString& piece : pieces) {
        if (piece.startsWith(u'[') && !names.contains(piece.mid(1)))
            names << piece.mid(1);
    }
    return names;
}

} // namespace

void TFormulaTokenEditor::LoadFormulaTokens(const QString& displayText)
{
    const QStringList pieces = splitFormulaText(displayText);
    ClearTargetButtons();
    for (const QString& piece : pieces)
        AppendTargetButtonToList(pieceToCaption(piece));
}

bool TFormulaTokenEditor::CheckFormula()
{
    if (m_services.itemNameBoxFilled && !m_services.itemNameBoxFilled()) {
        showMessage(QStringLiteral("业绩项目名称不为空！"));
        return false;
    }
    if (FBraketSign > 0) {
        showMessage(QStringLiteral("少输了%1个“)”！请检查公式").arg(FBraketSign));
        return false;
    }
    if (FBraketSign < 0) {
        showMessage(QStringLiteral("少输了%1个“(”！请检查公式").arg(-FBraketSign));
        return false;
    }
    if (m_services.formulaRequired && m_displayText.trimmed().isEmpty()) {
        showMessage(QStringLiteral("公式不能为空！"));
        return false;
    }
    if (!m_tokens.isEmpty()) {
        const QString last = lastTokenCaption().trimmed();
        QString refusal;
        if (last.isEmpty())
            refusal = QStringLiteral("计算式不为空值！请检查公式");
        else if (last == u"***")
            refusal = last + QStringLiteral(" 计算项清空后未重新填写内容");
        else if (isOperator(last.front()))
            refusal = QStringLiteral("算式不完整！请检查公式");
        if (!refusal.isEmpty()) {
            showMessage(refusal);
            return false;
        }
    }
    if (!AnalyzeFormula()) {
        RefreshStateOfTStack();
        return false;
    }
    return true;
}

bool TFormulaTokenEditor::AnalyzeFormula()
{
    ResetInputState();
    QString prev;
    QString number; // what the number pieces right before this one write, joined
    for (const QString& piece : splitFormulaText(m_displayText)) {
        const QString cur = pieceToCaption(piece);
        if (!isOneOf(FInputState, {stDigit, stPoint}))
            number.clear();
        if (const std::optional<QString> refusal = analyzePiece(prev, piece, number)) {
            if (!refusal->isEmpty())
                showMessage(*refusal);
            return false;
        }
        number += piece;
        classifyAndPush(cur);
        prev = cur;
    }
    return true;
}

// Whether the piece's caption cur may follow prev, FInputState describing prev: none
// when it may, else the message (empty for the refusals that show none). `number` is
// the number the pieces right before this one write, which a point or digit piece
// continues in the executable text.
std::optional<QString> TFormulaTokenEditor::analyzePiece(const QString& prev, const QString& piece,
                                                         const QString& number) const
{
    const QString cur = pieceToCaption(piece);
    const QString trimmed = cur.trimmed();
    const QChar first = trimmed.isEmpty() ? QChar() : trimmed.front();
    const QString between = prev + QStringLiteral(" and ") + cur;
    if (first == u'[' || first == u']' || first == u'{' || first == u'}') {
        if (isOneOf(FInputState, {stFeild, stDigit}))
            return between + QStringLiteral(" 之间插入运算符号！");
        if (isOneOf(FInputState, {stPoint, stRBraket, stOther}))
            return QString();
    } else if (first >= u'0' && first <= u'9') {
        if (isOneOf(FInputState, {stFeild, stDigit, stRBraket, stOther}))
            return between + QStringLiteral(" 之间插入运算符号！");
        if (prev.trimmed() == u"/" && trimmed == u"0")
            return prev + QStringLiteral("之后除数不能为0！");
    } else if (isOperator(first)) {
        if (trimmed == u"***")
            return cur + QStringLiteral(" 计算项清空后未重新填写内容！");
        if (FInputState == stNone)
            return between + QStringLiteral(" 之间插入参与计算的项目或数值！");
        if (isOneOf(FInputState, {stSymbol, stLBraket}))
            return between + QStringLiteral(" 之间插入计算的项目或数值！");
    } else if (first == u'.') {
        if (FInputState != stDigit || FPointSign != 0)
            return between + QStringLiteral(" 之间插入参与计算数值！");
    } else if (first == u'(') {
        if (isOneOf(FInputState, {stFeild, stDigit, stRBraket}))
            return between + QStringLiteral(" 之间插入运算符！");
    } else if (first == u')') {
        if (isOneOf(FInputState, {stSymbol, stLBraket}))
            return between + QStringLiteral(" 之间插入运算字段或数值！");
        // A ")" before its "(" balances the count but not the expression.
        if (FBraketSign <= 0)
            return QStringLiteral("公式中的“)”没有对应的“(”！请检查公式");
    }
    // Whatever a stored text holds beyond the formula language stops here, before it
    // can reach the executable text. The piece is judged as the translation writes it:
    // control characters that trimming hides count, and number pieces in a row (a
    // point token dragged behind a number) must make one number.
    const bool numberPiece = first == u'.' || (first >= u'0' && first <= u'9');
    const QString written = numberPiece ? number + piece : piece;
    if (!isWellFormedToken(written))
        return QStringLiteral("公式中的“%1”无法识别！请检查公式")
            .arg(numberPiece ? written.trimmed() : trimmed);
    return std::nullopt;
}

std::optional<QString> TFormulaTokenEditor::GetEnDefineFormula(const QString& iText)
{
    const QStringList pieces = splitFormulaText(iText);
    // The database has no field for an item in braces; leaving it out would store a
    // formula that computes something else.
    for (const QString& piece : pieces) {
        if (piece.startsWith(u'{')) {
            showMessage(QStringLiteral("计算项%1}无法参与计算，请重新选择！").arg(piece));
            return std::nullopt;
        }
    }
    const QStringList names = itemNamesOf(pieces);
    QHash<QString, QString> fieldOf;
    if (!names.isEmpty() && m_services.itemLookup != nullptr) {
        const QStringList fields = m_services.itemLookup->lookupFields(names);
        for (int i = 0; i < names.size() && i < fields.size(); ++i)
            fieldOf.insert(names[i], fields[i]);
    }

    QString out;
    int depth = 0;
    QVector<int> divisorGroups; // the depth at which each open group began
    for (const QString& piece : pieces) {
        QString text = piece;
        if (piece.startsWith(u'[')) {
            const QString field = fieldOf.value(piece.mid(1));
            if (field.isEmpty()) {
                showMessage(QStringLiteral("计算项[%1]不存在，请重新选择！").arg(piece.mid(1)));
                return std::nullopt;
            }
            text = u'[' + field + u']';
            if (out.endsWith(u'/'))
                text = QStringLiteral("NULLIF(") + text + QStringLiteral(",0)");
        } else if (piece.startsWith(u'(')) {
            ++depth;
            if (out.endsWith(u'/')) {
                text = QStringLiteral("NULLIF(") + piece;
                divisorGroups.push_back(depth);
            }
        } else if (piece.startsWith(u')')) {
            if (!divisorGroups.isEmpty() && divisorGroups.last() == depth) {
                text = piece + QStringLiteral(",0)");
                divisorGroups.pop_back();
            }
            --depth;
        }
        out += text.trimmed();
    }
    return out;
}

bool TFormulaTokenEditor::TranslateFormula()
{
    const std::optional<QString> executable = GetEnDefineFormula(m_displayText);
    if (!executable)
        return false;
    FmmoUserDefineItemsEn = *executable;
    return true;
}
