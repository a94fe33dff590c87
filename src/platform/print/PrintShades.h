#pragma once

#include <QColor>

namespace print {

// The greys printed reports fill their bands with: headings and footers take the darker,
// group and subtotal rows the lighter, so a statement and a printed grid look alike.
inline const QColor headingShade{0xd9, 0xd9, 0xd9};
inline const QColor groupShade{0xee, 0xee, 0xee};

} // namespace print
