/*
 * Shows the commission rows of the chosen filters and lets the user correct, approve and trace
 * them. The report base creates the grid, data set and printer, and this class adds its filter,
 * buttons and menu items and supplies the procedure's parameters. A query goes through the formula
 * check before the base runs it. Edits and approvals are checked here against the loaded rows and
 * written through m_store, which works on the form's own query and procedure objects. FStaffID
 * carries the chosen manager from the list to the parameters, so it has to follow each change of
 * that list.
 */
#include "reports/UnitOpenCheckOutCommisionDetailReportForm.h"

#include "framework/EventGuard.h"
#include "framework/Failures.h"
#include "framework/ModuleDialog.h"
#include "framework/SqlWaitCursor.h"
#include "framework/UnitPub.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/Decimal.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiPopupMenu.h"
#include "reports/ApprovalRule.h"
#include "reports/MoneyFormat.h"
#include "reports/ReportLists.h"
#include "reports/UnitCommissionStatementForm.h"
#include "reports/UnitCommissionTraceForm.h"
#include "reports/UnitUploadFalSelectForm.h"
#include "settings/UnitOpenBarCommissionSetForm.h"
#include "settings/UnitStaffPerformRateSetForm.h"
#include "shell/UnitSysParameter.h"

namespace {

// Also the key by which RealCommissionColumn finds the editable column. If the column's caption
// differs from this text, no column is made editable.
const QString realCommissionCaption = QStringLiteral("实际提成");
// Index 0 is "all", so the index minus one is the status the procedure takes.
const QStringList checkStatusEntries = {QStringLiteral("全部"), QStringLiteral("未审核"),
                                        QStringLiteral("已审核")};

// The names the report base gives to the components it creates; createOwnComponents later fetches
// those components through the base's accessors.
framework::ReportDesign detailDesign()
{
    return {reports::DetailRowsStore::reportProcedure(),
            {QStringLiteral("cxgrdPMCommisionReport"), QStringLiteral("cxgrdTableView1"),
             QStringLiteral("popMenu"), QStringLiteral("N_ResetColumnInfo")},
            QStringLiteral("sp_WineCommisionDetailReport"),
            QStringLiteral("dsWineCommisionDetailReport"),
            QStringLiteral("print_CheckOutCharge"),
            QStringLiteral("print_CheckOutChargeLink1"),
            QStringLiteral("销售经理提成明细"),
            false,
            true};
}

} // namespace

TOpenCheckOutCommisionDetailReportForm::TOpenCheckOutCommisionDetailReportForm(QWidget* AOwner)
    : TOpenCheckOutCommisionDetailReportForm(AOwner, false)
{
}

TOpenCheckOutCommisionDetailReportForm::TOpenCheckOutCommisionDetailReportForm(QWidget* AOwner,
                                                                               bool HideTitle)
    : framework::ReportForm(AOwner, HideTitle, detailDesign())
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(formCaption));
    createOwnComponents();
    // The store takes references to qryTemp and spCheck, so it can be made only after
    // createOwnComponents. As a member it is destroyed before the base class deletes those two
    // child objects.
    m_store = std::make_unique<reports::DetailRowsStore>(*qryTemp, *spCheck);
    connectHandlers();
    FinishCreate();
}

// --- components -------------------------------------------------------------------------

