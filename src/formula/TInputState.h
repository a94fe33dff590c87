#pragma once

#include <QStack>

// What the last token of a formula row is; the key rules and the check decide from it
// which token may come next. The order of the members is part of the editor's contract.
enum TInputState {
    stNone,    // empty row
    stFeild,   // a calculation item
    stDigit,   // a number
    stSymbol,  // an operator, or a cleared item
    stPoint,   // a lone point token (only a stored formula holds one)
    stLBraket, // "("
    stRBraket, // ")"
    stOther    // set by no rule; the keys still say how they behave in it
};

// One entry per token above the bottom stNone of the last reset; its top is the
// editor's current state.
using TInputStateStack = QStack<TInputState>;
