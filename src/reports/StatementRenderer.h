#pragma once

// The commission statements on paper: each statement from a new page, its pages numbered on
// their own, with the reports' page header (the title, the period, the manager) and footer
// (who prints, the page of the statement's pages, when). The first page opens with the
// venue, the manager, his department, the period and the rate (with each rate and its
// share when the rows were computed at several); then the checkouts with their
// corrections below them, a subtotal after each business day, the totals, what is
// approved, paid and still open, and the lines for the manager's and the accountant's
// signatures. The table's header repeats on every page.
//
// The layout is in millimetres of the page, so the print preview, the PDF file
// and the window show the same pages; painting works at the painter device's resolution.

#include "platform/print/PageSetup.h"
#include "platform/print/PrintPreview.h"
#include "reports/CommissionStatement.h"

#include <QList>
#include <QPageLayout>

class QPagedPaintDevice;
class QPainter;

namespace reports {

// The footer texts of a printout: who prints and when.
struct StatementFooters
{
    QString printedBy;
    QString printTime;
};

class StatementRenderer
{
public:
    // `page` gives the paper, orientation and margins of the pages to lay out.
    StatementRenderer(QList<CommissionStatement> statements, const print::PageSetup& page,
                      const StatementFooters& footers);

    const QList<CommissionStatement>& statements() const { return m_statements; }
    const print::PageSetup& pageSetup() const { return m_page; }

    // Lays every statement out on pages of this layout; the number of pages of all.
    int paginate(const QPageLayout& layout);
    const QPageLayout& pageLayout() const { return m_layout; }
    int pageCount() const { return int(m_pages.size()); }
    // The first page and the page count of a statement.
    int firstPageOf(int statement) const;
    int pagesOf(int statement) const;

    // Paints a page of the last layout, the paper's top left at the painter's origin, in
    // pixels of the painter's device.
    void paintPage(QPainter& painter, int page) const;
    // Lays out for the device's page layout and paints every page, each after the first
    // on a new page of the device, telling `progress` before each page; false when it
    // stopped the painting.
    bool render(QPagedPaintDevice& device, const print::PageProgress& progress = {});

    // The kinds of what a page holds, from top to bottom.
    enum class Part { Opening, TableHeader, Line, Subtotal, Total, Closing };
    struct Placed
    {
        Part part;
        int day = -1;  // of the statement's days: lines and subtotals
        int line = -1; // of the day's lines
        double top = 0; // millimetres below the content's top
        double height = 0;
    };
    struct Page
    {
        int statement = 0;
        int number = 0; // from 0 within its statement
        QList<Placed> parts;
    };
    const Page& page(int index) const { return m_pages.at(index); }

private:
    struct Painting;

    void layOut(int statement);
    double openingHeight(const CommissionStatement& statement) const;

    QList<CommissionStatement> m_statements;
    print::PageSetup m_page;
    QList<print::PageSetup> m_titledPages; // the page setup with each statement's titles
    QPageLayout m_layout;
    QList<Page> m_pages;
    QList<int> m_firstPages;
    double m_contentHeight = 0;
};

// The statements as one PDF file with the CJK font embedded, laid out on `page`.
// Throws std::runtime_error when the file cannot be written.
void WriteStatementsPdf(const QList<CommissionStatement>& statements, const QString& fileName,
                        const print::PageSetup& page, const StatementFooters& footers,
                        const print::PageProgress& progress = {});

// The page of the statements: A4 portrait, the reports' header and footer margins.
print::PageSetup StatementPageSetup();

} // namespace reports