void TOpenCheckOutCommisionDetailReportForm::createOwnComponents()
{
    AddDateRange();
    AddDeptFilter(120);
    AddManagerFilter(110);
    const CodeFilter status = AddCodeFilter(QStringLiteral("审核状态："),
                                            QStringLiteral("lblCheckStatus"),
                                            QStringLiteral("cbbCheckStatus"), 90);
    lblCheckStatus = status.label;
    cbbCheckStatus = status.list;
    // The entries get the codes -1, 0 and 1 in list order, the same values that
    // SetReportParameters works out from the index.
    for (int entry = 0; entry < checkStatusEntries.size(); ++entry)
        cbbCheckStatus->addCode(QString::number(entry - 1), checkStatusEntries[entry]);
    AddQueryButtons();
    btnCheck = AddTopButton(QStringLiteral("审核"), QStringLiteral("btnCheck"));

    CreateGrid();
    // These members are further names for the base's own objects, taken after CreateGrid has made
    // them. The two menu items below are added to the base's menu.
    cxgrdPMCommisionReport = ReportGrid();
    cxgrdTableView1 = ReportView();
    popMenu = ReportMenu();
    N_ResetColumnInfo = ResetColumnsItem();
    N_CommissionTrace =
        popMenu->addItem(QStringLiteral("N_CommissionTrace"), QStringLiteral("提成追溯"));
    N_CommissionStatement =
        popMenu->addItem(QStringLiteral("N_CommissionStatement"), QStringLiteral("提成对账单"));

    btnCommisionSet = AddBottomButton(QStringLiteral("提成公式设置"), QStringLiteral("btnCommisionSet"));
    btnStaffPerforRate =
        AddBottomButton(QStringLiteral("提成比例设置"), QStringLiteral("btnStaffPerforRate"));
    btnUpDefeatSelect =
        AddBottomButton(QStringLiteral("上传失败查询"), QStringLiteral("btnUpDefeatSelect"));
    for (TsuiButton* settings : {btnCommisionSet, btnStaffPerforRate, btnUpDefeatSelect})
        settings->setFocusPolicy(Qt::ClickFocus); // not reached by Tab
    AddPrintButtons();

    FinishReport();
    // The data set, source and printer are fetched only now, after FinishReport. connectHandlers
    // uses some of them, so it has to run later still.
    sp_WineCommisionDetailReport = ReportData();
    dsWineCommisionDetailReport = ReportSource();
    print_CheckOutCharge = ReportPrinter();
    print_CheckOutChargeLink1 = ReportPrinterLink();
    qryTemp = new db::Query(this);
    qryTemp->setObjectName(QStringLiteral("qryTemp"));
    spCheck = new db::StoredProc(this);
    spCheck->setObjectName(QStringLiteral("spCheck"));
}

void TOpenCheckOutCommisionDetailReportForm::connectHandlers()
{
    using framework::OnClick;
    OnClick(btnCheck, this, [this] { btnCheckClick(); });
    connect(cbbManager, &TComboBoxCode::change, this,
            framework::Guarded([this] { cbbManagerChange(); }));
    // The approval button depends on both the data and the highlighted rows, so a change of either
    // one recomputes it.
    connect(dsWineCommisionDetailReport, &widgets::DataSource::dataChange, this,
            framework::Guarded([this] { dsWineCommisionDetailReportDataChange(); }));
    connect(cxgrdTableView1, &grid::BandedTableView::selectionChanged, this,
            framework::Guarded([this] { UpdateCheckButton(); }));
    OnClick(N_CommissionTrace, this, [this] { N_CommissionTraceClick(); });
    OnClick(N_CommissionStatement, this, [this] { N_CommissionStatementClick(); });
    // The grid shows its rows in two tables, one of them for the fixed part. Both are connected,
    // so a double click works on either side.
    for (QTableView* rows : {cxgrdPMCommisionReport->table(), cxgrdPMCommisionReport->fixedTable()})
        connect(rows, &QAbstractItemView::doubleClicked, this,
                framework::Guarded([this](const QModelIndex& cell) { cxgrdTableView1DblClick(cell); }));
    OnClick(btnCommisionSet, this, [this] { btnCommisionSetClick(); });
    OnClick(btnStaffPerforRate, this, [this] { btnStaffPerforRateClick(); });
    OnClick(btnUpDefeatSelect, this, [this] { btnUpDefeatSelectClick(); });
    // The correction is taken when the user commits the edit, not at every keystroke.
    cxgrdTableView1->setOnEditCommit(
        [this](const grid::BandedColumn* column, int record, const QVariant& value) {
            // Edits of other columns are let through unchecked.
            if (column != RealCommissionColumn())
                return true;
            // Starts as false, so that a commit that ends in an exception is not reported to the
            // grid as stored.
            bool stored = false;
            framework::RunGuarded([&] { stored = CommitRealCommission(record, value); });
            return stored;
        });
}

