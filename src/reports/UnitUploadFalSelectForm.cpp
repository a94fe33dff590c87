#include "reports/UnitUploadFalSelectForm.h"

#include "framework/EventGuard.h"
#include "framework/KeepOnScreen.h"
#include "framework/ReportFormParts.h"
#include "framework/SqlWaitCursor.h"
#include "framework/UnitPub.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/StoredProc.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiEdit.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiPanel.h"
#include "reports/ReportLists.h"

#include <QHBoxLayout>
#include <QLabel>

TUpLoadFalSelectForm* UpLoadFalSelectForm = nullptr;

namespace {

const QString reportProcedure = QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetailFal");
const QString reUploadProcedure = QStringLiteral("KQ_HV_QMX7_SellManagerCommissionDetailReUpBatch");
const QString reportTitle = QStringLiteral("销售经理提成明细上传失败记录");

} // namespace

TUpLoadFalSelectForm::TUpLoadFalSelectForm(QWidget* AOwner) : TBaseForm(AOwner)
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(formCaption));
    // The designed client area and position; the records in the form's own font, the
    // bars' controls in the font of the other report forms.
    resize(1430, 529);
    move(4, 123);
    const QFont controlsFont = font();
    setFont(widgets::makeFont(QStringLiteral("Tahoma"), 11));
    createComponents();
    for (QWidget* bar : {static_cast<QWidget*>(pnlTop), static_cast<QWidget*>(pnlBottom)})
        bar->setFont(controlsFont);
    m_report = std::make_unique<framework::ReportPiece>(
        this, reportProcedure,
        framework::ReportComponents{cxgrdUploadFalSelect, cxgrdbndtblvwUploadFalSelectTableView1,
                                    sp_UploadFalSelect, sp_Temp, sp_ViewStyle, sp_ColumnDef,
                                    dxcmpntprntr_CheckOutCharge},
        [this](db::StoredProc& proc, int) { SetReportParameters(proc); },
        [this] {
            cxgrdbndtblvwUploadFalSelectTableView1->optionsSelection()->setMultiSelect(true);
        });
    m_report->DescribeQueryWith([this] { return DescribeQuery(); });
    connectHandlers();
    FinishCreate();
    // The designed 1430 pixels are wider than many counters' screens.
    framework::KeepOnScreen(*this);
}

TUpLoadFalSelectForm::~TUpLoadFalSelectForm()
{
    BeginDestroy();
}

// --- components -------------------------------------------------------------------------

void TUpLoadFalSelectForm::createComponents()
{
    QWidget* client = suiForm1->clientArea();
    createTopBar(client);
    createGrid(client);
    createBottomBar(client);
    framework::StackReportLayout(client, pnlTop, cxgrdUploadFalSelect, pnlBottom);
    createDataComponents();
    dxcmpntprntr_CheckOutCharge = framework::CreateReportPrinter(
        this, cxgrdUploadFalSelect, QStringLiteral("dxcmpntprntr_CheckOutCharge"),
        QStringLiteral("dxgrdrprtlnk_CheckOutChargeLink1"), dxgrdrprtlnk_CheckOutChargeLink1);
}

void TUpLoadFalSelectForm::createTopBar(QWidget* client)
{
    QHBoxLayout* bar = nullptr;
    pnlTop = framework::MakeBar(QStringLiteral("pnlTop"), client, bar);
    lblDept = framework::MakeLabel(QStringLiteral("部门："), QStringLiteral("lblDept"), pnlTop);
    cbbDept = framework::MakeCodeList(QStringLiteral("cbbDept"), 140, pnlTop);
    lblManager =
        framework::MakeLabel(QStringLiteral("销售经理："), QStringLiteral("lblManager"), pnlTop);
    cbbManager = framework::MakeCodeList(QStringLiteral("cbbManager"), 120, pnlTop);
    lblVoucher =
        framework::MakeLabel(QStringLiteral("开台单号："), QStringLiteral("lblVoucher"), pnlTop);
    edtOpenBarCheckoutVoucher = new TsuiEdit(pnlTop);
    edtOpenBarCheckoutVoucher->setObjectName(QStringLiteral("edtOpenBarCheckoutVoucher"));
    edtOpenBarCheckoutVoucher->setMinimumWidth(160);
    btn_Query = framework::MakeButton(QStringLiteral("查询"), QStringLiteral("btn_Query"), pnlTop);
    btn_Reset = framework::MakeButton(QStringLiteral("重置"), QStringLiteral("btn_Reset"), pnlTop);
    btnReUpload =
        framework::MakeButton(QStringLiteral("重传"), QStringLiteral("btnReUpload"), pnlTop);
    framework::FillTopBar(
        bar, {lblDept, cbbDept, lblManager, cbbManager, lblVoucher, edtOpenBarCheckoutVoucher},
        {btn_Query, btn_Reset, btnReUpload});
}

