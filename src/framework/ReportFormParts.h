#pragma once

// The components every report form is made of, created under their component names:
// filter labels and buttons of the bars, the banded grid with its "恢复列头" menu, the
// data sets of the layout call and the component printer with its report page.

#include "framework/ComponentClasses.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace widgets {
class WrappingRow;
} // namespace widgets

namespace framework {

// A right-aligned label before a filter control.
QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent);
TsuiButton* MakeButton(const QString& caption, const QString& name, QWidget* parent);
TComboBoxCode* MakeCodeList(const QString& name, int minimumWidth, QWidget* parent);
// A bar of the form: a panel and the row its controls go into.
struct Bar
{
    TsuiPanel* panel = nullptr;
    QHBoxLayout* row = nullptr;
};
Bar MakeBar(const QString& name, QWidget* parent);
// A report's top bar: its filters, each with its label, and its buttons in groups that
// take a second line where the form is too narrow for one.
struct TopBar
{
    TsuiPanel* panel = nullptr;
    widgets::WrappingRow* row = nullptr;
};
TopBar MakeTopBar(const QString& name, QWidget* parent);

// A top bar's row: the filters, a gap, the buttons, then the free space.
void FillTopBar(QHBoxLayout* row, const QList<QWidget*>& filters, const QList<QWidget*>& buttons);

// The bottom bar's "打印表格" btn_Print and "导出Excel" btn_Excel, at the end of its row.
struct PrintButtons
{
    TsuiButton* print = nullptr;
    TsuiButton* excel = nullptr;
};
PrintButtons AddPrintAndExport(const Bar& bar);

// "营业时间：" dtp_BeginDate "—" dtp_EndDate: the business days of a report.
struct DateRange
{
    QLabel* label = nullptr;
    widgets::DatePicker* begin = nullptr;
    QLabel* to = nullptr;
    widgets::DatePicker* end = nullptr;
};
DateRange CreateDateRange(QWidget* parent);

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
struct GridParts
{
    TcxGrid* grid = nullptr;
    grid::BandedTableView* view = nullptr;
    TsuiPopupMenu* menu = nullptr;
    QAction* resetItem = nullptr;
};
GridParts CreateReportGrid(QWidget* parent, const ReportGridNames& names);

// The data call's procedure and its data source, which the view shows; owned by the
// form.
struct DataCall
{
    db::StoredProc* proc = nullptr;
    widgets::DataSource* source = nullptr;
};
DataCall CreateDataCall(QObject* form, const QString& procName, const QString& sourceName,
                        grid::BandedTableView* view);

// The data sets of the layout call, owned by the form: sp_Temp, which is called, and
// sp_ViewStyle and sp_ColumnDef, which receive its two result sets.
struct LayoutDataSets
{
    db::StoredProc* layoutProc = nullptr;
    db::StoredProc* viewStyle = nullptr;
    db::StoredProc* columnDefs = nullptr;
};
LayoutDataSets CreateLayoutDataSets(QObject* form);

// A4 landscape with the reports' margins (thousandths of a millimetre), grey shading
// and page numbers as numerals.
void SetUpReportPage(print::PageSetup& page);

// The form's component printer with one report link on the grid, on the report page.
struct PrinterParts
{
    print::ComponentPrinter* printer = nullptr;
    print::GridReportLink* link = nullptr;
};
PrinterParts CreateReportPrinter(QObject* form, TcxGrid* grid, const QString& printerName,
                                  const QString& linkName);

} // namespace framework
