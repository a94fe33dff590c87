#pragma once

#include <QString>
#include <functional>

class FormulaItemLookup;

// What the host form gives its formula editor. The editor draws nothing and talks to
// no database itself: the host measures captions with its font, shows messages in
// its information box and resolves calculation items.
struct FormulaEditorServices
{
    // Width in pixels of a caption drawn with the host form's font.
    std::function<int(const QString& caption)> measureCaption;
    // The right limit of the layout: the formula area's Left plus its Width.
    std::function<int()> layoutRightLimit;
    // Shows a message with one OK button.
    std::function<void(const QString& message)> showMessage;
    // Resolves item names to fields when a formula is translated.
    FormulaItemLookup* itemLookup = nullptr;

    // The host's own first step of the check: true when its item-name box holds a
    // name; otherwise it gives the box the focus and returns false. Left empty by a
    // host that has no such box.
    std::function<bool()> itemNameBoxFilled;
    // Whether the check refuses an empty formula.
    bool formulaRequired = false;
};
