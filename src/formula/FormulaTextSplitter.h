#pragma once

#include <QString>
#include <QStringList>

// Reads a display text back into token texts. Blanks, "]", "}" and line breaks
// separate and are consumed; empty pieces are dropped; a single or double quotation
// mark starts a stretch, up to the matching mark, in which nothing separates.
QStringList splitFormulaText(const QString& text);

// The caption a piece stands for: "[" pieces get their "]" back, "{" pieces their
// "}", every other piece a blank on each side.
QString pieceToCaption(const QString& piece);
