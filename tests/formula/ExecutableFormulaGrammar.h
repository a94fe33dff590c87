#pragma once

#include <QString>

// The grammar of an executable formula as the venue database evaluates it:
//   expression := term { ("+" | "-") term }
//   term       := factor { ("*" | "/") factor }
//   factor     := number | "[" field "]" | "(" expression ")" | "NULLIF(" expression ",0)"
//   number     := digits [ "." [ digits ] ]
// with no blanks anywhere; a field is any run of characters other than "]".
bool isExecutableFormula(const QString& text);
