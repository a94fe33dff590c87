/*
 * Cuts a display text into bare token texts and turns such a piece back into a caption, so "[a] *
 * 2" gives "[a", "*" and "2".
 */
#include "formula/FormulaTextSplitter.h"

namespace {

bool isSeparator(QChar c)
{
    return c == u' ' || c == u']' || c == u'}' || c == u'\r' || c == u'\n';
}

bool isQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}

} // namespace

QStringList splitFormulaText(const QString& text)
{
    QStringList pieces;
    QString piece;
    // Null means no quotation is open. A mark that is never matched keeps the rest of the text,
    // separators included, in one last piece.
    QChar openQuote;
    for (QChar c : text) {
        if (!openQuote.isNull()) {
            piece += c;
            if (c == openQuote)
                openQuote = QChar();
        } else if (isQuote(c)) {
            piece += c;
            openQuote = c;
        } else if (isSeparator(c)) {
            if (!piece.isEmpty())
                pieces << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

QString pieceToCaption(const QString& piece)
{
    if (piece.startsWith(u'['))
        return piece + u']';
    if (piece.startsWith(u'{'))
        return piece + u'}';
    return u' ' + piece + u' ';
}
