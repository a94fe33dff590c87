#include "framework/ReportForm.h"

#include "framework/EventGuard.h"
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

#include <QHBoxLayout>
#include <QLabel>

namespace framework {

ReportForm::ReportForm(QWidget* owner, bool hideTitle, ReportDesign design)
    : TBaseForm(owner, hideTitle), m_design(std::move(design))
{
    pnlTop = MakeBar(QStringLiteral("pnlTop"), suiForm1->clientArea(), m_topRow);
}

// --- what the form declares -----------------------------------------------------------

void ReportForm::AddDateRange()
{
    CreateDateRange(pnlTop, lblBusiTime, dtp_BeginDate, lblDateTo, dtp_EndDate);
    for (QWidget* part : QList<QWidget*>{lblBusiTime, dtp_BeginDate, lblDateTo, dtp_EndDate})
        m_topRow->addWidget(part);
}

void ReportForm::AddDeptFilter(int minimumWidth)
{
    cbbDept = AddCodeFilter(QStringLiteral("部门："), QStringLiteral("lblDept"),
                            QStringLiteral("cbbDept"), minimumWidth, lblDept);
}

void ReportForm::AddManagerFilter(int minimumWidth)
{
    cbbManager = AddCodeFilter(QStringLiteral("销售经理："), QStringLiteral("lblManager"),
                               QStringLiteral("cbbManager"), minimumWidth, lblManager);
}

void ReportForm::AddFilter(QLabel* label, QWidget* filter)
{
    m_topRow->addWidget(label);
    m_topRow->addWidget(filter);
}

TComboBoxCode* ReportForm::AddCodeFilter(const QString& caption, const QString& labelName,
                                         const QString& name, int minimumWidth, QLabel*& label)
{
    label = MakeLabel(caption, labelName, pnlTop);
    TComboBoxCode* list = MakeCodeList(name, minimumWidth, pnlTop);
    AddFilter(label, list);
    return list;
}

void ReportForm::AddQueryButtons()
{
    m_topRow->addSpacing(12);
    btn_Query = AddTopButton(QStringLiteral("查询"), QStringLiteral("btn_Query"));
    btn_Reset = AddTopButton(QStringLiteral("重置"), QStringLiteral("btn_Reset"));
}

TsuiButton* ReportForm::AddTopButton(const QString& caption, const QString& name)
{
    TsuiButton* button = MakeButton(caption, name, pnlTop);
    m_topRow->addWidget(button);
    return button;
}

void ReportForm::CreateGrid()
{
    m_topRow->addStretch(1);
    CreateReportGrid(suiForm1->clientArea(), m_design.grid, m_components.grid, m_components.view,
                     m_menu, m_resetItem);
    m_gridArea = m_components.grid;
}

void ReportForm::SetGridArea(QWidget* area)
{
    m_gridArea = area;
}

// The bottom bar comes after the grid area, when its first button does.
void ReportForm::ensureBottomBar()
{
    if (pnlBottom != nullptr)
        return;
    pnlBottom = MakeBar(QStringLiteral("pnlBottom"), suiForm1->clientArea(), m_bottomRow);
    m_bottomRow->addStretch(1);
}

TsuiButton* ReportForm::AddBottomButton(const QString& caption, const QString& name)
{
    ensureBottomBar();
    TsuiButton* button = MakeButton(caption, name, pnlBottom);
    m_bottomRow->addWidget(button);
    return button;
}

void ReportForm::AddPrintButtons()
{
    ensureBottomBar();
    AddPrintAndExport(m_bottomRow, pnlBottom, btn_Print, btn_Excel);
}

void ReportForm::FinishReport()
{
    QWidget* client = suiForm1->clientArea();
    StackReportLayout(client, pnlTop, m_gridArea, pnlBottom);
    CreateDataCall(this, m_design.dataProc, m_design.dataSource, m_components.view,
                   m_components.dataProc, m_dataSource);
    CreateLayoutDataSets(this, sp_Temp, sp_ViewStyle, sp_ColumnDef);
    m_components.layoutProc = sp_Temp;
    m_components.viewStyle = sp_ViewStyle;
    m_components.columnDefs = sp_ColumnDef;
    m_components.printer = CreateReportPrinter(this, m_components.grid, m_design.printer,
                                               m_design.printerLink, m_printerLink);
    m_report = std::make_unique<ReportPiece>(
        this, m_design.procedure, m_components,
        [this](db::StoredProc& proc, int resultType) { SetReportParameters(proc, resultType); },
        [this] { AfterLayout(); });

    OnClick(btn_Query, this, [this] { btn_QueryClick(); });
    OnClick(btn_Reset, this, [this] { btn_ResetClick(); });
    OnClick(m_resetItem, this, [this] { N_ResetColumnInfoClick(); });
    OnClick(btn_Print, this, [this] { btn_PrintClick(); });
    OnClick(btn_Excel, this, [this] { btn_ExcelClick(); });
}

// --- the report -----------------------------------------------------------------------

void ReportForm::RunReport(int resultType)
{
    SqlWaitCursor wait;
    m_report->RunReportProcedure(resultType);
}

void ReportForm::FocusRecord(int record)
{
    m_components.view->setFocusedRow(m_components.view->rowOfRecord(record));
}

QString ReportForm::DateRangeText() const
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    return dtp_BeginDate->date().toString(format) + QStringLiteral(" -- ") +
           dtp_EndDate->date().toString(format);
}

void ReportForm::FormCreate()
{
    TBaseForm::FormCreate();
    RelayoutForm(this);
    if (dtp_BeginDate != nullptr)
        PresetToDayBeforeBusinessDay(dtp_BeginDate, dtp_EndDate);
    m_report->BuildReportLayout();
}

void ReportForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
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
    cbbDept->setCurrentIndex(0);
    if (cbbManager != nullptr)
        cbbManager->setCurrentIndex(0);
}

void ReportForm::N_ResetColumnInfoClick()
{
    m_report->BuildReportLayout();
}

void ReportForm::btn_PrintClick()
{
    m_report->Print(m_design.title,
                    m_design.datesInTitles ? QStringLiteral("查询时间:") + DateRangeText() : QString(),
                    QString());
}

void ReportForm::btn_ExcelClick()
{
    if (!m_design.datesInTitles) {
        m_report->Export(m_design.title, QString());
        return;
    }
    const QString range = DateRangeText();
    m_report->Export(m_design.title + u'(' + range + u')', QStringLiteral("查询时间:") + range + u';');
}

} // namespace framework
