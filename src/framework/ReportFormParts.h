#pragma once

// The components every report form is made of, created under their component names:
// filter labels and buttons of the bars, the banded grid with its "恢复列头" menu, the
// data sets of the layout call and the component printer with its report page.

#include "framework/ComponentClasses.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace framework {

// A right-aligned label before a filter control.
QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent);
TsuiButton* MakeButton(const QString& caption, const QString& name, QWidget* parent);
TComboBoxCode* MakeCodeList(const QString& name, int minimumWidth, QWidget* parent);
// A bar of the form: a panel whose controls go into `row`.
TsuiPanel* MakeBar(const QString& name, QWidget* parent, QHBoxLayout*& row);
// The bottom bar's "打印表格" btn_Print and "导出Excel" btn_Excel, at the end of its row.
void AddPrintAndExport(QHBoxLayout* row, QWidget* bar, TsuiButton*& print, TsuiButton*& excel);

// "营业时间：" dtp_BeginDate "—" dtp_EndDate: the business days of a report.
void CreateDateRange(QWidget* parent, QLabel*& label, widgets::DatePicker*& begin, QLabel*& to,
                     widgets::DatePicker*& end);
// The client area from top to bottom: the top bar, the grid taking the height that
// is left, the bottom bar.
void StackReportLayout(QWidget* client, QWidget* topBar, QWidget* grid, QWidget* bottomBar);

struct ReportGridNames
{
    QString grid;
    QString view;
    QString menu;
    QString resetItem;
};

// The grid with its banded view (row indicator, whole-row selection), the hint about
// the menu, and the pop-up menu with its "恢复列头" item.
void CreateReportGrid(QWidget* parent, const ReportGridNames& names, TcxGrid*& grid,
                      grid::BandedTableView*& view, TsuiPopupMenu*& menu, QAction*& resetItem);

// The data call's procedure and its data source, which the view shows, and the data
// sets of the layout call: sp_Temp, sp_ViewStyle and sp_ColumnDef. All owned by the form.
void CreateDataCall(QObject* form, const QString& procName, const QString& sourceName,
                    grid::BandedTableView* view, db::StoredProc*& proc,
                    widgets::DataSource*& source);
void CreateLayoutDataSets(QObject* form, db::StoredProc*& layoutProc, db::StoredProc*& viewStyle,
                          db::StoredProc*& columnDefs);

// A4 landscape with the reports' margins (thousandths of a millimetre), grey shading
// and page numbers as numerals.
void SetUpReportPage(print::PageSetup& page);

// The form's component printer with one report link on the grid, on the report page.
print::ComponentPrinter* CreateReportPrinter(QObject* form, TcxGrid* grid,
                                             const QString& printerName, const QString& linkName,
                                             print::GridReportLink*& link);

} // namespace framework
