#include "reports/UnitOpenCheckOutCommisionDetailReportForm.h"

#include "framework/EventGuard.h"
#include "framework/ModuleDialog.h"
#include "framework/ReportFormParts.h"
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
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiPanel.h"
#include "platform/widgets/TsuiPopupMenu.h"
#include "reports/ReportLists.h"
#include "reports/UnitCommissionStatementForm.h"
#include "reports/UnitCommissionTraceForm.h"
#include "reports/UnitUploadFalSelectForm.h"
#include "settings/UnitOpenBarCommissionSetForm.h"
#include "settings/UnitStaffPerformRateSetForm.h"
#include "shell/UnitSysParameter.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

const QString reportProcedure = QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetail");
const QString approvalProcedure =
    QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailCheckBatch");
const QString reportTitle = QStringLiteral("销售经理提成明细");
const QString realCommissionCaption = QStringLiteral("实际提成");
const QString formulaCheckSql =
    QStringLiteral("select dbo.KQ_FN_QMX7_IsValidCommission() as ValidFormula ");
// The amount and the row id are bound as parameters, the amount as an exact decimal.
const QString realCommissionUpdateSql =
    QStringLiteral(" UPDATE KQ_TBL_SellManagerCommissionDetail "
                   " SET RealCommissionMoney = :RealCommissionMoney"
                   " WHERE OpenBarCheckoutID = :OpenBarCheckoutID");
// Index 0 is "all", so the index minus one is the status the procedure takes.
const QStringList checkStatusEntries = {QStringLiteral("全部"), QStringLiteral("未审核"),
                                        QStringLiteral("已审核")};

// A money value of the data set as an exact decimal; 0 when it is null or no number.
db::Decimal decimalOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        return value.value<db::Decimal>();
    return db::Decimal::parse(value.toString().trimmed()).value_or(db::Decimal());
}

// The general decimal notation of the messages: no trailing zeros after the point, no
// point after a whole number.
QString generalNotation(const db::Decimal& value)
{
    QString text = value.toString();
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

} // namespace

TOpenCheckOutCommisionDetailReportForm::TOpenCheckOutCommisionDetailReportForm(QWidget* AOwner)
    : TOpenCheckOutCommisionDetailReportForm(AOwner, false)
{
}

TOpenCheckOutCommisionDetailReportForm::TOpenCheckOutCommisionDetailReportForm(QWidget* AOwner,
                                                                               bool HideTitle)
    : TBaseForm(AOwner, HideTitle)
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(formCaption));
    createComponents();
    m_report = std::make_unique<framework::ReportPiece>(
        this, reportProcedure,
        framework::ReportComponents{cxgrdPMCommisionReport, cxgrdTableView1,
                                    sp_WineCommisionDetailReport, sp_Temp, sp_ViewStyle,
                                    sp_ColumnDef, print_CheckOutCharge},
        [this](db::StoredProc& proc, int resultType) { SetReportParameters(proc, resultType); },
        [this] { PrepareEditableView(); });
    m_report->DescribeQueryWith([this] {
        return framework::QueryDescription{
            framework::PeriodText(dtp_BeginDate, dtp_EndDate),
            {framework::FilterText(lblDept, cbbDept->currentText()),
             framework::FilterText(lblManager, cbbManager->currentText()),
             framework::FilterText(lblCheckStatus, cbbCheckStatus->currentText())}};
    });
    connectHandlers();
    FinishCreate();
}

TOpenCheckOutCommisionDetailReportForm::~TOpenCheckOutCommisionDetailReportForm()
{
    BeginDestroy();
}

// --- components -------------------------------------------------------------------------

void TOpenCheckOutCommisionDetailReportForm::createComponents()
{
    QWidget* client = suiForm1->clientArea();
    createTopBar(client);
    createGrid(client);
    createBottomBar(client);
    framework::StackReportLayout(client, pnlTop, cxgrdPMCommisionReport, pnlBottom);
    createDataComponents();
    print_CheckOutCharge = framework::CreateReportPrinter(
        this, cxgrdPMCommisionReport, QStringLiteral("print_CheckOutCharge"),
        QStringLiteral("print_CheckOutChargeLink1"), print_CheckOutChargeLink1);
}

