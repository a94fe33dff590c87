#pragma once

// The commission summary report: commission per sales manager for a range of business
// days and a department. Its grid's bands, columns and footer sums come from the layout
// call of the report procedure; the data call fills the rows.

#include "framework/ReportPiece.h"
#include "framework/UnitBaseForm.h"

#include <QString>
#include <memory>

class QLabel;
class QSplitter;
class TComboBoxCode;
class TcxGrid;
class TsuiButton;
class TsuiPanel;
class TsuiPopupMenu;
class QAction;

namespace db {
class DataSet;
class StoredProc;
} // namespace db
namespace grid {
class BandedTableView;
} // namespace grid
namespace print {
class ComponentPrinter;
class GridReportLink;
} // namespace print
namespace reports {
class CommissionChart;
} // namespace reports
namespace widgets {
class DataSource;
class DatePicker;
} // namespace widgets

class TOpenCheckOutCommisionReportForm : public TBaseForm
{
    Q_OBJECT

public:
    static constexpr const char* formName = "OpenCheckOutCommisionReportForm";
    static constexpr const char* formCaption = "开台业绩报表";

    explicit TOpenCheckOutCommisionReportForm(QWidget* AOwner = nullptr);
    TOpenCheckOutCommisionReportForm(QWidget* AOwner, bool HideTitle);
    ~TOpenCheckOutCommisionReportForm() override;

    // Components, in creation order.
    TsuiPanel* pnlTop = nullptr;
    QLabel* lblBusiTime = nullptr;
    widgets::DatePicker* dtp_BeginDate = nullptr;
    QLabel* lblDateTo = nullptr;
    widgets::DatePicker* dtp_EndDate = nullptr;
    QLabel* lblDept = nullptr;
    TComboBoxCode* cbbDept = nullptr;
    TsuiButton* btn_Query = nullptr;
    TsuiButton* btn_Reset = nullptr;
    QSplitter* splChart = nullptr;
    reports::CommissionChart* chtCommission = nullptr;
    TcxGrid* cxgrdPMCommisionReport = nullptr;
    grid::BandedTableView* cxgrdTableView1 = nullptr;
    TsuiPopupMenu* popMenu = nullptr;
    QAction* N_ResetColumnInfo = nullptr;
    QAction* N_CommissionStatement = nullptr;
    TsuiPanel* pnlBottom = nullptr;
    TsuiButton* btnStatement = nullptr;
    TsuiButton* btn_Print = nullptr;
    TsuiButton* btn_Excel = nullptr;
    TsuiButton* btnChart = nullptr;
    TsuiButton* btnChartImage = nullptr;
    db::StoredProc* sp_OpenCheckOutCommisionReport = nullptr;
    widgets::DataSource* dsOpenCheckOutCommisionReport = nullptr;
    db::StoredProc* sp_Temp = nullptr;
    db::StoredProc* sp_ViewStyle = nullptr;
    db::StoredProc* sp_ColumnDef = nullptr;
    print::ComponentPrinter* print_CheckOutCharge = nullptr;
    print::GridReportLink* print_CheckOutChargeLink1 = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormDestroy() override;

private:
    void createComponents();
    void createTopBar(QWidget* client);
    void createGrid(QWidget* client);
    void createChart(QWidget* client);
    void createBottomBar(QWidget* client);
    void createDataComponents();
    void connectHandlers();

    void btn_QueryClick();
    void btn_ResetClick();
    void N_ResetColumnInfoClick();
    void btn_PrintClick();
    void btn_ExcelClick();
    void btnChartClick();
    void btnChartImageClick();
    // The statements of the selected managers for the days the rows were queried for.
    void btnStatementClick();

    // The summary's inputs of the report procedure.
    void SetReportParameters(db::StoredProc& proc) const;
    void PresetDates();

    std::unique_ptr<framework::ReportPiece> m_report;
};

// The summary report opened by Fun_OpenBarPerfCommission; cleared when that form goes.
extern TOpenCheckOutCommisionReportForm* OpenCheckOutCommisionReportForm;
