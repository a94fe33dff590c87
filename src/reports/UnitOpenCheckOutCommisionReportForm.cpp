#include "reports/UnitOpenCheckOutCommisionReportForm.h"

#include "framework/EventGuard.h"
#include "framework/SqlWaitCursor.h"
#include "framework/UnitPub.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/StoredProc.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/print/ComponentPrinter.h"
#include "platform/print/GridReportLink.h"
#include "platform/print/PageSetup.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiPanel.h"
#include "platform/widgets/TsuiPopupMenu.h"
#include "shell/UnitSysParameter.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TOpenCheckOutCommisionReportForm* OpenCheckOutCommisionReportForm = nullptr;

namespace {

const QString reportProcedure = QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionSum");
const QString deptListSql = QStringLiteral("select DeptID, DeptName from KQ_TBL_DEPT ");
const QString reportTitle = QStringLiteral("销售经理提成汇总");
const QString headerDateFormat = QStringLiteral("yyyy-MM-dd");

// A data set that holds a copy of another one's rows (the layout call's first result
// set stays in the procedure and is handed on to the view-style data set).
void copyRows(const db::DataSet& from, db::DataSet& to)
{
    QVector<QVector<QVariant>> rows;
    rows.reserve(from.rowCount());
    for (int row = 0; row < from.rowCount(); ++row)
        rows.append(from.row(row));
    to.open(from.fields(), std::move(rows));
}

QDate dayBeforeBusinessDay()
{
    return FromHostDateTime(GetBusinessDate(HostContext)).date().addDays(-1);
}

// A4 landscape with the report's margins (thousandths of a millimetre), grey shading and
// page numbers as numerals.
void setUpPage(print::PageSetup& page)
{
    page.paperCode = 9;
    page.orientation = QPageLayout::Landscape;
    page.marginTop = 22800;
    page.marginBottom = 12700;
    page.marginLeft = 12700;
    page.marginRight = 30700;
    page.marginHeader = 6350;
    page.marginFooter = 6350;
    page.grayShading = true;
    page.pageNumberFormat = QStringLiteral("0");
    page.dateFormat = QStringLiteral("yyyy-MM-dd");
    page.timeFormat = QStringLiteral("hh:mm:ss");
}

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    return label;
}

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
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createTopBar(client);
    createGrid(client);
    createBottomBar(client);
    layout->addWidget(pnlTop);
    layout->addWidget(cxgrdPMCommisionReport, 1);
    layout->addWidget(pnlBottom);
    createDataComponents();
    createPrinter();
}

void TOpenCheckOutCommisionReportForm::createTopBar(QWidget* client)
{
    pnlTop = new TsuiPanel(client);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* bar = new QHBoxLayout(pnlTop);
    bar->setContentsMargins(10, 6, 10, 6);
    bar->setSpacing(6);

    lblBusiTime = makeLabel(QStringLiteral("营业时间："), pnlTop);
    lblBusiTime->setObjectName(QStringLiteral("lblBusiTime"));
    dtp_BeginDate = new widgets::DatePicker(pnlTop);
    dtp_BeginDate->setObjectName(QStringLiteral("dtp_BeginDate"));
    lblDateTo = makeLabel(QStringLiteral("—"), pnlTop);
    lblDateTo->setObjectName(QStringLiteral("lblDateTo"));
    dtp_EndDate = new widgets::DatePicker(pnlTop);
    dtp_EndDate->setObjectName(QStringLiteral("dtp_EndDate"));
    lblDept = makeLabel(QStringLiteral("部门："), pnlTop);
    lblDept->setObjectName(QStringLiteral("lblDept"));
    cbbDept = new TComboBoxCode(pnlTop);
    cbbDept->setObjectName(QStringLiteral("cbbDept"));
    cbbDept->setMinimumWidth(140);
    btn_Query = new TsuiButton(QStringLiteral("查询"), pnlTop);
    btn_Query->setObjectName(QStringLiteral("btn_Query"));
    btn_Reset = new TsuiButton(QStringLiteral("重置"), pnlTop);
    btn_Reset->setObjectName(QStringLiteral("btn_Reset"));

    for (QWidget* widget :
         QList<QWidget*>{lblBusiTime, dtp_BeginDate, lblDateTo, dtp_EndDate, lblDept, cbbDept})
        bar->addWidget(widget);
    bar->addSpacing(12);
    bar->addWidget(btn_Query);
    bar->addWidget(btn_Reset);
    bar->addStretch(1);
}

