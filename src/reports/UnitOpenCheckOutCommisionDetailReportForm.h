#pragma once

// The commission detail report: one row per table checkout with the commission of its
// sales manager, for a range of business days, a department, a manager and an approval
// status. The accountant corrects the real commission of a row not yet approved,
// approves selected rows in one batch (the database then pays them out), and opens the
// performance item settings, the staff rates and the upload failures from here.

#include "framework/ComponentClasses.h"
#include "framework/ReportForm.h"
#include "reports/DetailRowsStore.h"

#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <memory>

class TOpenCheckOutCommisionDetailReportForm : public framework::ReportForm
{
    Q_OBJECT

public:
    static constexpr const char* formName = "OpenCheckOutCommisionDetailReportForm";
    static constexpr const char* formCaption = "开台业绩明细报表";

    explicit TOpenCheckOutCommisionDetailReportForm(QWidget* AOwner = nullptr);
    TOpenCheckOutCommisionDetailReportForm(QWidget* AOwner, bool HideTitle);

    // The staff id sent as @StaffID; -1 all managers, 0 until the list is filled.
    int FStaffID = 0;

    // Components of the form's own, in creation order (the report base has the bars,
    // the dates, the department and manager lists and the common buttons).
    QLabel* lblCheckStatus = nullptr;
    TComboBoxCode* cbbCheckStatus = nullptr;
    TsuiButton* btnCheck = nullptr;
    TcxGrid* cxgrdPMCommisionReport = nullptr;
    grid::BandedTableView* cxgrdTableView1 = nullptr;
    TsuiPopupMenu* popMenu = nullptr;
    QAction* N_ResetColumnInfo = nullptr;
    QAction* N_CommissionTrace = nullptr;
    QAction* N_CommissionStatement = nullptr;
    TsuiButton* btnCommisionSet = nullptr;
    TsuiButton* btnStaffPerforRate = nullptr;
    TsuiButton* btnUpDefeatSelect = nullptr;
    db::StoredProc* sp_WineCommisionDetailReport = nullptr;
    widgets::DataSource* dsWineCommisionDetailReport = nullptr;
    print::ComponentPrinter* print_CheckOutCharge = nullptr;
    print::GridReportLink* print_CheckOutChargeLink1 = nullptr;
    db::Query* qryTemp = nullptr;
    db::StoredProc* spCheck = nullptr;

protected:
    void FormShow() override;
    void SetReportParameters(db::StoredProc& proc, int resultType) const override;
    // Several rows may be selected, and the real commission is the one editable column,
    // with its header in red.
    void AfterLayout() override;
    // The approval status after the base's filters.
    framework::QueryDescription DescribeQuery() const override;

    // Only with every formula valid.
    void btn_QueryClick() override;
    void btn_ResetClick() override;

private:
    void createOwnComponents();
    void connectHandlers();

    void btnCheckClick();
    void cbbManagerChange();
    void dsWineCommisionDetailReportDataChange();
    void UpdateCheckButton();
    void btnCommisionSetClick();
    void btnStaffPerforRateClick();
    void btnUpDefeatSelectClick();
    // The trace of the focused row; a double click on the editable column edits instead.
    void N_CommissionTraceClick();
    void cxgrdTableView1DblClick(const QModelIndex& cell);
    // The statements of the selected rows' managers for the days they were queried for.
    void N_CommissionStatementClick();

    // A committed real commission of a record: refused (the stored amount stays, and
    // the refusal has been shown once the grid closed its editor) or written to the
    // database once; false when it must not be stored in the record.
    bool CommitRealCommission(int record, const QVariant& value);
    grid::BandedColumn* RealCommissionColumn() const;

    std::unique_ptr<reports::DetailRowsStore> m_store;
};