void TOpenCheckOutCommisionDetailReportForm::createTopBar(QWidget* client)
{
    QHBoxLayout* bar = nullptr;
    pnlTop = framework::MakeBar(QStringLiteral("pnlTop"), client, bar);
    framework::CreateDateRange(pnlTop, lblBusiTime, dtp_BeginDate, lblDateTo, dtp_EndDate);
    lblDept = framework::MakeLabel(QStringLiteral("部门："), QStringLiteral("lblDept"), pnlTop);
    cbbDept = framework::MakeCodeList(QStringLiteral("cbbDept"), 120, pnlTop);
    lblManager =
        framework::MakeLabel(QStringLiteral("销售经理："), QStringLiteral("lblManager"), pnlTop);
    cbbManager = framework::MakeCodeList(QStringLiteral("cbbManager"), 110, pnlTop);
    lblCheckStatus = framework::MakeLabel(QStringLiteral("审核状态："),
                                          QStringLiteral("lblCheckStatus"), pnlTop);
    cbbCheckStatus = framework::MakeCodeList(QStringLiteral("cbbCheckStatus"), 90, pnlTop);
    for (int entry = 0; entry < checkStatusEntries.size(); ++entry)
        cbbCheckStatus->addCode(QString::number(entry - 1), checkStatusEntries[entry]);
    btn_Query = framework::MakeButton(QStringLiteral("查询"), QStringLiteral("btn_Query"), pnlTop);
    btn_Reset = framework::MakeButton(QStringLiteral("重置"), QStringLiteral("btn_Reset"), pnlTop);
    btnCheck = framework::MakeButton(QStringLiteral("审核"), QStringLiteral("btnCheck"), pnlTop);
    framework::FillTopBar(bar,
                          {lblBusiTime, dtp_BeginDate, lblDateTo, dtp_EndDate, lblDept, cbbDept,
                           lblManager, cbbManager, lblCheckStatus, cbbCheckStatus},
                          {btn_Query, btn_Reset, btnCheck});
}

void TOpenCheckOutCommisionDetailReportForm::createGrid(QWidget* client)
{
    framework::CreateReportGrid(
        client,
        {QStringLiteral("cxgrdPMCommisionReport"), QStringLiteral("cxgrdTableView1"),
         QStringLiteral("popMenu"), QStringLiteral("N_ResetColumnInfo")},
        cxgrdPMCommisionReport, cxgrdTableView1, popMenu, N_ResetColumnInfo);
    N_CommissionTrace = popMenu->addItem(QStringLiteral("N_CommissionTrace"), QStringLiteral("提成追溯"));
    N_CommissionStatement =
        popMenu->addItem(QStringLiteral("N_CommissionStatement"), QStringLiteral("提成对账单"));
}

void TOpenCheckOutCommisionDetailReportForm::createBottomBar(QWidget* client)
{
    QHBoxLayout* bar = nullptr;
    pnlBottom = framework::MakeBar(QStringLiteral("pnlBottom"), client, bar);
    bar->addStretch(1);
    btnCommisionSet = framework::MakeButton(QStringLiteral("提成公式设置"),
                                            QStringLiteral("btnCommisionSet"), pnlBottom);
    btnStaffPerforRate = framework::MakeButton(QStringLiteral("提成比例设置"),
                                               QStringLiteral("btnStaffPerforRate"), pnlBottom);
    btnUpDefeatSelect = framework::MakeButton(QStringLiteral("上传失败查询"),
                                              QStringLiteral("btnUpDefeatSelect"), pnlBottom);
    for (TsuiButton* settings : {btnCommisionSet, btnStaffPerforRate, btnUpDefeatSelect}) {
        settings->setFocusPolicy(Qt::ClickFocus); // not reached by Tab
        bar->addWidget(settings);
    }
    framework::AddPrintAndExport(bar, pnlBottom, btn_Print, btn_Excel);
}

