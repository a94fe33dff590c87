/*
 * Runs the commission summary window on top of framework::ReportForm. The constructor goes through
 * the base's building steps, keeps the components the base made under this form's own names, and
 * puts a chart and the grid into one splitter. A query passes the date check in btn_QueryClick
 * before the base's own handling, and SetReportParameters turns the filters into procedure
 * parameters. The chart draws from the same grid view the user sees. Its visibility is the state
 * shared by the chart button, printing and the picture export.
 */
#include "reports/UnitOpenCheckOutCommisionReportForm.h"

#include "reports/CommissionChart.h"
#include "reports/ReportLists.h"
#include "reports/SummaryStore.h"
#include "reports/UnitCommissionStatementForm.h"

#include "framework/EventGuard.h"
#include "framework/UnitPub.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/StoredProc.h"
#include "platform/print/GridReportLink.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiPopupMenu.h"
#include "shell/UnitSysParameter.h"

#include <QSplitter>

TOpenCheckOutCommisionReportForm* OpenCheckOutCommisionReportForm = nullptr;

namespace {

const QString reportTitle = QStringLiteral("销售经理提成汇总");
const ExportFileKind pictureFile{QStringLiteral("导出图片"), QStringLiteral("PNG 图片 (*.png)"),
                                 QStringLiteral("png"), QStringLiteral("dlgExportImage")};

framework::ReportDesign summaryDesign()
{
    // Unlike the upload failure design, this one also sets the two trailing flags instead of
    // leaving them at their defaults.
    return {reports::summaryProcedure(),
            {QStringLiteral("cxgrdPMCommisionReport"), QStringLiteral("cxgrdTableView1"),
             QStringLiteral("popMenu"), QStringLiteral("N_ResetColumnInfo")},
            QStringLiteral("sp_OpenCheckOutCommisionReport"),
            QStringLiteral("dsOpenCheckOutCommisionReport"),
            QStringLiteral("print_CheckOutCharge"),
            QStringLiteral("print_CheckOutChargeLink1"),
            reportTitle,
            true,
            true};
}

} // namespace

TOpenCheckOutCommisionReportForm::TOpenCheckOutCommisionReportForm(QWidget* AOwner)
    : TOpenCheckOutCommisionReportForm(AOwner, false)
{
}

// The order of the steps matters. The grid and its view must exist and be stored in the members
// before createChart uses them, and the popup menu before the statement entry is added to it. The
// data, source and printer pointers are fetched after FinishReport, and the button handlers rely
// on them.
TOpenCheckOutCommisionReportForm::TOpenCheckOutCommisionReportForm(QWidget* AOwner, bool HideTitle)
    : framework::ReportForm(AOwner, HideTitle, summaryDesign())
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(formCaption));
    AddDateRange();
    AddDeptFilter(140);
    AddQueryButtons();
    CreateGrid();
    cxgrdPMCommisionReport = ReportGrid();
    cxgrdTableView1 = ReportView();
    popMenu = ReportMenu();
    N_ResetColumnInfo = ResetColumnsItem();
    N_CommissionStatement =
        popMenu->addItem(QStringLiteral("N_CommissionStatement"), QStringLiteral("提成对账单"));
    createChart();
    btnStatement = AddBottomButton(QStringLiteral("提成对账单"), QStringLiteral("btnStatement"));
    AddPrintButtons();
    btnChart = AddBottomButton(QStringLiteral("图表"), QStringLiteral("btnChart"));
    btnChartImage = AddBottomButton(QStringLiteral("导出图片"), QStringLiteral("btnChartImage"));
    // Matches the chart, which starts hidden; btnChartClick keeps the two in step from then on.
    btnChartImage->setEnabled(false);
    FinishReport();
    sp_OpenCheckOutCommisionReport = ReportData();
    dsOpenCheckOutCommisionReport = ReportSource();
    print_CheckOutCharge = ReportPrinter();
    print_CheckOutChargeLink1 = ReportPrinterLink();
    framework::OnClick(btnStatement, this, [this] { btnStatementClick(); });
    // The menu entry goes through the button, so that it follows the button's right.
    connect(N_CommissionStatement, &QAction::triggered, btnStatement,
            [this] { btnStatement->click(); });
    framework::OnClick(btnChart, this, [this] { btnChartClick(); });
    framework::OnClick(btnChartImage, this, [this] { btnChartImageClick(); });
    FinishCreate();
}

TOpenCheckOutCommisionReportForm::~TOpenCheckOutCommisionReportForm()
{
    // Called here because virtual calls made now still reach this class's overrides, such as
    // FormDestroy; once a base destructor runs they no longer do.
    BeginDestroy();
}

