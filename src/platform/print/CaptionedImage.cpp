/*
 * Draws an image on a new, taller canvas under a centred caption. The canvas is measured first
 * with the same two fonts that later draw the text, so the space reserved and the space used
 * agree.
 */
#include "platform/print/CaptionedImage.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace print {

namespace {

constexpr int margin = 10;
constexpr int lineGap = 4;

// The size is in pixels, not points, so the caption does not depend on a device's resolution.
QFont captionFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QImage captionedImage(const QImage& picture, const QString& title, const QStringList& lines)
{
    const QFont titleFont = captionFont(18, true);
    const QFont lineFont = captionFont(13, false);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics lineMetrics(lineFont);
    int width = std::max(picture.width(), titleMetrics.horizontalAdvance(title) + 2 * margin);
    for (const QString& line : lines)
        width = std::max(width, lineMetrics.horizontalAdvance(line) + 2 * margin);
    // A title 22 pixels high and two lines of 16 give 10 + 22 + 2 * (4 + 16) + 10 = 82.
    const int captionHeight = margin + titleMetrics.height() +
                              int(lines.size()) * (lineGap + lineMetrics.height()) + margin;

    QImage image(width, captionHeight + picture.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    int top = margin;
    painter.setFont(titleFont);
    painter.drawText(QRect(0, top, width, titleMetrics.height()), Qt::AlignCenter, title);
    top += titleMetrics.height();
    painter.setFont(lineFont);
    for (const QString& line : lines) {
        top += lineGap;
        painter.drawText(QRect(0, top, width, lineMetrics.height()), Qt::AlignCenter, line);
        top += lineMetrics.height();
    }
    // A picture narrower than the canvas is centred: one 300 wide on a canvas of 400 starts at 50.
    painter.drawImage(QPoint((width - picture.width()) / 2, captionHeight), picture);
    return image;
}

} // namespace print
