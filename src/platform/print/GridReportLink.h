#pragma once

#include "platform/grid/TcxGrid.h"
#include "platform/print/PageSetup.h"

#include <QImage>
#include <QObject>
#include <QPointer>

namespace print {

// A report link of a component printer: the grid it prints and its page setup.
class GridReportLink : public QObject
{
    Q_OBJECT

public:
    explicit GridReportLink(QObject* parent = nullptr) : QObject(parent) {}

    TcxGrid* component() const { return m_component; }
    void setComponent(TcxGrid* grid) { m_component = grid; }
    PageSetup& pageSetup() { return m_pageSetup; }
    const PageSetup& pageSetup() const { return m_pageSetup; }
    // A picture printed above the table on the first page (none when null), such as a
    // chart of the rows.
    const QImage& leadingImage() const { return m_leadingImage; }
    void setLeadingImage(const QImage& image) { m_leadingImage = image; }

private:
    QPointer<TcxGrid> m_component;
    PageSetup m_pageSetup;
    QImage m_leadingImage;
};

} // namespace print
