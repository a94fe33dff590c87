#pragma once

#include "platform/print/PageSetup.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <functional>

class QPainter;
class QPrinter;

namespace grid {
class BandedTableView;
}

namespace print {

// Prints a banded view as its user sees it: the page header, the band and column headers
// repeated on every page, data rows, group rows and group footers, the footer row after
// the last row, and the page footer. The printer's page layout gives paper and margins
// (the page setup's header and footer margins place the page header and footer); the
// grid is scaled down to the page width when it is wider. A leading image goes above the
// table on the first page, at most the page width wide and half the page high; that
// page holds fewer rows.
class GridReportRenderer
{
public:
    GridReportRenderer(grid::BandedTableView& view, const PageSetup& setup,
                       const QImage& leadingImage = QImage());

    // Lays the rows out on pages of this printer; returns the page count.
    int paginate(const QPrinter& printer);
    int pageCount() const { return m_pages; }
    int rowsPerPage() const { return m_rowsPerPage; }
    int rowsOnFirstPage() const { return m_rowsOnFirstPage; }
    // Told before each page is painted: the page (from 0) and the page count; false stops.
    using Progress = std::function<bool(int page, int pages)>;
    // Paints every page (paginating first); false when the progress stopped it.
    bool render(QPrinter& printer, const Progress& progress = {});

private:
    struct Geometry
    {
        QRectF paper;
        QRectF content;
        QRectF header;
        QRectF footer;
        double scale = 1;
        double dpi = 96;
    };

    Geometry geometryFor(const QPrinter& printer) const;
    void paintPage(QPainter& painter, int page);
    double paintGridHeader(QPainter& painter);
    void paintRow(QPainter& painter, int row, double top);
    void paintFooterRow(QPainter& painter, double top);
    void paintCellText(QPainter& painter, const QRectF& cell, const QString& text,
                       Qt::Alignment alignment);
    double headerBlockHeight() const;
    // The leading image's place on the first page, in printer pixels from the content's
    // top left; empty without an image.
    QRectF leadingImageRect() const;
    int firstRowOfPage(int page) const;
    int rowsOfPage(int page) const;

    grid::BandedTableView& m_view;
    const PageSetup& m_setup;
    QImage m_leadingImage;
    Geometry m_geometry;
    QRectF m_leadingRect;
    double m_leadingHeight = 0; // in grid units, the gap below the image included
    QList<double> m_columnLeft; // in grid units, one more than the columns
    QFont m_gridFont;
    QFont m_boldFont;
    int m_rowsPerPage = 1;
    int m_rowsOnFirstPage = 1;
    int m_pages = 1;
    bool m_footerOnOwnPage = false;
};

} // namespace print
