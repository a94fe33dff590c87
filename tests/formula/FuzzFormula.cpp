// Fuzz target: arbitrary display texts, key sequences and drags, then the check and
// the translation. Nothing may crash, and every formula that passes the check and
// translates must be an executable text of the database's grammar.
#include "ExecutableFormulaGrammar.h"

#include "formula/FormulaItemLookup.h"
#include "formula/TFormulaTokenEditor.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Knows a few items, as a venue's lookup procedure would, and nothing else.
class FuzzItemLookup : public FormulaItemLookup
{
public:
    QStringList lookupFields(const QStringList& itemNames) override
    {
        static const QHash<QString, QString> fields = {
            {"A", "FA"}, {"B", "FB"}, {"C", "FC"}, {"开台金额", "OpenMoney"}};
        QStringList out;
        for (const QString& name : itemNames)
            out << fields.value(name);
        return out;
    }
};

void pressKey(TFormulaTokenEditor& editor, uint8_t byte)
{
    static const char* const items[] = {"A", "B", "C", "开台金额", "", "unknown"};
    switch (byte % 20) {
    case 10:
        editor.btnForPointClick();
        break;
    case 11:
        editor.btnForAddClick();
        break;
    case 12:
        editor.btnForSubClick();
        break;
    case 13:
        editor.btnForMulClick();
        break;
    case 14:
        editor.btnForDivClick();
        break;
    case 15:
        editor.btnLeftBracketClick();
        break;
    case 16:
        editor.btnRightBraketClick();
        break;
    case 17:
        editor.btnForDelClick();
        break;
    case 18:
    case 19:
        editor.dbgrdhSysDefineItemsDblClick(QString::fromUtf8(items[(byte / 20) % 6]));
        break;
    default:
        editor.btnCalculatorClick(QString::number(byte % 20));
        break;
    }
}

// Drags token `from` so that its top-left corner lands just inside token `onto`, as
// a drop on another token does.
void dragToken(TFormulaTokenEditor& editor, uint8_t from, uint8_t onto)
{
    const FormulaTokenList& tokens = editor.tokens();
    if (tokens.isEmpty())
        return;
    FormulaToken* dragged = tokens.at(from % tokens.count());
    const FormulaToken* target = tokens.at(onto % tokens.count());
    editor.TargetBtnMouseDown(dragged, 0, 0);
    editor.TargetBtnMouseMove(dragged, target->left + 1 - dragged->left,
                              target->top + 1 - dragged->top);
    editor.TargetBtnMouseUp(dragged);
}

// Key presses; a byte from 240 up drags, taking the next two bytes as the tokens.
void pressKeysAndDrag(TFormulaTokenEditor& editor, const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (data[i] >= 240 && i + 2 < size) {
            dragToken(editor, data[i + 1], data[i + 2]);
            i += 2;
        } else {
            pressKey(editor, data[i]);
        }
    }
}

void requireThat(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    FuzzItemLookup lookup;
    QStringList messages;
    FormulaEditorServices services;
    services.measureCaption = [](const QString& caption) { return int(caption.size()) * 8; };
    services.layoutRightLimit = [] { return 400; };
    services.showMessage = [&messages](const QString& message) { messages << message; };
    services.itemLookup = &lookup;
    services.formulaRequired = (data[0] / 3) % 2 != 0;

    FormulaTokenList tokens;
    TInputStateStack states;
    TFormulaTokenEditor editor(tokens, states, services);
    // The first byte chooses: a stored display text; key presses; or a stored text up
    // to the first zero byte followed by key presses and drags.
    const char* text = reinterpret_cast<const char*>(data + 1);
    switch (data[0] % 3) {
    case 0:
        editor.LoadFormulaTokens(QString::fromUtf8(text, qsizetype(size - 1)));
        break;
    case 1:
        for (size_t i = 1; i < size; ++i)
            pressKey(editor, data[i]);
        break;
    default: {
        const size_t textEnd = std::find(data + 1, data + size, uint8_t(0)) - data;
        editor.LoadFormulaTokens(QString::fromUtf8(text, qsizetype(textEnd - 1)));
        if (textEnd < size)
            pressKeysAndDrag(editor, data + textEnd + 1, size - textEnd - 1);
        break;
    }
    }

    QString captions;
    for (int i = 0; i < tokens.count(); ++i)
        captions += tokens.at(i)->caption;
    requireThat(captions == editor.displayText());

    if (!editor.CheckFormula())
        return 0;
    messages.clear();
    if (editor.TranslateFormula()) {
        const QString executable = editor.executableText();
        requireThat(executable.isEmpty() ? editor.displayText().trimmed().isEmpty()
                                         : isExecutableFormula(executable));
    } else {
        // Only an item the lookup does not know, or one in braces, stops a translation.
        requireThat(messages.size() == 1 && messages.front().startsWith(u"计算项"));
    }
    return 0;
}
