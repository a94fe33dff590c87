#include "framework/ReportFormParts.h"

#include "platform/controls/TComboBoxCode.h"
#include "platform/db/StoredProc.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridReportLink.h"
#include "platform/print/PageSetup.h"
#include "platform/widgets/DataSource.h"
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

void AddPrintAndExport(QHBoxLayout* row, QWidget* bar, TsuiButton*& print, TsuiButton*& excel)
{
    print = MakeButton(QStringLiteral("打印表格"), QStringLiteral("btn_Print"), bar);
    excel = MakeButton(QStringLiteral("导出Excel"), QStringLiteral("btn_Excel"), bar);
    row->addWidget(print);
    row->addWidget(excel);
}

void CreateDateRange(QWidget* parent, QLabel*& label, widgets::DatePicker*& begin, QLabel*& to,
                     widgets::DatePicker*& end)
{
    label = MakeLabel(QStringLiteral("营业时间："), QStringLiteral("lblBusiTime"), parent);
    begin = new widgets::DatePicker(parent);
    begin->setObjectName(QStringLiteral("dtp_BeginDate"));
    to = MakeLabel(QStringLiteral("—"), QStringLiteral("lblDateTo"), parent);
    end = new widgets::DatePicker(parent);
    end->setObjectName(QStringLiteral("dtp_EndDate"));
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

void CreateReportGrid(QWidget* parent, const ReportGridNames& names, TcxGrid*& grid,
                      grid::BandedTableView*& view, TsuiPopupMenu*& menu, QAction*& resetItem)
{
    grid = new TcxGrid(parent);
    grid->setObjectName(names.grid);
    grid->setToolTip(QStringLiteral("右键菜单可恢复列头"));
    view = new grid::BandedTableView(grid);
    view->setObjectName(names.view);
    view->optionsView()->setIndicator(true);
    view->optionsSelection()->setCellSelect(false);
    grid->setView(view);

    menu = new TsuiPopupMenu(grid);
    menu->setObjectName(names.menu);
    resetItem = menu->addItem(names.resetItem, QStringLiteral("恢复列头"));
    grid->setPopupMenu(menu);
}

void CreateDataCall(QObject* form, const QString& procName, const QString& sourceName,
                    grid::BandedTableView* view, db::StoredProc*& proc,
                    widgets::DataSource*& source)
{
    proc = new db::StoredProc(form);
    proc->setObjectName(procName);
    source = new widgets::DataSource(proc, form);
    source->setObjectName(sourceName);
    view->setDataSet(source->dataSet());
}

void CreateLayoutDataSets(QObject* form, db::StoredProc*& layoutProc, db::StoredProc*& viewStyle,
                          db::StoredProc*& columnDefs)
{
    layoutProc = new db::StoredProc(form);
    layoutProc->setObjectName(QStringLiteral("sp_Temp"));
    viewStyle = new db::StoredProc(form);
    viewStyle->setObjectName(QStringLiteral("sp_ViewStyle"));
    columnDefs = new db::StoredProc(form);
    columnDefs->setObjectName(QStringLiteral("sp_ColumnDef"));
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