void TOpenCheckOutCommisionDetailReportForm::createDataComponents()
{
    framework::CreateDataCall(this, QStringLiteral("sp_WineCommisionDetailReport"),
                              QStringLiteral("dsWineCommisionDetailReport"), cxgrdTableView1,
                              sp_WineCommisionDetailReport, dsWineCommisionDetailReport);
    framework::CreateLayoutDataSets(this, sp_Temp, sp_ViewStyle, sp_ColumnDef);
    qryTemp = new db::Query(this);
    qryTemp->setObjectName(QStringLiteral("qryTemp"));
    spCheck = new db::StoredProc(this);
    spCheck->setObjectName(QStringLiteral("spCheck"));
}

void TOpenCheckOutCommisionDetailReportForm::connectHandlers()
{
    connect(btn_Query, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_QueryClick(); }));
    connect(btn_Reset, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_ResetClick(); }));
    connect(btnCheck, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btnCheckClick(); }));
    connect(cbbManager, &TComboBoxCode::change, this,
            framework::Guarded([this] { cbbManagerChange(); }));
    connect(dsWineCommisionDetailReport, &widgets::DataSource::dataChange, this,
            framework::Guarded([this] { dsWineCommisionDetailReportDataChange(); }));
    connect(N_ResetColumnInfo, &QAction::triggered, this,
            framework::Guarded([this](bool) { m_report->BuildReportLayout(); }));
    connect(N_CommissionTrace, &QAction::triggered, this,
            framework::Guarded([this](bool) { N_CommissionTraceClick(); }));
    connect(N_CommissionStatement, &QAction::triggered, this,
            framework::Guarded([this](bool) { N_CommissionStatementClick(); }));
    for (QTableView* rows : {cxgrdPMCommisionReport->table(), cxgrdPMCommisionReport->fixedTable()})
        connect(rows, &QAbstractItemView::doubleClicked, this,
                framework::Guarded([this](const QModelIndex& cell) { cxgrdTableView1DblClick(cell); }));
    connect(btnCommisionSet, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btnCommisionSetClick(); }));
    connect(btnStaffPerforRate, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btnStaffPerforRateClick(); }));
    connect(btnUpDefeatSelect, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btnUpDefeatSelectClick(); }));
    connect(btn_Print, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_PrintClick(); }));
    connect(btn_Excel, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_ExcelClick(); }));
    // The correction is taken when the user commits the edit, not at every keystroke.
    cxgrdTableView1->setOnEditCommit(
        [this](const grid::BandedColumn* column, int record, const QVariant& value) {
            if (column != RealCommissionColumn())
                return true;
            QString refusal;
            bool stored = false;
            framework::RunGuarded([&] { stored = CommitRealCommission(record, value, refusal); });
            // Shown once the grid has closed the editor: a modal message in the middle of
            // the commit would take the focus from an editor that is being closed.
            if (!refusal.isEmpty())
                QMetaObject::invokeMethod(this, framework::Guarded([refusal] {
                                              ShowMessageDialog(refusal, QString(), 1, 0, false);
                                          }),
                                          Qt::QueuedConnection);
            return stored;
        });
}

// --- life cycle -------------------------------------------------------------------------

void TOpenCheckOutCommisionDetailReportForm::FormCreate()
{
    TBaseForm::FormCreate();
    RelayoutForm(this);
    framework::PresetToDayBeforeBusinessDay(dtp_BeginDate, dtp_EndDate);
    m_report->BuildReportLayout();
}

void TOpenCheckOutCommisionDetailReportForm::FormShow()
{
    TBaseForm::FormShow();
    cbbDept->ExceSQL(reports::deptListSql(), true);
    cbbDept->setCurrentIndex(0);
    cbbManager->ExceSQL(reports::managerListSql(), true);
    cbbManager->setCurrentIndex(0);
    cbbManagerChange();
    cbbCheckStatus->setCurrentIndex(0);
    if (m_report->ApplyViewStyleOrClose())
        btn_QueryClick();
}

void TOpenCheckOutCommisionDetailReportForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (framework::TakesFormKeys(this))
        TBaseForm::FormKeyDown(key, shift);
}

