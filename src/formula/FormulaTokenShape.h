#pragma once

#include <QString>

// Whether a token text, as split from a display text, is one the formula language knows: an item
// "[name" or "{name" without quotation marks, a number (digits with at most one point, or a point
// with digits after it), one operator, the cleared item "***" or one bracket. A stored display text
// may hold anything; only such tokens may reach the database.
bool isWellFormedToken(const QString& trimmed);
