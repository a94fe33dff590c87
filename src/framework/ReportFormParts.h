#pragma once

// The components every report form is made of, created under their component names:
// filter labels and buttons of the bars, the banded grid with its "恢复列头" menu, the
// data sets of the layout call and the component printer with its report page.

#include <QList>
#include <QString>

class QAction;
class QHBoxLayout;
class QLabel;
class QObject;
class QWidget;
class TComboBoxCode;
class TcxGrid;
class TsuiButton;
class TsuiPanel;
class TsuiPopupMenu;

namespace db {
class StoredProc;
} // namespace db
namespace grid {
class BandedTableView;
} // namespace grid
namespace print {
class ComponentPrinter;
class GridReportLink;
class PageSetup;
} // namespace print
namespace widgets {
class DatePicker;
} // namespace widgets

namespace framework {

// A right-aligned label before a filter control.
QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent);
TsuiButton* MakeButton(const QString& caption, const QString& name, QWidget* parent);
TComboBoxCode* MakeCodeList(const QString& name, int minimumWidth, QWidget* parent);
// A bar of the form: a panel whose controls go into `row`.
TsuiPanel* MakeBar(const QString& name, QWidget* parent, QHBoxLayout*& row);
// The top bar's row: the filters, a gap, the buttons, then the free space.
void FillTopBar(QHBoxLayout* row, const QList<QWidget*>& filters, const QList<QWidget*>& buttons);

// "营业时间：" dtp_BeginDate "—" dtp_EndDate: the business days of a report.
struct DateRangeParts
{
    QLabel* label = nullptr;
    widgets::DatePicker* begin = nullptr;
    QLabel* to = nullptr;
    widgets::DatePicker* end = nullptr;
};
DateRangeParts CreateDateRange(QWidget* parent);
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

struct ReportGridParts
{
    TcxGrid* grid = nullptr;
    grid::BandedTableView* view = nullptr;
    TsuiPopupMenu* menu = nullptr;
    QAction* resetColumns = nullptr;
};

// The grid with its banded view (row indicator, whole-row selection), the hint about
// the menu, and the pop-up menu with its "恢复列头" item.
ReportGridParts CreateReportGrid(QWidget* parent, const ReportGridNames& names);

struct LayoutDataSets
{
    db::StoredProc* layoutProc = nullptr;
    db::StoredProc* viewStyle = nullptr;
    db::StoredProc* columnDefs = nullptr;
};

// sp_Temp, sp_ViewStyle and sp_ColumnDef, owned by the form.
LayoutDataSets CreateLayoutDataSets(QObject* form);

// A4 landscape with the reports' margins (thousandths of a millimetre), grey shading
// and page numbers as numerals.
void SetUpReportPage(print::PageSetup& page);

// The form's component printer with one report link on the grid, on the report page.
print::ComponentPrinter* CreateReportPrinter(QObject* form, TcxGrid* grid,
                                             const QString& printerName, const QString& linkName,
                                             print::GridReportLink*& link);

} // namespace framework