// --- life cycle -------------------------------------------------------------------------

void TOpenCheckOutCommisionDetailReportForm::FormShow()
{
    TBaseForm::FormShow();
    // The lists are filled and set to their first entry before the query, because the query reads
    // its filters from them.
    cbbDept->ExceSQL(reports::deptListSql(), true);
    cbbDept->setCurrentIndex(0);
    cbbManager->ExceSQL(reports::managerListSql(), true);
    cbbManager->setCurrentIndex(0);
    // Called directly so that FStaffID leaves its initial 0 even if setting the index raised no
    // change signal.
    cbbManagerChange();
    cbbCheckStatus->setCurrentIndex(0);
    // The first query runs by itself, but only if the view style could be applied.
    if (ApplyViewStyleOrClose())
        btn_QueryClick();
}

void TOpenCheckOutCommisionDetailReportForm::AfterLayout()
{
    cxgrdTableView1->optionsSelection()->setMultiSelect(true);
    // The lookup gives null when the layout has no column of that caption; the report then opens
    // without an editable column.
    if (grid::BandedColumn* column = RealCommissionColumn()) {
        column->setHeaderTextColor(QColor(255, 0, 0));
        column->setEditing(true);
    }
}

framework::QueryDescription TOpenCheckOutCommisionDetailReportForm::DescribeQuery() const
{
    framework::QueryDescription query = ReportForm::DescribeQuery();
    query.filters << framework::FilterText(lblCheckStatus, cbbCheckStatus->currentText());
    return query;
}

grid::BandedColumn* TOpenCheckOutCommisionDetailReportForm::RealCommissionColumn() const
{
    return cxgrdTableView1->columnByCaption(realCommissionCaption);
}

// --- query ------------------------------------------------------------------------------

void TOpenCheckOutCommisionDetailReportForm::SetReportParameters(db::StoredProc& proc,
                                                                 int resultType) const
{
    // Both dates are sent as the start of their day, so an end date of the 5th goes out as the 5th
    // at 00:00, not as the end of that day.
    proc.setParameter(u"@BeginDateTime", dtp_BeginDate->date().startOfDay());
    proc.setParameter(u"@EndDateTime", dtp_EndDate->date().startOfDay());
    // The layout call comes before a status entry is selected: -2.
    proc.setParameter(u"@CheckStatus", resultType == 0 ? -2 : cbbCheckStatus->currentIndex() - 1);
    proc.setParameter(u"@DeptID", framework::SelectedCode(cbbDept, 0));
    // Taken from FStaffID and not from the list, so code that changes the manager list must update
    // the member too, as cbbManagerChange and btn_ResetClick do.
    proc.setParameter(u"@StaffID", FStaffID);
    proc.setParameter(u"@MachineIp", HostText(HostContext->MachineIp));
    proc.setParameter(u"@AppTag", HostContext->AppTag);
}

void TOpenCheckOutCommisionDetailReportForm::btn_QueryClick()
{
    // The inner block ends the wait cursor before the message or the base's query starts. With an
    // invalid formula the base is not called, so the rows already loaded stay in the grid.
    bool valid = false;
    {
        framework::SqlWaitCursor wait;
        valid = m_store->formulasValid();
    }
    if (valid)
        ReportForm::btn_QueryClick();
    else
        ShowMessageDialog(QStringLiteral("请先设置商品扣减项公式！"), QString(), 1, 0, false);
}

void TOpenCheckOutCommisionDetailReportForm::btn_ResetClick()
{
    // The base resets its own filters first; the status and the manager id follow, so that the
    // query at the end sees all of them reset. That query passes the formula check like one
    // started by the button.
    ReportForm::btn_ResetClick();
    cbbCheckStatus->setCurrentIndex(0);
    FStaffID = -1;
    btn_QueryClick();
}

// Copies the selected code into FStaffID, where SetReportParameters reads it at the next query.
// Changing the manager does not itself run a query.
void TOpenCheckOutCommisionDetailReportForm::cbbManagerChange()
{
    FStaffID = framework::SelectedCode(cbbManager, -1);
}

