#pragma once

#include <QList>
#include <QObject>

class QPrinter;
class QWidget;
class TcxGrid;

namespace print {

class GridReportLink;
class PageSetup;

// The component printer of a form: report links on its grids, one of them current. It
// previews the current link in a print preview (with printing and page setup), prints it
// to a PDF file, and loads and saves the current link's page setup.
class ComponentPrinter : public QObject
{
    Q_OBJECT

public:
    explicit ComponentPrinter(QObject* parent = nullptr);

    GridReportLink* addGridLink(TcxGrid* grid);
    int linkCount() const { return int(m_links.size()); }
    GridReportLink* link(int index) const { return m_links.value(index); }
    GridReportLink* currentLink() const { return link(m_current); }
    int currentLinkIndex() const { return m_current; }
    void setCurrentLinkIndex(int index);

    // Modal print preview of the current link (shown through widgets::ModalRunner, so tests
    // answer it); page setup changes made there are kept. While the pages are made the
    // wait cursor shows, and a progress dialog once that takes half a second; cancelling
    // it closes the preview.
    void preview(QWidget* parent = nullptr);
    // Prints the current link into a PDF file; returns the number of pages.
    int printToPdf(const QString& fileName);
    // Configures a printer for the current link's page setup.
    void preparePrinter(QPrinter& printer) const;
    // Paints the current link on the printer under the wait cursor, with a progress
    // dialog once that takes half a second; returns the number of pages. Only the pages
    // of a preview may be cancelled (a print run to paper or to a file is never left
    // half done): then the result is -1.
    int paint(QPrinter& printer) const;

    bool loadPageSetup(const QString& fileName);
    void savePageSetup(const QString& fileName) const;

private:
    QList<GridReportLink*> m_links;
    int m_current = -1;
};

} // namespace print
