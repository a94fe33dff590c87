#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace print {

// A picture with what it shows written above it: the title in bold, then each line,
// centred on a white ground as wide as the picture (wider when a line needs it).
QImage captionedImage(const QImage& picture, const QString& title, const QStringList& lines);

} // namespace print