void TUpLoadFalSelectForm::createGrid(QWidget* client)
{
    framework::CreateReportGrid(client,
                                {QStringLiteral("cxgrdUploadFalSelect"),
                                 QStringLiteral("cxgrdbndtblvwUploadFalSelectTableView1"),
                                 QStringLiteral("spmnMenu"),
                                 QStringLiteral("mntmN_ResetColumnInfo")},
                                cxgrdUploadFalSelect, cxgrdbndtblvwUploadFalSelectTableView1,
                                spmnMenu, mntmN_ResetColumnInfo);
}

void TUpLoadFalSelectForm::createBottomBar(QWidget* client)
{
    QHBoxLayout* bar = nullptr;
    pnlBottom = framework::MakeBar(QStringLiteral("pnlBottom"), client, bar);
    bar->addStretch(1);
    framework::AddPrintAndExport(bar, pnlBottom, btn_Print, btn_Excel);
}

void TUpLoadFalSelectForm::createDataComponents()
{
    framework::CreateDataCall(
        this, QStringLiteral("sp_UploadFalSelect"), QStringLiteral("dsUploadFalSelect"),
        cxgrdbndtblvwUploadFalSelectTableView1, sp_UploadFalSelect, dsUploadFalSelect);
    framework::CreateLayoutDataSets(this, sp_Temp, sp_ViewStyle, sp_ColumnDef);
    spReUpLoad = new db::StoredProc(this);
    spReUpLoad->setObjectName(QStringLiteral("spReUpLoad"));
}

void TUpLoadFalSelectForm::connectHandlers()
{
    connect(btn_Query, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_QueryClick(); }));
    connect(btn_Reset, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_ResetClick(); }));
    connect(btnReUpload, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btnReUploadClick(); }));
    connect(mntmN_ResetColumnInfo, &QAction::triggered, this,
            framework::Guarded([this](bool) { m_report->BuildReportLayout(); }));
    connect(btn_Print, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_PrintClick(); }));
    connect(btn_Excel, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_ExcelClick(); }));
}

// --- life cycle -------------------------------------------------------------------------

void TUpLoadFalSelectForm::FormCreate()
{
    TBaseForm::FormCreate();
    RelayoutForm(this);
    m_report->BuildReportLayout();
}

void TUpLoadFalSelectForm::FormShow()
{
    TBaseForm::FormShow();
    cbbDept->ExceSQL(reports::deptListSql(), true);
    cbbManager->ExceSQL(reports::managerListSql(), true);
    if (m_report->ApplyViewStyleOrClose())
        btn_QueryClick();
}

// --- actions ----------------------------------------------------------------------------

void TUpLoadFalSelectForm::btn_QueryClick()
{
    framework::SqlWaitCursor wait;
    m_report->RunReportProcedure(1);
}

void TUpLoadFalSelectForm::btn_ResetClick()
{
    cbbDept->setCurrentIndex(0);
    cbbManager->setCurrentIndex(0);
    edtOpenBarCheckoutVoucher->clear();
    btn_QueryClick();
}

void TUpLoadFalSelectForm::btnReUploadClick()
{
    if (!sp_UploadFalSelect->isOpen() || sp_UploadFalSelect->isEmpty())
        return;
    if (ShowMessageDialog(QStringLiteral("确认要将选中的记录重新上传吗"), QString(), 2, 0, false) !=
        6)
        return;
    const QString ids = framework::IdListText(SelectedCheckoutIds());
    if (framework::RunBatchProcedure(*spReUpLoad, reUploadProcedure, ids))
        btn_QueryClick();
}

void TUpLoadFalSelectForm::btn_PrintClick()
{
    m_report->Print(reportTitle);
}

void TUpLoadFalSelectForm::btn_ExcelClick()
{
    m_report->Export(reportTitle);
}

// --- helpers ----------------------------------------------------------------------------

void TUpLoadFalSelectForm::SetReportParameters(db::StoredProc& proc) const
{
    proc.setParameter(u"@DeptID", framework::SelectedCode(cbbDept, 0));
    proc.setParameter(u"@StaffID", framework::SelectedCode(cbbManager, -1));
    proc.setParameter(u"@OpenBarCheckoutVoucher", edtOpenBarCheckoutVoucher->text());
}

// The filters of the query; the voucher only when one was typed.
framework::QueryDescription TUpLoadFalSelectForm::DescribeQuery() const
{
    framework::QueryDescription query;
    query.filters = {framework::FilterText(lblDept, cbbDept->currentText()),
                     framework::FilterText(lblManager, cbbManager->currentText())};
    const QString voucher = edtOpenBarCheckoutVoucher->text().trimmed();
    if (!voucher.isEmpty())
        query.filters.append(framework::FilterText(lblVoucher, voucher));
    return query;
}

QStringList TUpLoadFalSelectForm::SelectedCheckoutIds()
{
    grid::BandedTableView* view = cxgrdbndtblvwUploadFalSelectTableView1;
    QStringList ids;
    for (const int record : view->selectedRecords()) {
        view->setFocusedRow(view->rowOfRecord(record));
        ids.append(sp_UploadFalSelect->fieldText(u"OpenBarCheckoutID"));
    }
    return ids;
}
