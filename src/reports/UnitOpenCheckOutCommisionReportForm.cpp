#include "reports/UnitOpenCheckOutCommisionReportForm.h"

#include "reports/CommissionChart.h"
#include "reports/ReportLists.h"
#include "reports/UnitCommissionStatementForm.h"

#include "framework/EventGuard.h"
#include "framework/ReportFormParts.h"
#include "framework/SqlWaitCursor.h"
#include "framework/UnitPub.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/StoredProc.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridReportLink.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiPanel.h"
#include "platform/widgets/TsuiPopupMenu.h"
#include "shell/UnitSysParameter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>

TOpenCheckOutCommisionReportForm* OpenCheckOutCommisionReportForm = nullptr;

namespace {

const QString reportProcedure = QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionSum");
const QString reportTitle = QStringLiteral("销售经理提成汇总");
const ExportFileKind pictureFile{QStringLiteral("导出图片"),
                                            QStringLiteral("PNG 图片 (*.png)"),
                                            QStringLiteral("png"), QStringLiteral("dlgExportImage")};

} // namespace

TOpenCheckOutCommisionReportForm::TOpenCheckOutCommisionReportForm(QWidget* AOwner)
    : TOpenCheckOutCommisionReportForm(AOwner, false)
{
}

TOpenCheckOutCommisionReportForm::TOpenCheckOutCommisionReportForm(QWidget* AOwner, bool HideTitle)
    : TBaseForm(AOwner, HideTitle)
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(formCaption));
    createComponents();
    m_report = std::make_unique<framework::ReportPiece>(
        this, reportProcedure,
        framework::ReportComponents{cxgrdPMCommisionReport, cxgrdTableView1,
                                    sp_OpenCheckOutCommisionReport, sp_Temp, sp_ViewStyle,
                                    sp_ColumnDef, print_CheckOutCharge},
        [this](db::StoredProc& proc, int) { SetReportParameters(proc); });
    m_report->DescribeQueryWith([this] {
        return framework::QueryDescription{
            framework::PeriodText(dtp_BeginDate, dtp_EndDate),
            {framework::FilterText(lblDept, cbbDept->currentText())}};
    });
    connectHandlers();
    FinishCreate();
}

TOpenCheckOutCommisionReportForm::~TOpenCheckOutCommisionReportForm()
{
    BeginDestroy();
}

// --- components -------------------------------------------------------------------------

void TOpenCheckOutCommisionReportForm::createComponents()
{
    QWidget* client = suiForm1->clientArea();
    createTopBar(client);
    createGrid(client);
    createChart(client);
    createBottomBar(client);
    framework::StackReportLayout(client, pnlTop, splChart, pnlBottom);
    createDataComponents();
    print_CheckOutCharge = framework::CreateReportPrinter(
        this, cxgrdPMCommisionReport, QStringLiteral("print_CheckOutCharge"),
        QStringLiteral("print_CheckOutChargeLink1"), print_CheckOutChargeLink1);
}

void TOpenCheckOutCommisionReportForm::createTopBar(QWidget* client)
{
    QHBoxLayout* bar = nullptr;
    pnlTop = framework::MakeBar(QStringLiteral("pnlTop"), client, bar);
    framework::CreateDateRange(pnlTop, lblBusiTime, dtp_BeginDate, lblDateTo, dtp_EndDate);
    lblDept = framework::MakeLabel(QStringLiteral("部门："), QStringLiteral("lblDept"), pnlTop);
    cbbDept = framework::MakeCodeList(QStringLiteral("cbbDept"), 140, pnlTop);
    btn_Query = framework::MakeButton(QStringLiteral("查询"), QStringLiteral("btn_Query"), pnlTop);
    btn_Reset = framework::MakeButton(QStringLiteral("重置"), QStringLiteral("btn_Reset"), pnlTop);
    framework::FillTopBar(bar,
                          {lblBusiTime, dtp_BeginDate, lblDateTo, dtp_EndDate, lblDept, cbbDept},
                          {btn_Query, btn_Reset});
}

void TOpenCheckOutCommisionReportForm::createGrid(QWidget* client)
{
    framework::CreateReportGrid(
        client,
        {QStringLiteral("cxgrdPMCommisionReport"), QStringLiteral("cxgrdTableView1"),
         QStringLiteral("popMenu"), QStringLiteral("N_ResetColumnInfo")},
        cxgrdPMCommisionReport, cxgrdTableView1, popMenu, N_ResetColumnInfo);
    N_CommissionStatement =
        popMenu->addItem(QStringLiteral("N_CommissionStatement"), QStringLiteral("提成对账单"));
}

// The chart above the grid in a splitter, hidden until "图表" shows it; the grid keeps
// the rest of the form.
void TOpenCheckOutCommisionReportForm::createChart(QWidget* client)
{
    splChart = new QSplitter(Qt::Vertical, client);
    splChart->setObjectName(QStringLiteral("splChart"));
    splChart->setChildrenCollapsible(false);
    chtCommission = new reports::CommissionChart(cxgrdTableView1, splChart);
    chtCommission->hide();
    splChart->addWidget(chtCommission);
    splChart->addWidget(cxgrdPMCommisionReport);
    splChart->setStretchFactor(0, 2);
    splChart->setStretchFactor(1, 3);
}

