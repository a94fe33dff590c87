/*
 * Assembles a report window step by step and connects it to a ReportPiece, which makes the
 * procedure calls, prints and exports. A derived constructor adds filters, buttons and grid, then
 * calls FinishReport, which needs the grid, the query buttons and the print buttons to exist.
 * FormCreate then presets the dates and builds the columns. A click on the query button goes
 * through RunReport, which may compute the days first. Controls the form did not declare stay
 * null, and the date and manager code tests for that.
 */
#include "framework/ReportForm.h"

#include "framework/EventGuard.h"
#include "framework/Failures.h"
#include "framework/ReportDays.h"
#include "framework/SqlWaitCursor.h"
#include "framework/UnitPub.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/StoredProc.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiPanel.h"
#include "platform/widgets/WrappingRow.h"

#include <QLabel>

namespace framework {

namespace {

constexpr int queryButtonsGap = 18;

} // namespace

// The top bar is made here, so it is ready for the first Add call of a derived constructor and
// comes before the other controls in creation order.
ReportForm::ReportForm(QWidget* owner, bool hideTitle, ReportDesign design)
    : TBaseForm(owner, hideTitle), m_design(std::move(design))
{
    m_topBar = MakeTopBar(QStringLiteral("pnlTop"), suiForm1->clientArea());
    pnlTop = m_topBar.panel;
}

// --- what the form declares -----------------------------------------------------------

void ReportForm::AddDateRange()
{
    const DateRange range = CreateDateRange(pnlTop);
    lblBusiTime = range.label;
    dtp_BeginDate = range.begin;
    lblDateTo = range.to;
    dtp_EndDate = range.end;
    // One group for all four parts keeps the two pickers and their labels together when the bar
    // wraps onto another line.
    m_topBar.row->beginGroup();
    for (QWidget* part : QList<QWidget*>{lblBusiTime, dtp_BeginDate, lblDateTo, dtp_EndDate})
        m_topBar.row->addWidget(part);
}

void ReportForm::AddDeptFilter(int minimumWidth)
{
    const CodeFilter dept = AddCodeFilter(QStringLiteral("部门："), QStringLiteral("lblDept"),
                                          QStringLiteral("cbbDept"), minimumWidth);
    lblDept = dept.label;
    cbbDept = dept.list;
}

void ReportForm::AddManagerFilter(int minimumWidth)
{
    const CodeFilter manager = AddCodeFilter(QStringLiteral("销售经理："), QStringLiteral("lblManager"),
                                             QStringLiteral("cbbManager"), minimumWidth);
    lblManager = manager.label;
    cbbManager = manager.list;
}

void ReportForm::AddFilter(QLabel* label, QWidget* filter)
{
    m_topBar.row->beginGroup();
    m_topBar.row->addWidget(label);
    m_topBar.row->addWidget(filter);
}

ReportForm::CodeFilter ReportForm::AddCodeFilter(const QString& caption, const QString& labelName,
                                                 const QString& name, int minimumWidth)
{
    // Braced initializers are evaluated from left to right, so the label is created before its
    // list.
    const CodeFilter filter{MakeLabel(caption, labelName, pnlTop),
                            MakeCodeList(name, minimumWidth, pnlTop)};
    AddFilter(filter.label, filter.list);
    return filter;
}

void ReportForm::AddQueryButtons()
{
    // The buttons stay together, a gap after the filters.
    m_topBar.row->beginGroup(queryButtonsGap);
    btn_Query = AddTopButton(QStringLiteral("查询"), QStringLiteral("btn_Query"));
    btn_Reset = AddTopButton(QStringLiteral("重置"), QStringLiteral("btn_Reset"));
}

TsuiButton* ReportForm::AddTopButton(const QString& caption, const QString& name)
{
    TsuiButton* button = MakeButton(caption, name, pnlTop);
    m_topBar.row->addWidget(button);
    return button;
}

void ReportForm::CreateGrid()
{
    const GridParts parts = CreateReportGrid(suiForm1->clientArea(), m_design.grid);
    m_components.grid = parts.grid;
    m_components.view = parts.view;
    m_menu = parts.menu;
    m_resetItem = parts.resetItem;
    // The grid itself is the default area, so SetGridArea has to be called after CreateGrid;
    // called earlier, its choice would be overwritten here.
    m_gridArea = parts.grid;
}

void ReportForm::SetGridArea(QWidget* area)
{
    m_gridArea = area;
}

// The bottom bar comes after the grid area, when its first button does.
void ReportForm::ensureBottomBar()
{
    // Both AddBottomButton and AddPrintButtons come through here; only the first call makes the
    // bar.
    if (pnlBottom != nullptr)
        return;
    m_bottomBar = MakeBar(QStringLiteral("pnlBottom"), suiForm1->clientArea());
    pnlBottom = m_bottomBar.panel;
    // The stretch goes in before any button and takes the spare width, which pushes the buttons to
    // the right end.
    m_bottomBar.row->addStretch(1);
}

TsuiButton* ReportForm::AddBottomButton(const QString& caption, const QString& name)
{
    ensureBottomBar();
    TsuiButton* button = MakeButton(caption, name, pnlBottom);
    m_bottomBar.row->addWidget(button);
    return button;
}

void ReportForm::AddPrintButtons()
{
    ensureBottomBar();
    const PrintButtons buttons = AddPrintAndExport(m_bottomBar);
    btn_Print = buttons.print;
    btn_Excel = buttons.excel;
}

void ReportForm::FinishReport()
{
    QWidget* client = suiForm1->clientArea();
    // m_gridArea and pnlBottom are read at this moment, so bottom buttons and a grid area of the
    // form's own have to be declared before this call.
    StackReportLayout(client, pnlTop, m_gridArea, pnlBottom);
    const DataCall call =
        CreateDataCall(this, m_design.dataProc, m_design.dataSource, m_components.view);
    // The components are filled in completely before the ReportPiece is made, because it receives
    // the structure by value and would not see a pointer set later.
    m_components.dataProc = call.proc;
    m_dataSource = call.source;
    const LayoutDataSets layout = CreateLayoutDataSets(this);
    m_components.layoutProc = sp_Temp = layout.layoutProc;
    m_components.viewStyle = sp_ViewStyle = layout.viewStyle;
    m_components.columnDefs = sp_ColumnDef = layout.columnDefs;
    const PrinterParts printer =
        CreateReportPrinter(this, m_components.grid, m_design.printer, m_design.printerLink);
    m_components.printer = printer.printer;
    m_printerLink = printer.link;
    // The callbacks only capture the form and call its virtual methods later. This matters because
    // FinishReport runs during construction, when a virtual call would not yet reach the derived
    // class.
    m_report = std::make_unique<ReportPiece>(
        this, m_design.procedure, m_components,
        [this](db::StoredProc& proc, int resultType) { SetReportParameters(proc, resultType); },
        [this] { AfterLayout(); });
    m_report->DescribeQueryWith([this] { return DescribeQuery(); });

    OnClick(btn_Query, this, [this] { btn_QueryClick(); });
    OnClick(btn_Reset, this, [this] { btn_ResetClick(); });
    OnClick(m_resetItem, this, [this] { N_ResetColumnInfoClick(); });
    OnClick(btn_Print, this, [this] { btn_PrintClick(); });
    OnClick(btn_Excel, this, [this] { btn_ExcelClick(); });
}

// --- the report -----------------------------------------------------------------------

void ReportForm::RunReport(int resultType)
{
    // One wait cursor spans both the computing of the days and the report call, and
    // ComputeDaysFirst asks it whether the user cancelled.
    SqlWaitCursor wait;
    // Only result type 1, the data call, needs computed days; the layout call with type 0 goes
    // straight to the procedure. When computing fails, the report procedure is not run.
    if (resultType == 1 && m_design.computesDays && !ComputeDaysFirst(wait))
        return;
    m_report->RunReportProcedure(resultType);
}

// The report's days computed first (ComputeReportDays); a failure of the call is shown as
// the report's would be, and the report is not called.
bool ReportForm::ComputeDaysFirst(const SqlWaitCursor& wait)
{
    // A form without a period has no days to compute, which counts as success so that the report
    // still runs.
    if (dtp_BeginDate == nullptr || dtp_EndDate == nullptr)
        return true;
    try {
        // The days are computed on the connection of the data call's own procedure.
        ComputeReportDays(m_components.dataProc->connection(), dtp_BeginDate->date(),
                          dtp_EndDate->date());
        return true;
    } catch (const std::exception& error) {
        // A cancelled call shows no message but still returns false, so the report does not start
        // after the user has stopped the wait.
        if (!wait.cancelled())
            ShowFailure(error, 1);
        return false;
    }
}

void ReportForm::FocusRecord(int record)
{
    // A record number is not used as a row number directly; the view translates it to the row
    // where it shows that record.
    m_components.view->setFocusedRow(m_components.view->rowOfRecord(record));
}

QueryDescription ReportForm::DescribeQuery() const
{
    QueryDescription query;
    // AddDateRange sets both pickers together, so testing the first one covers the second.
    if (dtp_BeginDate != nullptr)
        query.period = PeriodText(dtp_BeginDate, dtp_EndDate);
    // The department filter is read without a null test: a form using this version must have
    // called AddDeptFilter.
    query.filters << FilterText(lblDept, cbbDept->currentText());
    if (cbbManager != nullptr)
        query.filters << FilterText(lblManager, cbbManager->currentText());
    return query;
}

QueryDescription ReportForm::ShownQuery() const
{
    return m_report->ShownQuery();
}

QImage ReportForm::CaptionedPicture(const QImage& picture, const QString& title) const
{
    return m_report->CaptionedPicture(picture, title);
}

void ReportForm::FormCreate()
{
    TBaseForm::FormCreate();
    RelayoutForm(this);
    // The dates are preset before the layout is built, because SetReportParameters is called for
    // the layout call too and may read the pickers.
    if (dtp_BeginDate != nullptr)
        PresetToDayBeforeBusinessDay(dtp_BeginDate, dtp_EndDate);
    m_report->BuildReportLayout();
}

void ReportForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // In an embedded form the key is not passed to the base class, so the base handling does not
    // act on it.
    if (TakesFormKeys(this))
        TBaseForm::FormKeyDown(key, shift);
}