void TOpenCheckOutCommisionReportForm::createGrid(QWidget* client)
{
    cxgrdPMCommisionReport = new TcxGrid(client);
    cxgrdPMCommisionReport->setObjectName(QStringLiteral("cxgrdPMCommisionReport"));
    cxgrdPMCommisionReport->setToolTip(QStringLiteral("右键菜单可恢复列头"));
    cxgrdTableView1 = new grid::BandedTableView(cxgrdPMCommisionReport);
    cxgrdTableView1->setObjectName(QStringLiteral("cxgrdTableView1"));
    cxgrdTableView1->optionsView()->setIndicator(true);
    cxgrdTableView1->optionsSelection()->setCellSelect(false);
    cxgrdPMCommisionReport->setView(cxgrdTableView1);

    popMenu = new TsuiPopupMenu(cxgrdPMCommisionReport);
    popMenu->setObjectName(QStringLiteral("popMenu"));
    N_ResetColumnInfo =
        popMenu->addItem(QStringLiteral("N_ResetColumnInfo"), QStringLiteral("恢复列头"));
    cxgrdPMCommisionReport->setPopupMenu(popMenu);
}

void TOpenCheckOutCommisionReportForm::createBottomBar(QWidget* client)
{
    pnlBottom = new TsuiPanel(client);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bar = new QHBoxLayout(pnlBottom);
    bar->setContentsMargins(10, 6, 10, 6);
    bar->setSpacing(6);
    bar->addStretch(1);
    btn_Print = new TsuiButton(QStringLiteral("打印表格"), pnlBottom);
    btn_Print->setObjectName(QStringLiteral("btn_Print"));
    btn_Excel = new TsuiButton(QStringLiteral("导出Excel"), pnlBottom);
    btn_Excel->setObjectName(QStringLiteral("btn_Excel"));
    bar->addWidget(btn_Print);
    bar->addWidget(btn_Excel);
}

void TOpenCheckOutCommisionReportForm::createDataComponents()
{
    sp_OpenCheckOutCommisionReport = new db::StoredProc(this);
    sp_OpenCheckOutCommisionReport->setObjectName(QStringLiteral("sp_OpenCheckOutCommisionReport"));
    dsOpenCheckOutCommisionReport = new widgets::DataSource(sp_OpenCheckOutCommisionReport, this);
    dsOpenCheckOutCommisionReport->setObjectName(QStringLiteral("dsOpenCheckOutCommisionReport"));
    cxgrdTableView1->setDataSet(dsOpenCheckOutCommisionReport->dataSet());
    sp_Temp = new db::StoredProc(this);
    sp_Temp->setObjectName(QStringLiteral("sp_Temp"));
    sp_ViewStyle = new db::StoredProc(this);
    sp_ViewStyle->setObjectName(QStringLiteral("sp_ViewStyle"));
    sp_ColumnDef = new db::StoredProc(this);
    sp_ColumnDef->setObjectName(QStringLiteral("sp_ColumnDef"));
}

void TOpenCheckOutCommisionReportForm::createPrinter()
{
    print_CheckOutCharge = new print::ComponentPrinter(this);
    print_CheckOutCharge->setObjectName(QStringLiteral("print_CheckOutCharge"));
    print_CheckOutChargeLink1 = print_CheckOutCharge->addGridLink(cxgrdPMCommisionReport);
    print_CheckOutChargeLink1->setObjectName(QStringLiteral("print_CheckOutChargeLink1"));
    setUpPage(print_CheckOutChargeLink1->pageSetup());
}

void TOpenCheckOutCommisionReportForm::connectHandlers()
{
    connect(btn_Query, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_QueryClick(); }));
    connect(btn_Reset, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_ResetClick(); }));
    connect(N_ResetColumnInfo, &QAction::triggered, this,
            framework::Guarded([this](bool) { N_ResetColumnInfoClick(); }));
    connect(btn_Print, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_PrintClick(); }));
    connect(btn_Excel, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_ExcelClick(); }));
}