void TOpenCheckOutCommisionReportForm::createBottomBar(QWidget* client)
{
    QHBoxLayout* bar = nullptr;
    pnlBottom = framework::MakeBar(QStringLiteral("pnlBottom"), client, bar);
    bar->addStretch(1);
    btnStatement =
        framework::MakeButton(QStringLiteral("提成对账单"), QStringLiteral("btnStatement"), pnlBottom);
    bar->addWidget(btnStatement);
    framework::AddPrintAndExport(bar, pnlBottom, btn_Print, btn_Excel);
    btnChart = framework::MakeButton(QStringLiteral("图表"), QStringLiteral("btnChart"), pnlBottom);
    btnChartImage =
        framework::MakeButton(QStringLiteral("导出图片"), QStringLiteral("btnChartImage"), pnlBottom);
    btnChartImage->setEnabled(false);
    bar->addWidget(btnChart);
    bar->addWidget(btnChartImage);
}

void TOpenCheckOutCommisionReportForm::createDataComponents()
{
    framework::CreateDataCall(this, QStringLiteral("sp_OpenCheckOutCommisionReport"),
                              QStringLiteral("dsOpenCheckOutCommisionReport"), cxgrdTableView1,
                              sp_OpenCheckOutCommisionReport, dsOpenCheckOutCommisionReport);
    framework::CreateLayoutDataSets(this, sp_Temp, sp_ViewStyle, sp_ColumnDef);
}

void TOpenCheckOutCommisionReportForm::connectHandlers()
{
    connect(btn_Query, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_QueryClick(); }));
    connect(btn_Reset, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_ResetClick(); }));
    connect(N_ResetColumnInfo, &QAction::triggered, this,
            framework::Guarded([this](bool) { N_ResetColumnInfoClick(); }));
    connect(btnStatement, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btnStatementClick(); }));
    // The menu entry goes through the button, so that it follows the button's right.
    connect(N_CommissionStatement, &QAction::triggered, btnStatement, [this] { btnStatement->click(); });
    connect(btn_Print, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_PrintClick(); }));
    connect(btn_Excel, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_ExcelClick(); }));
    connect(btnChart, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btnChartClick(); }));
    connect(btnChartImage, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btnChartImageClick(); }));
}

// --- life cycle -------------------------------------------------------------------------

void TOpenCheckOutCommisionReportForm::FormCreate()
{
    TBaseForm::FormCreate();
    RelayoutForm(this);
    PresetDates();
    m_report->BuildReportLayout();
}

void TOpenCheckOutCommisionReportForm::FormShow()
{
    TBaseForm::FormShow();
    if (m_report->ApplyViewStyleOrClose())
        cbbDept->ExceSQL(reports::deptListSql(), true);
}

void TOpenCheckOutCommisionReportForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (framework::TakesFormKeys(this))
        TBaseForm::FormKeyDown(key, shift);
}

void TOpenCheckOutCommisionReportForm::FormDestroy()
{
    TBaseForm::FormDestroy();
    if (OpenCheckOutCommisionReportForm == this)
        OpenCheckOutCommisionReportForm = nullptr;
}

// --- actions ----------------------------------------------------------------------------

void TOpenCheckOutCommisionReportForm::btn_QueryClick()
{
    if (dtp_EndDate->date() >= dtp_BeginDate->date()) {
        framework::SqlWaitCursor wait;
        m_report->RunReportProcedure(1);
        return;
    }
    ShowMessageDialog(QStringLiteral("开始日期不能大于结束日期！"), QString(), 1, 0, false);
    if (dtp_BeginDate->isEnabled() && dtp_BeginDate->isVisible())
        dtp_BeginDate->setFocus();
}

void TOpenCheckOutCommisionReportForm::btn_ResetClick()
{
    PresetDates();
    cbbDept->setCurrentIndex(0);
}

void TOpenCheckOutCommisionReportForm::N_ResetColumnInfoClick()
{
    m_report->BuildReportLayout();
}

void TOpenCheckOutCommisionReportForm::btn_PrintClick()
{
    // The chart goes above the table while it is shown.
    print_CheckOutChargeLink1->setLeadingImage(
        chtCommission->isVisible() ? chtCommission->image() : QImage());
    m_report->Print(reportTitle);
}

void TOpenCheckOutCommisionReportForm::btn_ExcelClick()
{
    m_report->Export(reportTitle + u'(' + m_report->ShownQuery().period + u')');
}

void TOpenCheckOutCommisionReportForm::btnChartClick()
{
    chtCommission->setVisible(!chtCommission->isVisible());
    btnChartImage->setEnabled(chtCommission->isVisible());
}

void TOpenCheckOutCommisionReportForm::btnChartImageClick()
{
    if (!chtCommission->isVisible())
        return;
    const QString file = AskExportFileName(
        this, reportTitle + u'(' + m_report->ShownQuery().period + u')', pictureFile);
    if (file.isEmpty())
        return;
    if (m_report->CaptionedPicture(chtCommission->image(), reportTitle).save(file, "PNG"))
        ShowExportedFile(file);
    else
        ShowMessageDialog(QStringLiteral("图片保存失败，请检查文件夹是否可写"), file, 1, 0, false);
}

void TOpenCheckOutCommisionReportForm::btnStatementClick()
{
    ShowStatementsOfSelection(*cxgrdTableView1, *sp_OpenCheckOutCommisionReport);
}

// --- the report procedure ---------------------------------------------------------------

void TOpenCheckOutCommisionReportForm::SetReportParameters(db::StoredProc& proc) const
{
    proc.setParameter(u"@BeginDateTime", dtp_BeginDate->date().startOfDay());
    proc.setParameter(u"@EndDateTime", dtp_EndDate->date().startOfDay());
    proc.setParameter(u"@DeptID", framework::SelectedCode(cbbDept, 0));
    proc.setParameter(u"@MachineIp", HostText(HostContext->MachineIp));
    proc.setParameter(u"@AppTag", HostContext->AppTag);
}

void TOpenCheckOutCommisionReportForm::PresetDates()
{
    framework::PresetToDayBeforeBusinessDay(dtp_BeginDate, dtp_EndDate);
}
