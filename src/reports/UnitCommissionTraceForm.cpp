/*
 * Builds the window that traces one commission row and fills it when it is shown. The constructor
 * creates the widgets first, since the print piece and the handlers take pointers to them.
 * FormShow then opens the trace for the checkout id set beforehand and copies its values into the
 * labels and the hidden sheet, while the section grids are bound straight to the trace's own data
 * sets. Printing and exporting both work from the hidden sheet, with a title built from the same
 * trace.
 */
#include "reports/UnitCommissionTraceForm.h"

#include "framework/CutCellToolTips.h"
#include "framework/EventGuard.h"
#include "framework/KeepOnScreen.h"
#include "framework/ReportFormParts.h"
#include "framework/SqlWaitCursor.h"
#include "platform/db/DataSet.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/TcxGrid.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiPanel.h"
#include "reports/MoneyFormat.h"
#include "reports/TraceSections.h"
#include "reports/TraceSheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

// The detail report passes this pointer to OpenModuleDialog when it opens the trace.
TCommissionTraceForm* CommissionTraceForm = nullptr;

namespace {

const QString sheetTitle = QStringLiteral("销售经理提成追溯");
const QString redNote = QStringLiteral("color: rgb(255, 0, 0);");
// Fields listed here are shown in the money format. CommissionRate is left out on purpose of the
// lookup in shownText, so it falls to the plain 0.00 format.
const QStringList moneyFields = {
    QStringLiteral("ConsumeMoney"),     QStringLiteral("ReceivedMoney"),
    QStringLiteral("WineCommisionMoney"), QStringLiteral("PerformanceMoney"),
    QStringLiteral("CommissionMoney"),  QStringLiteral("RealCommissionMoney")};

// A value of the checkout as the window shows it: money in the reports' format, times
// to the second, a missing rate as not set.
QString shownText(const QString& field, const QVariant& value)
{
    // Only a null rate gets this wording; a null in another field goes on to TraceText like an
    // ordinary value.
    if (field == u"CommissionRate" && value.isNull())
        return QStringLiteral("未设置");
    return reports::TraceText(value, moneyFields.contains(field) ? reports::moneyFormat()
                                                                 : QStringLiteral("0.00"));
}

} // namespace

// m_trace is a child of the form, so it lives as long as the views that are bound to its data
// sets.
TCommissionTraceForm::TCommissionTraceForm(QWidget* AOwner)
    : TBaseForm(AOwner), m_trace(new reports::CommissionTrace(this))
{
    setObjectName(QStringLiteral("CommissionTraceForm"));
    setWindowTitle(QStringLiteral("提成追溯"));
    createComponents();
    // The grid, view and printer pointers are passed by value here, so createComponents must
    // already have set them; built earlier, the piece would hold nulls.
    m_sheet = std::make_unique<framework::ReportPiece>(
        this, QString(),
        framework::ReportComponents{cxgrdTraceSheet, cxgrdTableViewTraceSheet, nullptr, nullptr,
                                    nullptr, nullptr, print_Trace},
        framework::ReportPiece::ParameterSetter{});
    connectHandlers();
    FinishCreate();
    // On a smaller screen the section grids scroll; the checkout's figures and the buttons
    // stay whole.
    framework::SizeOnScreen(*this, QSize(1200, 760));
}

// Looks the label up by object name, so it finds only labels made by addCheckoutField. The
// captions and the check notes are not in m_checkoutLabels and give null.
QLabel* TCommissionTraceForm::CheckoutLabel(const QString& field) const
{
    for (QLabel* label : m_checkoutLabels)
        if (label->objectName() == QStringLiteral("lbl") + field)
            return label;
    return nullptr;
}

// --- components -------------------------------------------------------------------------

void TCommissionTraceForm::createComponents()
{
    QWidget* client = suiForm1->clientArea();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(6);
    createCheckoutPanel(client);
    layout->addWidget(pnlCheckout);

    const QList<reports::TraceSectionLayout>& sections = reports::TraceSectionLayouts();
    // Each call appends to sectionGrids and sectionViews, so after the loop index i in both lists
    // belongs to section i. The layout below and connectHandlers rely on that.
    for (const reports::TraceSectionLayout& section : sections)
        framework::ShowCutCellTextsInToolTips(createSectionGrid(client, section.name));
    // The goods lines over the full width; items beside performance items, corrections
    // beside the approval.
    layout->addWidget(sectionGrids.at(0), 3);
    // The sections after the first are laid out two to a row. With five sections pair takes the
    // values 1 and 3, giving the rows (1, 2) and (3, 4). The count has to stay odd for the last
    // section to get a place.
    for (int pair = 1; pair + 1 < sections.size(); pair += 2) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(sectionGrids.at(pair), 2);
        row->addWidget(sectionGrids.at(pair + 1), 3);
        layout->addLayout(row, 2);
    }
    createBottomBar(client);
    layout->addWidget(pnlBottom);
    // Comes after the section loop, because createSheet takes the last entry off both lists again.
    createSheet(client);
}

