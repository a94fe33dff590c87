#include "framework/ReportFormParts.h"

#include "platform/controls/TComboBoxCode.h"
#include "platform/db/StoredProc.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridReportLink.h"
#include "platform/print/PageSetup.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiPanel.h"
#include "platform/widgets/TsuiPopupMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace framework {

QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    return label;
}

TsuiButton* MakeButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new TsuiButton(caption, parent);
    button->setObjectName(name);
    return button;
}

TComboBoxCode* MakeCodeList(const QString& name, int minimumWidth, QWidget* parent)
{
    auto* list = new TComboBoxCode(parent);
    list->setObjectName(name);
    list->setMinimumWidth(minimumWidth);
    return list;
}

TsuiPanel* MakeBar(const QString& name, QWidget* parent, QHBoxLayout*& row)
{
    auto* bar = new TsuiPanel(parent);
    bar->setObjectName(name);
    row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    return bar;
}

void FillTopBar(QHBoxLayout* row, const QList<QWidget*>& filters, const QList<QWidget*>& buttons)
{
    for (QWidget* filter : filters)
        row->addWidget(filter);
    row->addSpacing(12);
    for (QWidget* button : buttons)
        row->addWidget(button);
    row->addStretch(1);
}

DateRangeParts CreateDateRange(QWidget* parent)
{
    DateRangeParts parts;
    parts.label = MakeLabel(QStringLiteral("营业时间："), QStringLiteral("lblBusiTime"), parent);
    parts.begin = new widgets::DatePicker(parent);
    parts.begin->setObjectName(QStringLiteral("dtp_BeginDate"));
    parts.to = MakeLabel(QStringLiteral("—"), QStringLiteral("lblDateTo"), parent);
    parts.end = new widgets::DatePicker(parent);
    parts.end->setObjectName(QStringLiteral("dtp_EndDate"));
    return parts;
}

void StackReportLayout(QWidget* client, QWidget* topBar, QWidget* grid, QWidget* bottomBar)
{
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addWidget(grid, 1);
    layout->addWidget(bottomBar);
}

ReportGridParts CreateReportGrid(QWidget* parent, const ReportGridNames& names)
{
    ReportGridParts parts;
    parts.grid = new TcxGrid(parent);
    parts.grid->setObjectName(names.grid);
    parts.grid->setToolTip(QStringLiteral("右键菜单可恢复列头"));
    parts.view = new grid::BandedTableView(parts.grid);
    parts.view->setObjectName(names.view);
    parts.view->optionsView()->setIndicator(true);
    parts.view->optionsSelection()->setCellSelect(false);
    parts.grid->setView(parts.view);

    parts.menu = new TsuiPopupMenu(parts.grid);
    parts.menu->setObjectName(names.menu);
    parts.resetColumns = parts.menu->addItem(names.resetItem, QStringLiteral("恢复列头"));
    parts.grid->setPopupMenu(parts.menu);
    return parts;
}

LayoutDataSets CreateLayoutDataSets(QObject* form)
{
    LayoutDataSets sets;
    sets.layoutProc = new db::StoredProc(form);
    sets.layoutProc->setObjectName(QStringLiteral("sp_Temp"));
    sets.viewStyle = new db::StoredProc(form);
    sets.viewStyle->setObjectName(QStringLiteral("sp_ViewStyle"));
    sets.columnDefs = new db::StoredProc(form);
    sets.columnDefs->setObjectName(QStringLiteral("sp_ColumnDef"));
    return sets;
}

void SetUpReportPage(print::PageSetup& page)
{
    page.paperCode = 9;
    page.orientation = QPageLayout::Landscape;
    page.marginTop = 22800;
    page.marginBottom = 12700;
    page.marginLeft = 12700;
    page.marginRight = 30700;
    page.marginHeader = 6350;
    page.marginFooter = 6350;
    page.grayShading = true;
    page.pageNumberFormat = QStringLiteral("0");
    page.dateFormat = QStringLiteral("yyyy-MM-dd");
    page.timeFormat = QStringLiteral("hh:mm:ss");
}

print::ComponentPrinter* CreateReportPrinter(QObject* form, TcxGrid* grid,
                                             const QString& printerName, const QString& linkName,
                                             print::GridReportLink*& link)
{
    auto* printer = new print::ComponentPrinter(form);
    printer->setObjectName(printerName);
    link = printer->addGridLink(grid);
    link->setObjectName(linkName);
    SetUpReportPage(link->pageSetup());
    return printer;
}

} // namespace framework
