#pragma once

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QVector>

namespace widgets {

// A list of images of one size, addressed by index (a grid column's images, the node
// images of a tree).
class ImageList : public QObject
{
    Q_OBJECT

public:
    explicit ImageList(QSize size = QSize(16, 16), QObject* parent = nullptr);

    // Adds an image (scaled to the list's size) and returns its index.
    int add(const QPixmap& image);
    int count() const { return int(m_images.size()); }
    // The image at index; a null pixmap for an index out of range.
    QPixmap image(int index) const;

private:
    QSize m_size;
    QVector<QPixmap> m_images;
};

} // namespace widgets