void TOpenCheckOutCommisionDetailReportForm::dsWineCommisionDetailReportDataChange()
{
    UpdateCheckButton();
}

// 审核 follows what is highlighted: enabled while a highlighted row is not approved, and,
// with none highlighted, while the focused row is not.
void TOpenCheckOutCommisionDetailReportForm::UpdateCheckButton()
{
    const db::StoredProc& data = *sp_WineCommisionDetailReport;
    // A closed report or a missing status column gives -1, which also turns row into -1 and leaves
    // the highlighted list empty, so no value is read below.
    const int field = data.isOpen() ? data.fieldIndex(u"CheckStatus") : -1;
    const int row = field >= 0 ? data.currentRow() : -1;
    QVector<int> highlighted;
    if (field >= 0)
        for (const int record : cxgrdTableView1->selectedRecords())
            highlighted.append(data.value(record, field).toInt());
    // Without a focused row the status is passed as 0. btnCheckClick has its own test for a closed
    // or empty report and does not rely on the button's state.
    btnCheck->setEnabled(reports::ApprovalPossible(
        highlighted, row >= 0 ? data.value(row, field).toInt() : 0));
}

// --- correcting the real commission -----------------------------------------------------

bool TOpenCheckOutCommisionDetailReportForm::CommitRealCommission(int record, const QVariant& value)
{
    db::StoredProc& data = *sp_WineCommisionDetailReport;
    if (!data.isOpen() || data.isEmpty())
        return false;
    framework::FailureText refusal;
    const int realField = data.requireField(u"RealCommissionMoney");
    // The rate comes first, so a row that has no rate and is also approved gets the message about
    // the rate.
    if (data.value(record, data.requireField(u"CommissionRate")).isNull()) {
        refusal.message = QStringLiteral("请先设置该人员的提成比例！");
        // This refusal does change the record: its amount is set to 0.00 here, and the false at
        // the end only keeps the typed value out.
        data.setValue(record, realField, QVariant::fromValue(*db::Decimal::parse(u"0.00")));
    } else if (data.value(record, data.requireField(u"CheckStatus")).toInt() > 0) {
        refusal.message = QStringLiteral("已审核，无法更改");
    } else if (const db::Decimal amount = reports::moneyValue(value); amount.isNegative()) {
        refusal.message = QStringLiteral("实际提成金额不能为负数！");
    } else if (amount > reports::DetailRowsStore::largestRealCommission()) {
        refusal.message = QStringLiteral("实际提成超出范围，最大为%1")
                              .arg(reports::moneyText(reports::DetailRowsStore::largestRealCommission()));
    } else {
        try {
            // Written to the database before the grid stores the value, so a refused write leaves
            // the record's amount as it was. The returned count may be absent, and the count cell
            // is then left alone.
            const std::optional<int> corrections = m_store->correctRealCommission(
                data.value(record, data.requireField(u"OpenBarCheckoutID")), amount);
            // The count the database keeps shows at once, not only after the next query.
            if (const int countField = data.fieldIndex(u"CorrectionCount");
                corrections && countField >= 0)
                data.setValue(record, countField, *corrections);
            return true;
        } catch (const db::Error& refused) {
            // Approved meanwhile on another workstation, or paid: the database keeps its
            // amount, and so does the grid.
            refusal = framework::DatabaseFailureText(refused);
        }
    }
    // Shown once the grid has closed the editor: a modal message in the middle of the
    // commit would take the focus from an editor that is being closed.
    QMetaObject::invokeMethod(this, framework::Guarded([refusal] {
                                  // refusal is captured by copy, since this method has already
                                  // returned when the queued call runs.
                                  ShowMessageDialog(refusal.message, refusal.detail, 1, 0, false);
                              }),
                              Qt::QueuedConnection);
    return false;
}

// --- approval ---------------------------------------------------------------------------

