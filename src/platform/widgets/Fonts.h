#pragma once

#include <QFont>
#include <QString>

namespace widgets {

// The installed CJK font, used wherever a family the system asks for is missing.
inline constexpr const char* cjkFallbackFamily = "WenQuanYi Zen Hei";

// A font of `family` at a pixel size, falling back to the CJK font for families
// that are not installed (the system asks for "宋体" everywhere).
QFont makeFont(const QString& family, int pixelSize, bool bold = false);
// The same at a point size.
QFont makePointFont(const QString& family, int pointSize, bool bold = false);

// Makes the application's font lookup fall back to the CJK font for "宋体" and the
// other Windows families the system names. Idempotent.
void installFontFallbacks();

} // namespace widgets