bool ReportForm::ApplyViewStyleOrClose()
{
    return m_report->ApplyViewStyleOrClose();
}

void ReportForm::btn_QueryClick()
{
    RunReport(1);
}

void ReportForm::btn_ResetClick()
{
    if (dtp_BeginDate != nullptr)
        PresetToDayBeforeBusinessDay(dtp_BeginDate, dtp_EndDate);
    // Reset only puts the inputs back, to the preset days and the first entry of each list. It
    // runs no query, so the rows shown stay as they are.
    cbbDept->setCurrentIndex(0);
    if (cbbManager != nullptr)
        cbbManager->setCurrentIndex(0);
}

void ReportForm::N_ResetColumnInfoClick()
{
    // Restoring the columns means making the layout call again and rebuilding them from its
    // answer, not undoing single changes.
    m_report->BuildReportLayout();
}

void ReportForm::btn_PrintClick()
{
    m_report->Print(m_design.title);
}

void ReportForm::btn_ExcelClick()
{
    // The period comes from the query behind the rows shown, not from pickers changed since. A
    // title "T" becomes "T(2026-03-01 -- 2026-03-02)".
    m_report->Export(m_design.periodInExportTitle
                         ? m_design.title + u'(' + ShownQuery().period + u')'
                         : m_design.title);
}

} // namespace framework
