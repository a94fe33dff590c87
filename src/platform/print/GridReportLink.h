#pragma once

#include "platform/grid/TcxGrid.h"
#include "platform/print/PageSetup.h"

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

private:
    QPointer<TcxGrid> m_component;
    PageSetup m_pageSetup;
};

} // namespace print
