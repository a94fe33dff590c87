/*
 * Keeps images in the order they were added; none is removed or moved, so an index from add()
 * stays valid for the list's lifetime.
 */
#include "platform/widgets/ImageList.h"

namespace widgets {

ImageList::ImageList(QSize size, QObject* parent) : QObject(parent), m_size(size) {}

int ImageList::add(const QPixmap& image)
{
    // The proportions are kept: in a 16 x 16 list, a 32 x 16 image becomes 16 x 8.
    m_images.append(image.size() == m_size
                        ? image
                        : image.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return int(m_images.size()) - 1;
}

QPixmap ImageList::image(int index) const
{
    if (index < 0 || index >= m_images.size())
        return QPixmap();
    return m_images.at(index);
}

} // namespace widgets
