#pragma once

#include <QString>
#include <Qt>

namespace widgets {

class ImageList;

// One column of a TDBGridEh: the field it shows, its title and look. Column
// settings are plain values; the grid applies them when they are set through it
// (TDBGridEh::setColumn, or the column setters of the grid).
struct GridColumn
{
    QString fieldName;
    QString title;
    int width = 64;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment titleAlignment = Qt::AlignCenter;
    bool visible = true;
    // Images drawn before the text (image per row from the cell-parameters event).
    const ImageList* imageList = nullptr;
    bool showImageAndText = false;
    // Image shown in the title (-1 none).
    int titleImageIndex = -1;
    // A click on the title sorts (local sorting of the grid).
    bool titleButton = false;
};

} // namespace widgets
