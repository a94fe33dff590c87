#pragma once

// The commission detail report: one row per table checkout with the commission of its
// sales manager, for a range of business days, a department, a manager and an approval
// status. The accountant corrects the real commission of a row not yet approved,
// approves selected rows in one batch (the database then pays them out), and opens the
// performance item settings, the staff rates and the upload failures from here.

#include "framework/ReportPiece.h"
#include "framework/UnitBaseForm.h"

#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <memory>

class QAction;
class QLabel;
class TComboBoxCode;
class TcxGrid;
class TsuiButton;
class TsuiPanel;
class TsuiPopupMenu;

namespace db {
class Decimal;
class Query;
class StoredProc;
} // namespace db
namespace grid {
class BandedColumn;
class BandedTableView;
} // namespace grid
namespace print {
class ComponentPrinter;
class GridReportLink;
} // namespace print
namespace widgets {
class DataSource;
class DatePicker;
} // namespace widgets

class TOpenCheckOutCommisionDetailReportForm : public TBaseForm
{
    Q_OBJECT

public:
    static constexpr const char* formName = "OpenCheckOutCommisionDetailReportForm";
    static constexpr const char* formCaption = "开台业绩明细报表";

    explicit TOpenCheckOutCommisionDetailReportForm(QWidget* AOwner = nullptr);
    TOpenCheckOutCommisionDetailReportForm(QWidget* AOwner, bool HideTitle);
    ~TOpenCheckOutCommisionDetailReportForm() override;

    // The staff id sent as @StaffID; -1 all managers, 0 until the list is filled.
    int FStaffID = 0;

    // Components, in creation order.
    TsuiPanel* pnlTop = nullptr;
    QLabel* lblBusiTime = nullptr;
    widgets::DatePicker* dtp_BeginDate = nullptr;
    QLabel* lblDateTo = nullptr;
    widgets::DatePicker* dtp_EndDate = nullptr;
    QLabel* lblDept = nullptr;
    TComboBoxCode* cbbDept = nullptr;
    QLabel* lblManager = nullptr;
    TComboBoxCode* cbbManager = nullptr;
    QLabel* lblCheckStatus = nullptr;
    TComboBoxCode* cbbCheckStatus = nullptr;
    TsuiButton* btn_Query = nullptr;
    TsuiButton* btn_Reset = nullptr;
    TsuiButton* btnCheck = nullptr;
    TcxGrid* cxgrdPMCommisionReport = nullptr;
    grid::BandedTableView* cxgrdTableView1 = nullptr;
    TsuiPopupMenu* popMenu = nullptr;
    QAction* N_ResetColumnInfo = nullptr;
    QAction* N_CommissionTrace = nullptr;
    QAction* N_CommissionStatement = nullptr;
    TsuiPanel* pnlBottom = nullptr;
    TsuiButton* btnCommisionSet = nullptr;
    TsuiButton* btnStaffPerforRate = nullptr;
    TsuiButton* btnUpDefeatSelect = nullptr;
    TsuiButton* btn_Print = nullptr;
    TsuiButton* btn_Excel = nullptr;
    db::StoredProc* sp_WineCommisionDetailReport = nullptr;
    widgets::DataSource* dsWineCommisionDetailReport = nullptr;
    db::StoredProc* sp_Temp = nullptr;
    db::StoredProc* sp_ViewStyle = nullptr;
    db::StoredProc* sp_ColumnDef = nullptr;
    db::Query* qryTemp = nullptr;
    db::StoredProc* spCheck = nullptr;
    print::ComponentPrinter* print_CheckOutCharge = nullptr;
    print::GridReportLink* print_CheckOutChargeLink1 = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void createComponents();
    void createTopBar(QWidget* client);
    void createGrid(QWidget* client);
    void createBottomBar(QWidget* client);
    void createDataComponents();
    void connectHandlers();

    void btn_QueryClick();
    void btn_ResetClick();
    void btnCheckClick();
    void cbbManagerChange();
    void dsWineCommisionDetailReportDataChange();
    void btnCommisionSetClick();
    void btnStaffPerforRateClick();
    void btnUpDefeatSelectClick();
    void btn_PrintClick();
    void btn_ExcelClick();
    // The trace of the focused row; a double click on the editable column edits instead.
    void N_CommissionTraceClick();
    void cxgrdTableView1DblClick(const QModelIndex& cell);
    // The statements of the selected rows' managers for the days they were queried for.
    void N_CommissionStatementClick();

    // After every layout build: several rows may be selected, and the real commission
    // is the one editable column, with its header in red.
    void PrepareEditableView();
    void SetReportParameters(db::StoredProc& proc, int resultType) const;
    // KQ_FN_QMX7_IsValidCommission reports every formula valid.
    bool FormulasValid();
    // A committed real commission of a record: refused (the stored amount stays, and
    // `refusal` says why) or written to the database once; false when it must not be
    // stored in the record.
    bool CommitRealCommission(int record, const QVariant& value, QString& refusal);
    void WriteRealCommission(int record, const db::Decimal& amount);
    grid::BandedColumn* RealCommissionColumn() const;

    std::unique_ptr<framework::ReportPiece> m_report;
};