void TOpenCheckOutCommisionDetailReportForm::PrepareEditableView()
{
    cxgrdTableView1->optionsSelection()->setMultiSelect(true);
    if (grid::BandedColumn* column = RealCommissionColumn()) {
        column->setHeaderTextColor(QColor(255, 0, 0));
        column->setEditing(true);
    }
}

grid::BandedColumn* TOpenCheckOutCommisionDetailReportForm::RealCommissionColumn() const
{
    return cxgrdTableView1->columnByCaption(realCommissionCaption);
}

// --- query ------------------------------------------------------------------------------

void TOpenCheckOutCommisionDetailReportForm::SetReportParameters(db::StoredProc& proc,
                                                                 int resultType) const
{
    proc.setParameter(u"@BeginDateTime", dtp_BeginDate->date().startOfDay());
    proc.setParameter(u"@EndDateTime", dtp_EndDate->date().startOfDay());
    // The layout call comes before a status entry is selected: -2.
    proc.setParameter(u"@CheckStatus", resultType == 0 ? -2 : cbbCheckStatus->currentIndex() - 1);
    proc.setParameter(u"@DeptID", framework::SelectedCode(cbbDept, 0));
    proc.setParameter(u"@StaffID", FStaffID);
    proc.setParameter(u"@MachineIp", HostText(HostContext->MachineIp));
    proc.setParameter(u"@AppTag", HostContext->AppTag);
}

bool TOpenCheckOutCommisionDetailReportForm::FormulasValid()
{
    qryTemp->close();
    qryTemp->setSql(formulaCheckSql);
    qryTemp->open();
    return qryTemp->fieldValue(u"ValidFormula").toInt() == 0;
}

void TOpenCheckOutCommisionDetailReportForm::btn_QueryClick()
{
    framework::SqlWaitCursor wait;
    if (FormulasValid()) {
        m_report->RunReportProcedure(1);
        return;
    }
    ShowMessageDialog(QStringLiteral("请先设置商品扣减项公式！"), QString(), 1, 0, false);
}

void TOpenCheckOutCommisionDetailReportForm::btn_ResetClick()
{
    framework::PresetToDayBeforeBusinessDay(dtp_BeginDate, dtp_EndDate);
    cbbDept->setCurrentIndex(0);
    cbbCheckStatus->setCurrentIndex(0);
    cbbManager->setCurrentIndex(0);
    FStaffID = -1;
    btn_QueryClick();
}

void TOpenCheckOutCommisionDetailReportForm::cbbManagerChange()
{
    FStaffID = framework::SelectedCode(cbbManager, -1);
}

void TOpenCheckOutCommisionDetailReportForm::dsWineCommisionDetailReportDataChange()
{
    const db::StoredProc& data = *sp_WineCommisionDetailReport;
    const int row = data.isOpen() ? data.currentRow() : -1;
    const int field = data.fieldIndex(u"CheckStatus");
    const int status = row >= 0 && field >= 0 ? data.value(row, field).toInt() : 0;
    btnCheck->setEnabled(status == 0);
}

// --- correcting the real commission -----------------------------------------------------

bool TOpenCheckOutCommisionDetailReportForm::CommitRealCommission(int record, const QVariant& value,
                                                                  QString& refusal)
{
    db::StoredProc& data = *sp_WineCommisionDetailReport;
    if (!data.isOpen() || data.isEmpty())
        return false;
    const int realField = data.requireField(u"RealCommissionMoney");
    if (data.value(record, data.requireField(u"CommissionRate")).isNull()) {
        refusal = QStringLiteral("请先设置该人员的提成比例！");
        data.setValue(record, realField, QVariant::fromValue(*db::Decimal::parse(u"0.00")));
        return false;
    }
    if (data.value(record, data.requireField(u"CheckStatus")).toInt() > 0) {
        refusal = QStringLiteral("已审核，无法更改");
        return false;
    }
    const db::Decimal amount = decimalOf(value);
    if (amount.isNegative()) {
        refusal = QStringLiteral("实际提成金额不能为负数！");
        return false;
    }
    try {
        WriteRealCommission(record, amount);
    } catch (const db::Error& refused) {
        // Approved meanwhile on another workstation, or paid: the database keeps its
        // amount, and so does the grid.
        refusal = refused.message();
        return false;
    }
    return true;
}