// Lays the fields out on eight columns, caption in an even column and value in the next one:
// RoomName at column 2 has its caption in 2 and its value in 3. Rows 2, 3 and 5 hold a single
// field, since the note beside it covers columns 2 to 7.
void TCommissionTraceForm::createCheckoutPanel(QWidget* client)
{
    pnlCheckout = new TsuiPanel(client);
    pnlCheckout->setObjectName(QStringLiteral("pnlCheckout"));
    auto* fields = new QGridLayout(pnlCheckout);
    fields->setContentsMargins(10, 8, 10, 8);
    fields->setHorizontalSpacing(8);
    const struct
    {
        int row;
        int column;
        const char* caption;
        const char* field;
    } shown[] = {
        {0, 0, "开台单号：", "OpenBarCheckoutVoucher"}, {0, 2, "房台：", "RoomName"},
        {0, 4, "营业日：", "BusinessDate"},             {0, 6, "结账时间：", "CheckoutTime"},
        {1, 0, "部门：", "DeptName"},                   {1, 2, "销售经理：", "StaffName"},
        {1, 4, "消费金额：", "ConsumeMoney"},           {1, 6, "实收金额：", "ReceivedMoney"},
        {2, 0, "商品扣减：", "WineCommisionMoney"},     {3, 0, "业绩金额：", "PerformanceMoney"},
        {4, 0, "提成比例(%)：", "CommissionRate"},      {4, 4, "应得提成：", "CommissionMoney"},
        {4, 6, "实际提成：", "RealCommissionMoney"},    {5, 0, "审核状态：", "CheckStatusName"},
    };
    // The captions hold Chinese text and are read as UTF-8; the field names are plain ASCII.
    for (const auto& entry : shown)
        addCheckoutField(fields, entry.row, entry.column, QString::fromUtf8(entry.caption),
                         QString::fromLatin1(entry.field));
    lblDeductionCheck = addCheckNote(fields, 2, QStringLiteral("lblDeductionCheck"));
    lblPerformanceCheck = addCheckNote(fields, 3, QStringLiteral("lblPerformanceCheck"));
    // Not made by addCheckNote, whose note would run over the two amounts that start at column 4
    // of this row. This one covers columns 2 and 3 only.
    lblRateCheck = new QLabel(pnlCheckout);
    lblRateCheck->setObjectName(QStringLiteral("lblRateCheck"));
    fields->addWidget(lblRateCheck, 4, 2, 1, 2);
    lblSettingsError = addCheckNote(fields, 5, QStringLiteral("lblSettingsError"));
    // Red for good: ShowCheckout changes only this label's text, and ShowCheck is not called for
    // it.
    lblSettingsError->setStyleSheet(redNote);
    // Only the value columns 1, 3, 5 and 7 stretch, so spare width goes to the values and not to
    // the captions.
    for (int column = 1; column < 8; column += 2)
        fields->setColumnStretch(column, 1);
}

void TCommissionTraceForm::addCheckoutField(QGridLayout* layout, int row, int column,
                                            const QString& caption, const QString& field)
{
    layout->addWidget(framework::MakeLabel(caption, QStringLiteral("lblCaption") + field, pnlCheckout),
                      row, column);
    auto* value = new QLabel(pnlCheckout);
    // The name doubles as the key to the data: ShowCheckout cuts off the three letters "lbl" and
    // asks the trace for the rest, so the prefix must keep its length.
    value->setObjectName(QStringLiteral("lbl") + field);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(value, row, column + 1);
    m_checkoutLabels.append(value);
}

// The note beside a figure of row `row`: over the rest of the row, wrapped when long.
QLabel* TCommissionTraceForm::addCheckNote(QGridLayout* layout, int row, const QString& name)
{
    auto* note = new QLabel(pnlCheckout);
    note->setObjectName(name);
    note->setWordWrap(true);
    layout->addWidget(note, row, 2, 1, 6);
    return note;
}

// Grid and view are appended together, so the two lists stay in step. A caller that wants a grid
// outside the sections has to remove both entries, as createSheet does.
TcxGrid* TCommissionTraceForm::createSectionGrid(QWidget* parent, const QString& name)
{
    auto* sectionGrid = new TcxGrid(parent);
    sectionGrid->setObjectName(QStringLiteral("cxgrd") + name);
    auto* view = new grid::BandedTableView(sectionGrid);
    view->setObjectName(QStringLiteral("cxgrdTableView") + name);
    view->optionsView()->setIndicator(true);
    view->optionsView()->setBandHeaders(true);
    view->optionsView()->setGroupByBox(false);
    view->optionsSelection()->setCellSelect(false);
    sectionGrid->setView(view);
    sectionGrids.append(sectionGrid);
    sectionViews.append(view);
    return sectionGrid;
}