void TOpenCheckOutCommisionDetailReportForm::btnCheckClick()
{
    db::StoredProc& data = *sp_WineCommisionDetailReport;
    if (!data.isOpen() || data.isEmpty())
        return;
    const int idField = data.requireField(u"OpenBarCheckoutID");
    const int statusField = data.requireField(u"CheckStatus");
    const int rateField = data.requireField(u"CommissionRate");
    const int moneyField = data.requireField(u"RealCommissionMoney");
    // The manager's name is optional, hence fieldIndex; a report without that column gives an
    // empty name. The four fields above are required for the decision.
    const int managerField = data.fieldIndex(u"StaffName");
    const QList<int> records = cxgrdTableView1->selectedRecords();
    QVector<reports::ApprovalRow> rows;
    // rows is filled in the order of records, one entry for each, so an index into one is valid in
    // the other. The focus step below depends on this.
    for (const int record : records)
        rows.append({data.value(record, idField).toString(), data.value(record, statusField).toInt(),
                     !data.value(record, rateField).isNull(),
                     reports::moneyValue(data.value(record, moneyField)),
                     managerField >= 0 ? data.value(record, managerField).toString() : QString()});
    const reports::ApprovalBatch batch = reports::SelectForApproval(rows);
    // The focus ends where the rule did: on the row without a rate, else the last one.
    if (!records.isEmpty())
        FocusRecord(records.at(batch.rateMissing() ? batch.rowWithoutRate : records.size() - 1));
    // One row without a rate stops the whole batch, including the rows that could be approved.
    if (batch.rateMissing()) {
        ShowMessageDialog(reports::RateMissingMessage(batch), QString(), 1, 0, false);
        return;
    }
    // An empty batch ends here without a question. For any other batch, an answer other than 6
    // leaves the database unchanged.
    if (batch.isEmpty() || ShowMessageDialog(reports::ApprovalQuestion(batch), QString(), 2, 0, false) != 6)
        return;
    // The approval is stored with the id of the staff member taken from HostContext.
    m_store->approve(batch.checkoutIds, HostContext->StaffID);
    // Run after the write, so the grid loads the rows again with their new status.
    RunReport(2);
}

// --- dialogs ----------------------------------------------------------------------------

void TOpenCheckOutCommisionDetailReportForm::btnCommisionSetClick()
{
    ShowOpenBarCommissionSetForm();
}

void TOpenCheckOutCommisionDetailReportForm::btnStaffPerforRateClick()
{
    ShowStaffPerformRateSetForm();
}

void TOpenCheckOutCommisionDetailReportForm::btnUpDefeatSelectClick()
{
    framework::OpenModuleDialog(UpLoadFalSelectForm);
}

void TOpenCheckOutCommisionDetailReportForm::N_CommissionTraceClick()
{
    db::StoredProc& data = *sp_WineCommisionDetailReport;
    // Works on the focused row and ignores the highlighted ones, so without a current row there is
    // nothing to trace.
    if (!data.isOpen() || data.isEmpty() || data.currentRow() < 0)
        return;
    const QString checkoutId = data.fieldText(u"OpenBarCheckoutID");
    // The id is set on the form before it is shown, because FormShow reads it to open the trace.
    // The callback captures checkoutId by reference and so must run before this method returns.
    framework::OpenModuleDialog<TCommissionTraceForm>(
        CommissionTraceForm,
        [&checkoutId](TCommissionTraceForm& trace) { trace.FOpenBarCheckoutID = checkoutId; });
}

void TOpenCheckOutCommisionDetailReportForm::N_CommissionStatementClick()
{
    // Unlike the trace, this passes on the whole view and data set, so the statements cover the
    // highlighted rows and not just the focused one.
    ShowStatementsOfSelection(*cxgrdTableView1, *sp_WineCommisionDetailReport);
}

void TOpenCheckOutCommisionDetailReportForm::cxgrdTableView1DblClick(const QModelIndex& cell)
{
    // The cell's column number is used as an index into the visible columns, so hidden columns do
    // not shift it. A number outside that list is ignored.
    const QList<grid::BandedColumn*>& columns = cxgrdTableView1->visibleColumns();
    if (cell.column() < 0 || cell.column() >= columns.size() ||
        columns.at(cell.column()) == RealCommissionColumn())
        return;
    // The trace opens for the data set's current row, not for the row in cell, so this relies on
    // the click having moved the focus there first.
    N_CommissionTraceClick();
}