// --- life cycle -------------------------------------------------------------------------

void TOpenCheckOutCommisionReportForm::FormCreate()
{
    TBaseForm::FormCreate();
    RelayoutForm(this);
    PresetDates();
    BuildReportLayout();
}

void TOpenCheckOutCommisionReportForm::FormShow()
{
    TBaseForm::FormShow();
    if (!ApplyViewStyle(cxgrdTableView1, sp_ViewStyle)) {
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    cbbDept->ExceSQL(deptListSql, true);
}

void TOpenCheckOutCommisionReportForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (parentWidget() == nullptr)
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
        RunReportProcedure(1);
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
    BuildReportLayout();
}

void TOpenCheckOutCommisionReportForm::btn_PrintClick()
{
    PrintGridPreview(
        print_CheckOutCharge, reportTitle,
        QStringLiteral("查询时间:") + BeginDateText() + QStringLiteral(" -- ") + EndDateText(),
        QString(), QStringLiteral("打印人:") + HostText(HostContext->UserName),
        QStringLiteral("打印时间:") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TOpenCheckOutCommisionReportForm::btn_ExcelClick()
{
    const QString range = BeginDateText() + QStringLiteral(" -- ") + EndDateText();
    ExportGridToExcel(cxgrdPMCommisionReport, reportTitle + u'(' + range + u')', 0, false, true,
                      QStringLiteral("查询时间:") + range + u';');
}

// --- the report procedure ---------------------------------------------------------------

bool TOpenCheckOutCommisionReportForm::RunReportProcedure(int resultType)
{
    db::StoredProc& proc = resultType == 0 ? *sp_Temp : *sp_OpenCheckOutCommisionReport;
    try {
        proc.close();
        proc.setProcedureName(reportProcedure);
        proc.refreshParameters();
        proc.setParameter(u"@ResultType", resultType);
        proc.setParameter(u"@BeginDateTime", dtp_BeginDate->date().startOfDay());
        proc.setParameter(u"@EndDateTime", dtp_EndDate->date().startOfDay());
        proc.setParameter(u"@DeptID", SelectedDeptId());
        proc.setParameter(u"@MachineIp", HostText(HostContext->MachineIp));
        proc.setParameter(u"@AppTag", HostContext->AppTag);
        db::prepareErrorParameters(proc);
        proc.setParameter(u"@ErrorMessage", QString());
        proc.setParameter(u"@ExceptMessage", QString());
        proc.open();
        const db::ProcedureOutcome outcome = db::readOutcome(proc);
        if (outcome.failed())
            ShowMessageDialog(QStringLiteral("错误：") + outcome.errorMessage,
                              outcome.exceptMessage, 1, 1, false);
        if (resultType == 0) {
            copyRows(proc, *sp_ViewStyle);
            proc.nextResultSet(*sp_ColumnDef);
        }
        return true;
    } catch (const std::exception& error) {
        ShowMessageDialog(QStringLiteral("异常"), framework::ExceptionText(error), 1, 1, false);
        return false;
    }
}

void TOpenCheckOutCommisionReportForm::BuildReportLayout()
{
    framework::SqlWaitCursor wait;
    if (RunReportProcedure(0))
        BuildBandedColumns(cxgrdTableView1, sp_ColumnDef, true, QStringLiteral("cxgcol"), false);
}

void TOpenCheckOutCommisionReportForm::PresetDates()
{
    dtp_BeginDate->setDate(dayBeforeBusinessDay());
    dtp_EndDate->setDate(dayBeforeBusinessDay());
}

int TOpenCheckOutCommisionReportForm::SelectedDeptId() const
{
    bool isNumber = false;
    const int deptId = cbbDept->GetCodeValue().trimmed().toInt(&isNumber);
    return isNumber ? deptId : 0;
}

QString TOpenCheckOutCommisionReportForm::BeginDateText() const
{
    return dtp_BeginDate->date().toString(headerDateFormat);
}

QString TOpenCheckOutCommisionReportForm::EndDateText() const
{
    return dtp_EndDate->date().toString(headerDateFormat);
}