void TOpenCheckOutCommisionDetailReportForm::WriteRealCommission(int record,
                                                                 const db::Decimal& amount)
{
    db::StoredProc& data = *sp_WineCommisionDetailReport;
    qryTemp->close();
    qryTemp->setSql(realCommissionUpdateSql);
    qryTemp->bindValue(QStringLiteral("RealCommissionMoney"), QVariant::fromValue(amount));
    qryTemp->bindValue(QStringLiteral("OpenBarCheckoutID"),
                       data.value(record, data.requireField(u"OpenBarCheckoutID")));
    qryTemp->execSql();
}

// --- approval ---------------------------------------------------------------------------

void TOpenCheckOutCommisionDetailReportForm::btnCheckClick()
{
    db::StoredProc& data = *sp_WineCommisionDetailReport;
    if (!data.isOpen() || data.isEmpty())
        return;
    QStringList ids;
    db::Decimal total;
    for (const int record : cxgrdTableView1->selectedRecords()) {
        cxgrdTableView1->setFocusedRow(cxgrdTableView1->rowOfRecord(record));
        if (data.fieldValue(u"CommissionRate").isNull()) {
            ShowMessageDialog(QStringLiteral("存在未设置提成比例的人员，不允许审核！"), QString(),
                              1, 0, false);
            return;
        }
        if (data.fieldValue(u"CheckStatus").toInt() == 1)
            continue;
        total += decimalOf(data.fieldValue(u"RealCommissionMoney"));
        ids.append(data.fieldText(u"OpenBarCheckoutID"));
    }
    if (ids.isEmpty())
        return;
    const QString question = QStringLiteral("本次共审核") + QString::number(ids.size()) +
                             QStringLiteral("笔，实际提成总额") + generalNotation(total) +
                             QStringLiteral("元，审核后将自动打款，请确认！");
    if (ShowMessageDialog(question, QString(), 2, 0, false) != 6)
        return;
    if (framework::RunBatchProcedure(
            *spCheck, approvalProcedure, framework::IdListText(ids), [](db::StoredProc& proc) {
                proc.setParameter(u"@OperateStaffID", HostContext->StaffID);
            })) {
        framework::SqlWaitCursor wait;
        m_report->RunReportProcedure(2);
    }
}

// --- dialogs, print and export ----------------------------------------------------------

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

void TOpenCheckOutCommisionDetailReportForm::btn_PrintClick()
{
    m_report->Print(reportTitle);
}

void TOpenCheckOutCommisionDetailReportForm::btn_ExcelClick()
{
    m_report->Export(reportTitle);
}

void TOpenCheckOutCommisionDetailReportForm::N_CommissionTraceClick()
{
    db::StoredProc& data = *sp_WineCommisionDetailReport;
    if (!data.isOpen() || data.isEmpty() || data.currentRow() < 0)
        return;
    const QString checkoutId = data.fieldText(u"OpenBarCheckoutID");
    framework::OpenModuleDialog<TCommissionTraceForm>(
        CommissionTraceForm,
        [&checkoutId](TCommissionTraceForm& trace) { trace.FOpenBarCheckoutID = checkoutId; });
}

void TOpenCheckOutCommisionDetailReportForm::N_CommissionStatementClick()
{
    ShowStatementsOfSelection(*cxgrdTableView1, *sp_WineCommisionDetailReport);
}

void TOpenCheckOutCommisionDetailReportForm::cxgrdTableView1DblClick(const QModelIndex& cell)
{
    const QList<grid::BandedColumn*>& columns = cxgrdTableView1->visibleColumns();
    if (cell.column() < 0 || cell.column() >= columns.size() ||
        columns.at(cell.column()) == RealCommissionColumn())
        return;
    N_CommissionTraceClick();
}
