/*
 * Small factories for the controls and data sets of a report form. Each one creates its objects
 * with a Qt parent, which owns them, sets their object names and hands back plain pointers in a
 * struct. The bar functions return a panel with its row, to which the caller adds controls in
 * display order. The grid has to exist before the data call and the printer, since the first binds
 * to its view and the second to the grid itself.
 */
#include "framework/ReportFormParts.h"

#include "framework/TouchSizes.h"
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
#include "platform/widgets/WrappingRow.h"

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
    // The height is a lower bound that keeps the button large enough for a finger; a layout may
    // still make it taller.
    button->setMinimumHeight(fingerButtonHeight);
    return button;
}

TComboBoxCode* MakeCodeList(const QString& name, int minimumWidth, QWidget* parent)
{
    auto* list = new TComboBoxCode(parent);
    list->setObjectName(name);
    list->setMinimumWidth(minimumWidth);
    return list;
}

Bar MakeBar(const QString& name, QWidget* parent)
{
    Bar bar{new TsuiPanel(parent), nullptr};
    bar.panel->setObjectName(name);
    // Constructing the layout with the panel installs it as the panel's layout, so controls added
    // to the row become children of the panel.
    bar.row = new QHBoxLayout(bar.panel);
    bar.row->setContentsMargins(10, 6, 10, 6);
    bar.row->setSpacing(6);
    return bar;
}

TopBar MakeTopBar(const QString& name, QWidget* parent)
{
    TopBar bar{new TsuiPanel(parent), nullptr};
    bar.panel->setObjectName(name);
    // Same margins and spacing as MakeBar, but the row can wrap, which a QHBoxLayout cannot.
    bar.row = new widgets::WrappingRow(bar.panel);
    bar.row->setContentsMargins(10, 6, 10, 6);
    bar.row->setSpacing(6);
    return bar;
}

PrintButtons AddPrintAndExport(const Bar& bar)
{
    const PrintButtons buttons{
        MakeButton(QStringLiteral("打印表格"), QStringLiteral("btn_Print"), bar.panel),
        MakeButton(QStringLiteral("导出Excel"), QStringLiteral("btn_Excel"), bar.panel)};
    // The buttons are appended where the row ends now. Buttons added earlier stand to their left,
    // later ones to their right.
    bar.row->addWidget(buttons.print);
    bar.row->addWidget(buttons.excel);
    return buttons;
}

void FillTopBar(QHBoxLayout* row, const QList<QWidget*>& filters, const QList<QWidget*>& buttons)
{
    for (QWidget* filter : filters)
        row->addWidget(filter);
    // The fixed gap of 12 separates filters from buttons, and the stretch after the last button
    // keeps everything at the left when the bar is wider than its contents.
    row->addSpacing(12);
    for (QWidget* button : buttons)
        row->addWidget(button);
    row->addStretch(1);
}

DateRange CreateDateRange(QWidget* parent)
{
    DateRange range;
    range.label = MakeLabel(QStringLiteral("营业时间："), QStringLiteral("lblBusiTime"), parent);
    range.begin = new widgets::DatePicker(parent);
    range.begin->setObjectName(QStringLiteral("dtp_BeginDate"));
    range.to = MakeLabel(QStringLiteral("—"), QStringLiteral("lblDateTo"), parent);
    range.end = new widgets::DatePicker(parent);
    range.end->setObjectName(QStringLiteral("dtp_EndDate"));
    return range;
}

void StackReportLayout(QWidget* client, QWidget* topBar, QWidget* grid, QWidget* bottomBar)
{
    // A widget holds one layout, so this may run only once for a client area that has none yet.
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    // Only the grid has a stretch factor, so it takes up the height gained or lost on resizing
    // while the bars keep theirs.
    layout->addWidget(grid, 1);
    layout->addWidget(bottomBar);
}

GridParts CreateReportGrid(QWidget* parent, const ReportGridNames& names)
{
    GridParts parts;
    parts.grid = new TcxGrid(parent);
    parts.grid->setObjectName(names.grid);
    parts.grid->setToolTip(QStringLiteral("右键菜单可恢复列头"));
    parts.view = new grid::BandedTableView(parts.grid);
    parts.view->setObjectName(names.view);
    parts.view->optionsView()->setIndicator(true);
    parts.view->optionsSelection()->setCellSelect(false);
    parts.grid->setView(parts.view);

    // The menu is a child of the grid and is deleted with it. The reset item is returned without a
    // handler; the form connects it.
    parts.menu = new TsuiPopupMenu(parts.grid);
    parts.menu->setObjectName(names.menu);
    parts.resetItem = parts.menu->addItem(names.resetItem, QStringLiteral("恢复列头"));
    parts.grid->setPopupMenu(parts.menu);
    return parts;
}

DataCall CreateDataCall(QObject* form, const QString& procName, const QString& sourceName,
                        grid::BandedTableView* view)
{
    DataCall call;
    call.proc = new db::StoredProc(form);
    call.proc->setObjectName(procName);
    call.source = new widgets::DataSource(call.proc, form);
    call.source->setObjectName(sourceName);
    // The view is bound once, before any call has run. Later queries reopen the same procedure
    // object, so the binding does not have to be repeated.
    view->setDataSet(call.source->dataSet());
    return call;
}

LayoutDataSets CreateLayoutDataSets(QObject* form)
{
    // Only the first of the three is ever executed by ReportPiece. The other two are filled from
    // its result sets, which lets them keep their rows independently of the next call.
    LayoutDataSets sets{new db::StoredProc(form), new db::StoredProc(form),
                        new db::StoredProc(form)};
    sets.layoutProc->setObjectName(QStringLiteral("sp_Temp"));
    sets.viewStyle->setObjectName(QStringLiteral("sp_ViewStyle"));
    sets.columnDefs->setObjectName(QStringLiteral("sp_ColumnDef"));
    return sets;
}

void SetUpReportPage(print::PageSetup& page)
{
    page.paperCode = 9;
    page.orientation = QPageLayout::Landscape;
    // Margins of 22800 and 12700 are 22.8 mm and 12.7 mm. On landscape A4, 297 by 210 mm, this
    // leaves 297 - 12.7 - 30.7 = 253.6 mm of width and 210 - 22.8 - 12.7 = 174.5 mm of height for
    // the table.
    page.marginTop = 22800;
    page.marginBottom = 12700;
    page.marginLeft = 12700;
    page.marginRight = 30700;
    // The header and footer distances, 6.35 mm, are smaller than the top and bottom margins, so
    // both fit into the margin outside the table.
    page.marginHeader = 6350;
    page.marginFooter = 6350;
    page.grayShading = true;
    page.pageNumberFormat = QStringLiteral("0");
    page.dateFormat = QStringLiteral("yyyy-MM-dd");
    page.timeFormat = QStringLiteral("hh:mm:ss");
}

PrinterParts CreateReportPrinter(QObject* form, TcxGrid* grid, const QString& printerName,
                                  const QString& linkName)
{
    PrinterParts parts;
    parts.printer = new print::ComponentPrinter(form);
    parts.printer->setObjectName(printerName);
    parts.link = parts.printer->addGridLink(grid);
    parts.link->setObjectName(linkName);
    // The page setup is passed by reference and changed in place, so there is nothing to assign
    // back to the link.
    SetUpReportPage(parts.link->pageSetup());
    return parts;
}

} // namespace framework