void TCommissionTraceForm::createBottomBar(QWidget* client)
{
    const framework::Bar bar = framework::MakeBar(QStringLiteral("pnlBottom"), client);
    pnlBottom = bar.panel;
    bar.row->addStretch(1);
    const framework::PrintButtons buttons = framework::AddPrintAndExport(bar);
    btn_Print = buttons.print;
    btn_Excel = buttons.excel;
    btnClose = framework::MakeButton(QStringLiteral("关闭"), QStringLiteral("btnClose"), pnlBottom);
    bar.row->addWidget(btnClose);
}

void TCommissionTraceForm::createSheet(QWidget* client)
{
    cxgrdTraceSheet = createSectionGrid(client, QStringLiteral("TraceSheet"));
    // The sheet borrows createSectionGrid but is not a section, so its view and grid leave the
    // lists at once. Only the list entries go; the widgets stay owned by their parents.
    cxgrdTableViewTraceSheet = sectionViews.takeLast();
    sectionGrids.removeLast();
    // The sheet is never added to the layout and stays hidden; it exists to be printed and
    // exported.
    cxgrdTraceSheet->hide();
    mtblTraceSheet = new db::DataSet(this);
    mtblTraceSheet->setObjectName(QStringLiteral("mtblTraceSheet"));
    // Unlike the section views, this one shows a data set owned by the form, which FormShow fills
    // from the trace.
    cxgrdTableViewTraceSheet->setDataSet(mtblTraceSheet);
    reports::BuildTraceColumns(cxgrdTableViewTraceSheet, reports::TraceSheetLayout());
    const framework::PrinterParts printer = framework::CreateReportPrinter(
        this, cxgrdTraceSheet, QStringLiteral("print_Trace"), QStringLiteral("print_TraceLink1"));
    print_Trace = printer.printer;
    print_TraceLink1 = printer.link;
}

void TCommissionTraceForm::connectHandlers()
{
    const QList<reports::TraceSectionLayout>& sections = reports::TraceSectionLayouts();
    for (int index = 0; index < sections.size(); ++index) {
        // Bound once, before a trace has been opened. The view keeps its data set by address, and
        // FormShow later opens the trace behind it.
        sectionViews.at(index)->setDataSet(&m_trace->section(sections.at(index).section));
        reports::BuildTraceColumns(sectionViews.at(index), sections.at(index));
    }
    connect(btn_Print, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_PrintClick(); }));
    connect(btn_Excel, &QPushButton::clicked, this,
            framework::Guarded([this](bool) { btn_ExcelClick(); }));
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
}

// --- showing ----------------------------------------------------------------------------

void TCommissionTraceForm::FormShow()
{
    TBaseForm::FormShow();
    framework::SqlWaitCursor wait;
    // The labels and the sheet are filled only after a successful Open, because both read their
    // values from the trace.
    if (!m_trace->Open(FOpenBarCheckoutID)) {
        // The close is queued so that it runs after the show has finished, not in the middle of
        // it. With the form as context, the call is dropped if the form is destroyed first.
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    ShowCheckout();
    reports::FillTraceSheet(*m_trace, *mtblTraceSheet);
}

void TCommissionTraceForm::ShowCheckout()
{
    for (QLabel* label : m_checkoutLabels) {
        // "lblRoomName" gives the field "RoomName".
        const QString field = label->objectName().mid(3);
        label->setText(shownText(field, m_trace->CheckoutValue(field)));
    }
    ShowCheck(lblDeductionCheck, m_trace->DeductionCheck());
    ShowCheck(lblPerformanceCheck, m_trace->PerformanceCheck());
    ShowCheck(lblRateCheck, m_trace->RateCheck());
    const QString settingsError = m_trace->SettingsError();
    // The text is set in both cases, so an error from an earlier showing does not remain.
    lblSettingsError->setText(settingsError.isEmpty()
                                  ? QString()
                                  : QStringLiteral("现有提成设置无法计算：") + settingsError);
}

// A figure that adds up gets its note in the panel's colour; one that does not, in red.
void TCommissionTraceForm::ShowCheck(QLabel* note, const reports::FigureCheck& check)
{
    note->setText(check.text);
    // The empty style sheet also takes away the red that an earlier check may have left.
    note->setStyleSheet(check.agrees ? QString() : redNote);
}

// --- print and export -------------------------------------------------------------------

QString TCommissionTraceForm::SheetTitle() const
{
    // The voucher number follows the fixed title after a space, so each printout or export names
    // its checkout.
    return sheetTitle + QStringLiteral(" ") +
           m_trace->CheckoutValue(u"OpenBarCheckoutVoucher").toString();
}

void TCommissionTraceForm::btn_PrintClick()
{
    // The manager and the business day go along as separate lines; the day passes through
    // shownText and reads as it does in the window.
    m_sheet->Print(SheetTitle(),
                   QStringLiteral("销售经理:") + m_trace->CheckoutValue(u"StaffName").toString(),
                   QStringLiteral("营业日:") +
                       shownText(QStringLiteral("BusinessDate"),
                                 m_trace->CheckoutValue(u"BusinessDate")));
}

void TCommissionTraceForm::btn_ExcelClick()
{
    m_sheet->Export(SheetTitle(), QString());
}