// The chart above the grid in a splitter, hidden until "图表" shows it; the grid keeps
// the rest of the form.
void TOpenCheckOutCommisionReportForm::createChart()
{
    splChart = new QSplitter(Qt::Vertical, suiForm1->clientArea());
    splChart->setObjectName(QStringLiteral("splChart"));
    splChart->setChildrenCollapsible(false);
    chtCommission = new reports::CommissionChart(cxgrdTableView1, splChart);
    // Hidden explicitly, because a splitter shows its new children by itself unless they were
    // hidden on purpose. A hidden child takes no height, so the grid fills the whole splitter.
    chtCommission->hide();
    splChart->addWidget(chtCommission);
    // Moves the grid out of its former parent into the splitter. The order of the two calls makes
    // the chart index 0 and the grid index 1, which the stretch factors below refer to.
    splChart->addWidget(cxgrdPMCommisionReport);
    splChart->setStretchFactor(0, 2);
    splChart->setStretchFactor(1, 3);
    // The base must lay out the splitter in place of the grid, as the grid is now the splitter's
    // child.
    SetGridArea(splChart);
}

// --- life cycle -------------------------------------------------------------------------

void TOpenCheckOutCommisionReportForm::FormShow()
{
    // The department list is loaded only if the view style could be applied. Nothing is queried on
    // showing; the user starts the first query.
    TBaseForm::FormShow();
    if (ApplyViewStyleOrClose())
        cbbDept->ExceSQL(reports::deptListSql(), true);
}

void TOpenCheckOutCommisionReportForm::FormDestroy()
{
    TBaseForm::FormDestroy();
    // Another instance may be the one the global points to, so a form that goes away clears the
    // pointer only when it is its own.
    if (OpenCheckOutCommisionReportForm == this)
        OpenCheckOutCommisionReportForm = nullptr;
}

// The result type is ignored, so the layout call and the data call get the same parameters. Both
// dates go out as midnight: a range from 1 to 3 March sends 00:00 on the 1st and 00:00 on the 3rd,
// without a time that marks the end of the last day.
void TOpenCheckOutCommisionReportForm::SetReportParameters(db::StoredProc& proc, int) const
{
    proc.setParameter(u"@BeginDateTime", dtp_BeginDate->date().startOfDay());
    proc.setParameter(u"@EndDateTime", dtp_EndDate->date().startOfDay());
    proc.setParameter(u"@DeptID", framework::SelectedCode(cbbDept, 0));
    proc.setParameter(u"@MachineIp", HostText(HostContext->MachineIp));
    proc.setParameter(u"@AppTag", HostContext->AppTag);
}

// --- actions ----------------------------------------------------------------------------

void TOpenCheckOutCommisionReportForm::btn_QueryClick()
{
    // Equal dates pass, which gives a range of one day. An end before the begin never reaches the
    // base's query, so the rows already shown stay.
    if (dtp_EndDate->date() >= dtp_BeginDate->date()) {
        ReportForm::btn_QueryClick();
        return;
    }
    ShowMessageDialog(QStringLiteral("开始日期不能大于结束日期！"), QString(), 1, 0, false);
    if (dtp_BeginDate->isEnabled() && dtp_BeginDate->isVisible())
        dtp_BeginDate->setFocus();
}

void TOpenCheckOutCommisionReportForm::btn_PrintClick()
{
    // Set before every print, with a null image while the chart is hidden; otherwise a chart from
    // an earlier print would stay on the link.
    print_CheckOutChargeLink1->setLeadingImage(
        chtCommission->isVisible() ? chtCommission->image() : QImage());
    ReportForm::btn_PrintClick();
}

void TOpenCheckOutCommisionReportForm::btnChartClick()
{
    chtCommission->setVisible(!chtCommission->isVisible());
    // Read after the toggle, so the export button is enabled exactly when the chart has become
    // visible.
    btnChartImage->setEnabled(chtCommission->isVisible());
}

void TOpenCheckOutCommisionReportForm::btnChartImageClick()
{
    if (!chtCommission->isVisible())
        return;
    // The suggested name is the title followed by the period of the shown query in brackets. An
    // empty answer ends the export without writing anything.
    const QString file =
        AskExportFileName(this, reportTitle + u'(' + ShownQuery().period + u')', pictureFile);
    if (file.isEmpty())
        return;
    // The format is given explicitly, so the content is PNG whatever extension the chosen name
    // has. A failed save is reported with the file's name.
    if (CaptionedPicture(chtCommission->image(), reportTitle).save(file, "PNG"))
        ShowExportedFile(file);
    else
        ShowMessageDialog(QStringLiteral("图片保存失败，请检查文件夹是否可写"), file, 1, 0, false);
}

void TOpenCheckOutCommisionReportForm::btnStatementClick()
{
    ShowStatementsOfSelection(*cxgrdTableView1, *sp_OpenCheckOutCommisionReport);
}
