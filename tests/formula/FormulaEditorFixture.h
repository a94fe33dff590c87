#pragma once

#include "formula/FormulaItemLookup.h"
#include "formula/TFormulaTokenEditor.h"

#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Texts in gtest messages as UTF-8, so that a failing Chinese message reads as itself.
inline std::string u8(const QString& text)
{
    return text.toStdString();
}

inline std::vector<std::string> u8(const QStringList& texts)
{
    std::vector<std::string> out;
    for (const QString& t : texts)
        out.push_back(t.toStdString());
    return out;
}

// An item lookup held in memory: it knows the items it is given and counts its calls.
class MemoryItemLookup : public FormulaItemLookup
{
public:
    QHash<QString, QString> fields;
    QList<QStringList> calls;

    QStringList lookupFields(const QStringList& itemNames) override
    {
        calls << itemNames;
        QStringList out;
        for (const QString& name : itemNames)
            out << fields.value(name);
        return out;
    }
};

// An editor with a caption width of 10 pixels per character and a formula area whose
// right limit is 300, on a token row and state stack the fixture owns as a host
// module would.
class FormulaEditorTest : public ::testing::Test
{
protected:
    static constexpr int PixelsPerCharacter = 10;

    FormulaTokenList tokens;
    TInputStateStack states;
    QStringList messages;
    MemoryItemLookup lookup;
    int rightLimit = 300;
    bool nameBoxFilled = true;
    int nameBoxFocused = 0;
    std::unique_ptr<TFormulaTokenEditor> editor;

    void SetUp() override
    {
        lookup.fields = {{"A", "FA"}, {"B", "FB"}, {"C", "FC"}};
        editor = std::make_unique<TFormulaTokenEditor>(tokens, states, services());
    }

    FormulaEditorServices services()
    {
        FormulaEditorServices s;
        s.measureCaption = [](const QString& caption) {
            return int(caption.size()) * PixelsPerCharacter;
        };
        s.layoutRightLimit = [this] { return rightLimit; };
        s.showMessage = [this](const QString& message) { messages << message; };
        s.itemLookup = &lookup;
        return s;
    }

    // Keys written as on the keypad, separated by blanks: digits, ".", + - * /, ( ),
    // "del" for the delete key, "[Name]" for the item pick of that item name.
    void press(const QString& keys)
    {
        for (const QString& key : keys.split(u' ', Qt::SkipEmptyParts))
            pressKey(key);
    }

    void pressKey(const QString& key)
    {
        if (key == u"del")
            editor->btnForDelClick();
        else if (key.startsWith(u'['))
            editor->dbgrdhSysDefineItemsDblClick(key.mid(1, key.size() - 2));
        else if (key == u".")
            editor->btnForPointClick();
        else if (key == u"+")
            editor->btnForAddClick();
        else if (key == u"-")
            editor->btnForSubClick();
        else if (key == u"*")
            editor->btnForMulClick();
        else if (key == u"/")
            editor->btnForDivClick();
        else if (key == u"(")
            editor->btnLeftBracketClick();
        else if (key == u")")
            editor->btnRightBraketClick();
        else
            editor->btnCalculatorClick(key);
    }

    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i < tokens.count(); ++i)
            out << tokens.at(i)->caption;
        return out;
    }

    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < tokens.count(); ++i)
            out << tokens.at(i)->name;
        return out;
    }

    std::vector<TInputState> stack() const { return {states.begin(), states.end()}; }
};
