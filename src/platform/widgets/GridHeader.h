#pragma once

#include <QHeaderView>

class TDBGridEh;

namespace widgets {

// The title row and the indicator column of a TDBGridEh, drawn in the grid's fixed
// colour: titles (broken at "|" with multi-line titles), title images and sort
// markers; in the indicator, the current-row marker and the row numbers.
class GridHeader : public QHeaderView
{
    Q_OBJECT

public:
    GridHeader(Qt::Orientation orientation, TDBGridEh* grid);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void paintTitle(QPainter* painter, const QRect& rect, int column) const;
    void paintIndicator(QPainter* painter, const QRect& rect, int row) const;
    QString sortMarker(int column) const;

    TDBGridEh* m_grid;
};

} // namespace widgets
