/*
 * Paints both headers of the grid with one class: the horizontal one shows titles, the vertical
 * one the row indicator. paintSection() draws the ground and the edge lines, then hands over by
 * orientation. Its save() and restore() also cover the two helpers, which change pen, brush and
 * font freely. Colours, columns and sort keys are read from the grid at each painting, so a change
 * there shows once the header is repainted.
 */
#include "platform/widgets/GridHeader.h"

#include "platform/widgets/ImageList.h"
#include "platform/widgets/TDBGridEh.h"

#include <QPainter>

namespace widgets {

GridHeader::GridHeader(Qt::Orientation orientation, TDBGridEh* grid)
    : QHeaderView(orientation, grid), m_grid(grid)
{
    // Only titles react to clicks; the indicator's sections do not.
    setSectionsClickable(orientation == Qt::Horizontal);
    setHighlightSections(false);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, m_grid->fixedColor());
    painter->setPen(m_grid->lineColor());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (orientation() == Qt::Horizontal)
        paintTitle(painter, rect, logicalIndex);
    else
        paintIndicator(painter, rect, logicalIndex);
    painter->restore();
}

// Gives an empty string for a column that is not a sort key. With several keys the arrow carries
// the key's place, counted from 1: the second of two keys, descending, gives "▼2".
QString GridHeader::sortMarker(int column) const
{
    const auto keys = m_grid->sortKeys();
    for (int i = 0; i < keys.size(); ++i) {
        if (keys.at(i).column != column)
            continue;
        const QString arrow =
            keys.at(i).order == Qt::AscendingOrder ? QStringLiteral("▲") : QStringLiteral("▼");
        return keys.size() > 1 ? arrow + QString::number(i + 1) : arrow;
    }
    return QString();
}

void GridHeader::paintTitle(QPainter* painter, const QRect& rect, int column) const
{
    // A section without a grid column keeps just its ground and lines.
    if (column < 0 || column >= m_grid->columnCount())
        return;
    const GridColumn& def = m_grid->column(column);
    QRect area = rect.adjusted(3, 1, -3, -1);
    const QString marker = sortMarker(column);
    painter->setFont(m_grid->titleFont());
    painter->setPen(m_grid->titleTextColor());
    if (!marker.isEmpty()) {
        // The marker takes its space at the right first, then the image at the left; the title
        // gets what remains, so that neither is drawn over.
        const int markerWidth = painter->fontMetrics().horizontalAdvance(marker) + 2;
        painter->drawText(QRect(area.right() - markerWidth, area.top(), markerWidth, area.height()),
                          Qt::AlignRight | Qt::AlignVCenter, marker);
        area.setRight(area.right() - markerWidth);
    }
    if (def.titleImageIndex >= 0 && def.imageList) {
        const QPixmap image = def.imageList->image(def.titleImageIndex);
        if (!image.isNull()) {
            painter->drawPixmap(area.left(), area.center().y() - image.height() / 2, image);
            area.setLeft(area.left() + image.width() + 3);
        }
    }
    QString title = def.title;
    int flags = int(def.titleAlignment);
    if (m_grid->multiTitle()) {
        // A title "A|B" is shown as A above B; without multi-line titles the "|" stays in the
        // text.
        title.replace(QLatin1Char('|'), QLatin1Char('\n'));
        flags |= Qt::TextWordWrap;
    }
    painter->drawText(area, flags, title);
}

void GridHeader::paintIndicator(QPainter* painter, const QRect& rect, int row) const
{
    const bool current = m_grid->currentIndex().isValid() && m_grid->currentIndex().row() == row;
    QRect area = rect.adjusted(2, 0, -2, 0);
    if (current) {
        const int middle = rect.center().y();
        const int left = area.left();
        painter->setBrush(QColor(51, 51, 51));
        painter->setPen(Qt::NoPen);
        // A triangle pointing right, 4 pixels wide and 8 high, centred on the row.
        painter->drawPolygon(QPolygon(
            {QPoint(left, middle - 4), QPoint(left + 4, middle), QPoint(left, middle + 4)}));
        // Keeps the row number clear of the triangle.
        area.setLeft(left + 6);
    }
    if (!m_grid->rowNumbersVisible())
        return;
    painter->setFont(m_grid->font());
    // Needed after the triangle: with Qt::NoPen still set, the current row's number would not be
    // drawn.
    painter->setPen(m_grid->titleTextColor());
    painter->drawText(area, Qt::AlignCenter, QString::number(row + 1));
}

} // namespace widgets
