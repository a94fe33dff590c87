/*
 * Shows, prints and exports commission statements for one or several managers. FRequest has to be
 * set before the form is shown or ReadStatements is called; a single read fills m_statements,
 * which then feeds the page view, the printout and both export formats. m_page is shared by the
 * view, the printing and the PDF files, so a layout changed in the preview carries over to them.
 * The free functions at the end build requests from a report's selection or a number of days, and
 * can write a PDF through a form that is never shown.
 */
#include "reports/UnitCommissionStatementForm.h"

#include "framework/EventGuard.h"
#include "framework/Failures.h"
#include "framework/ModuleDialog.h"
#include "framework/ReportFormParts.h"
#include "framework/ReportPiece.h"
#include "framework/SqlWaitCursor.h"
#include "framework/UnitPub.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/StoredProc.h"
#include "platform/grid/BandedTableView.h"
#include "platform/print/PrintPreview.h"
#include "platform/widgets/LongTask.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiPanel.h"
#include "reports/StatementPageView.h"
#include "reports/StatementRenderer.h"
#include "reports/StatementStore.h"
#include "reports/StatementTexts.h"
#include "reports/StatementWorkbook.h"
#include "shell/UnitSysParameter.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPrinter>
#include <QVBoxLayout>

TCommissionStatementForm* CommissionStatementForm = nullptr;

namespace {

const ExportFileKind pdfFile{QStringLiteral("导出PDF"), QStringLiteral("PDF 文件 (*.pdf)"),
                             QStringLiteral("pdf"), QStringLiteral("dlgExportPdf")};
const ExportFileKind excelFile{QStringLiteral("导出Excel"),
                               QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"),
                               QStringLiteral("dlgExportExcel")};

// Built anew for each renderer or PDF, so the print time is asked for when the output is made and
// not when the window was opened.
reports::StatementFooters footersNow()
{
    return {framework::PrintedByFooter(), framework::PrintTimeFooter()};
}

// Gives the two dates joined by an underscore, for example 2024-05-01_2024-05-31, for use in file
// names.
QString periodName(const reports::StatementRequest& request)
{
    return request.begin.toString(QStringLiteral("yyyy-MM-dd")) + u'_' +
           request.end.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

TCommissionStatementForm::TCommissionStatementForm(QWidget* AOwner)
    : TBaseForm(AOwner), m_page(reports::StatementPageSetup())
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(formCaption));
    // A page's lines stay readable on a 1024x768 screen.
    resize(1000, 720);
    setMinimumSize(760, 540);
    // The order matters: the store takes sp_Statement, which createComponents makes, and
    // connectHandlers needs the combo box and buttons to exist.
    createComponents();
    m_store = new reports::StatementStore(sp_Statement, this);
    connectHandlers();
    FinishCreate();
}

TCommissionStatementForm::~TCommissionStatementForm()
{
    // Called from this destructor while the members of this class still exist; by the time the
    // base destructor runs they are gone.
    BeginDestroy();
}

// --- components -------------------------------------------------------------------------

void TCommissionStatementForm::createComponents()
{
    QWidget* client = suiForm1->clientArea();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Each bar function assigns its panel member, so it has to run before that panel is added to
    // the layout. The view gets the only stretch factor and takes the height the bars leave.
    createTopBar(client);
    layout->addWidget(pnlTop);
    pvStatement = new reports::StatementPageView(client);
    pvStatement->setObjectName(QStringLiteral("pvStatement"));
    layout->addWidget(pvStatement, 1);
    createBottomBar(client);
    layout->addWidget(pnlBottom);
    sp_Statement = new db::StoredProc(this);
    sp_Statement->setObjectName(QStringLiteral("sp_Statement"));
}

void TCommissionStatementForm::createTopBar(QWidget* client)
{
    const framework::Bar bar = framework::MakeBar(QStringLiteral("pnlTop"), client);
    pnlTop = bar.panel;
    lblManager =
        framework::MakeLabel(QStringLiteral("销售经理："), QStringLiteral("lblManager"), pnlTop);
    cbbManager = framework::MakeCodeList(QStringLiteral("cbbManager"), 160, pnlTop);
    lblPeriod = new QLabel(pnlTop);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    framework::FillTopBar(bar.row, {lblManager, cbbManager}, {lblPeriod});
}

void TCommissionStatementForm::createBottomBar(QWidget* client)
{
    const framework::Bar bar = framework::MakeBar(QStringLiteral("pnlBottom"), client);
    pnlBottom = bar.panel;
    bar.row->addStretch(1);
    btn_Print = framework::MakeButton(QStringLiteral("打印"), QStringLiteral("btn_Print"), pnlBottom);
    btnPdf = framework::MakeButton(QStringLiteral("导出PDF"), QStringLiteral("btnPdf"), pnlBottom);
    btn_Excel =
        framework::MakeButton(QStringLiteral("导出Excel"), QStringLiteral("btn_Excel"), pnlBottom);
    btnClose = framework::MakeButton(QStringLiteral("关闭"), QStringLiteral("btnClose"), pnlBottom);
    for (TsuiButton* button : {btn_Print, btnPdf, btn_Excel, btnClose})
        bar.row->addWidget(button);
}

void TCommissionStatementForm::connectHandlers()
{
    // The combo box is connected once, here, so it also reports changes made while ShowStatements
    // refills it.
    connect(cbbManager, &TComboBoxCode::change, this,
            framework::Guarded([this] { cbbManagerChange(); }));
    framework::OnClick(btn_Print, this, [this] { btn_PrintClick(); });
    framework::OnClick(btnPdf, this, [this] { btnPdfClick(); });
    framework::OnClick(btn_Excel, this, [this] { btn_ExcelClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
}

// --- reading and showing ----------------------------------------------------------------

bool TCommissionStatementForm::ReadStatements()
{
    framework::SqlWaitCursor wait;
    db::ProcedureOutcome outcome;
    // The list is replaced before the outcome is looked at, so callers must stop on false and not
    // go on with m_statements.
    m_statements = m_store->Read(FRequest, HostText(HostContext->MachineIp), HostContext->AppTag,
                                 outcome);
    if (!outcome.failed())
        return true;
    framework::ShowRefusal(outcome.refusal());
    return false;
}

void TCommissionStatementForm::FormShow()
{
    TBaseForm::FormShow();
    if (!ReadStatements()) {
        // The form is still being shown at this point, so the close is queued and runs from the
        // event loop after FormShow has returned. Without the return below, the window would go on
        // to fill itself from a refused read.
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    ShowStatements();
}

void TCommissionStatementForm::ShowStatements()
{
    // The form owns the renderer and the view only gets a plain pointer, so a new renderer must be
    // handed over whenever m_renderer is replaced. This comes before the combo box is refilled, so
    // that a change signal from the refill meets the new statements.
    m_renderer = MakeRenderer();
    pvStatement->setRenderer(m_renderer.get());
    cbbManager->clear();
    // Entries are added in the order of m_statements, which lets cbbManagerChange use the index of
    // the combo box as the index of the statement.
    for (const reports::CommissionStatement& statement : m_statements)
        cbbManager->addCode(QString::number(statement.staffId),
                            reports::StatementManagerText(statement));
    cbbManager->setCurrentIndex(0);
    cbbManager->setEnabled(m_statements.size() > 1);
    // The period is taken from the first statement, since all come from one request. An empty list
    // has no first element, so its period is left blank and the count reads 0.
    lblPeriod->setText(QStringLiteral("对账期间：%1    共%2位销售经理")
                           .arg(m_statements.isEmpty()
                                    ? QString()
                                    : reports::StatementPeriodText(m_statements.first()))
                           .arg(m_statements.size()));
}

std::unique_ptr<reports::StatementRenderer> TCommissionStatementForm::MakeRenderer() const
{
    return std::make_unique<reports::StatementRenderer>(m_statements, m_page, footersNow());
}

void TCommissionStatementForm::cbbManagerChange()
{
    // With nothing selected the index is -1, which becomes 0, the first statement.
    pvStatement->showStatement(std::max(0, cbbManager->currentIndex()));
}

// --- print and export -------------------------------------------------------------------

void TCommissionStatementForm::btn_PrintClick()
{
    // The printout has a renderer of its own, so paginating for the printer leaves the pages of
    // the view on screen alone.
    const std::unique_ptr<reports::StatementRenderer> printout = MakeRenderer();
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(m_page.pageLayout());
    // The callback holds the local printout by reference, and the printer's layout is read back
    // right after this call. Both rely on the preview being finished when the call returns.
    print::showPrintPreview(
        printer,
        [this, &printout](QPrinter& target) {
            return print::paintWithProgress(this, target, [&](const print::PageProgress& progress) {
                return printout->render(target, progress);
            });
        },
        this);
    // A page setup changed in the preview holds for the window and the files too.
    m_page.takePageLayout(printer.pageLayout());
    // Page breaks depend on the layout, so the renderer is paginated again first and the view told
    // afterwards; the other way round it would pick up the old pages.
    m_renderer->paginate(m_page.pageLayout());
    pvStatement->pagesChanged();
}

// Writes without a progress callback, for the caller that has no window. The button's export
// passes one.
void TCommissionStatementForm::WritePdf(const QString& fileName) const
{
    reports::WriteStatementsPdf(m_statements, fileName, m_page, footersNow());
}

void TCommissionStatementForm::btnPdfClick()
{
    // The PDF writer also needs the page setup and footers, which the FileWriter signature has no
    // room for, so a lambda adds them. The workbook writer fits the signature and is passed
    // directly.
    ExportStatements(pdfFile.caption, pdfFile.filter, pdfFile.suffix,
                     [this](const QList<reports::CommissionStatement>& statements,
                            const QString& file, const print::PageProgress& progress) {
                         reports::WriteStatementsPdf(statements, file, m_page, footersNow(),
                                                     progress);
                     });
}

void TCommissionStatementForm::btn_ExcelClick()
{
    ExportStatements(excelFile.caption, excelFile.filter, excelFile.suffix,
                     &reports::WriteStatementsXlsx);
}

// Settles the number of files first, then the target, and only then starts the task, so leaving
// any of the dialogs writes nothing. A single statement skips the question and goes to one file.
void TCommissionStatementForm::ExportStatements(const QString& caption, const QString& filter,
                                                const QString& suffix, const FileWriter& write)
{
    if (m_statements.isEmpty())
        return;
    bool perManager = false;
    if (m_statements.size() > 1) {
        const int answer = ShowMessageDialog(
            QStringLiteral("共%1位销售经理的对账单：选“是”每位销售经理一个文件，"
                           "选“否”全部导出到一个文件。")
                .arg(m_statements.size()),
            QString(), 3, 0, false);
        // Answer 6 means a file per manager and 7 means one file for all; every other answer, such
        // as closing the dialog, abandons the export.
        if (answer != 6 && answer != 7)
            return;
        perManager = answer == 6;
    }
    const QString title = reports::StatementTitle() + u'_' + periodName(FRequest);
    try {
        if (!perManager) {
            // A file with several managers is named by title and period only; a single statement
            // adds the manager's name.
            const QString file = AskExportFileName(
                this, m_statements.size() > 1 ? title : title + u'_' + m_statements.first().staffName,
                {caption, filter, suffix, QStringLiteral("dlgExportStatement")});
            if (file.isEmpty())
                return;
            widgets::LongTask task(this, caption, QStringLiteral("正在导出，请稍候…"),
                                   widgets::LongTask::Stop::NotCancelable);
            // Here the writer reports its own progress, and the task passes its answer back to it.
            write(m_statements, file, [&task](int done, int total) { return task.advance(done, total); });
            ShowExportedFile(file);
            return;
        }
        const QString folder = AskExportFolder(this, caption);
        if (folder.isEmpty())
            return;
        // The task counts managers instead of pages. With three managers it is told 0, 1 and 2 of
        // 3, each before the file is written, and the writer gets an empty progress callback.
        widgets::LongTask task(this, caption, QStringLiteral("正在导出，请稍候…"),
                               widgets::LongTask::Stop::NotCancelable);
        for (int index = 0; index < int(m_statements.size()); ++index) {
            const reports::CommissionStatement& statement = m_statements.at(index);
            task.advance(index, int(m_statements.size()));
            // The staff number in the name keeps two managers of the same name from writing to the
            // same file. No dialog asks for these names, so ExportFileName builds them from the
            // title and suffix.
            write({statement},
                  QDir(folder).filePath(ExportFileName(title + u'_' + statement.staffName + u'_' +
                                                           QString::number(statement.staffId),
                                                       suffix)),
                  {});
        }
        ShowExportedFile(folder);
    } catch (const std::runtime_error& error) {
        // A failed write ends up here from either branch. In the folder branch it also ends the
        // loop, so the remaining managers get no file and the folder is not announced as exported.
        framework::ShowFailure(error, 0);
    }
}

// --- opening ----------------------------------------------------------------------------

void ShowCommissionStatements(const reports::StatementRequest& request)
{
    // The request is copied into the form by the callback, because FormShow reads FRequest as soon
    // as the window appears.
    framework::OpenModuleDialog<TCommissionStatementForm>(
        CommissionStatementForm,
        [&request](TCommissionStatementForm& form) { form.FRequest = request; });
}

QList<int> SelectedManagers(const grid::BandedTableView& view, const db::DataSet& rows)
{
    QList<int> managers;
    // Leaves before requireField, so a report that has not been queried gives an empty list.
    if (!rows.isOpen() || rows.isEmpty())
        return managers;
    QList<int> records = view.selectedRecords();
    // The focused row stands in only when nothing is selected, and a current row below 0 means
    // there is none.
    if (records.isEmpty() && rows.currentRow() >= 0)
        records.append(rows.currentRow());
    const int staff = rows.requireField(u"StaffID");
    for (const int record : records) {
        const int id = rows.value(record, staff).toInt();
        // A manager can have several rows in a report. Rows with staff 7, 3 and 7 give 7 and 3, so
        // each statement is requested once.
        if (!managers.contains(id))
            managers.append(id);
    }
    return managers;
}

void ShowStatementsOfSelection(const grid::BandedTableView& view, const db::StoredProc& rows)
{
    const QList<int> managers = SelectedManagers(view, rows);
    if (managers.isEmpty()) {
        ShowMessageDialog(QStringLiteral("请先查询并选择要对账的销售经理！"), QString(), 1, 0, false);
        return;
    }
    // The inputs are date-times, and the request takes only their date part.
    ShowCommissionStatements({rows.parameterValue(u"@BeginDateTime").toDateTime().date(),
                              rows.parameterValue(u"@EndDateTime").toDateTime().date(), managers});
}

reports::StatementRequest LatestDaysRequest(int staffId, int days)
{
    // The current business day is left out, so the period ends the day before it. On business day
    // 10 June with 7 days, the last day is 9 June and the first is 9 - 6, 3 June. A count of 0 or
    // less is treated as 1, which makes both ends the same day.
    const QDate last = FromHostDateTime(GetBusinessDate(HostContext)).date().addDays(-1);
    return {last.addDays(1 - std::max(1, days)), last, {staffId}};
}

bool WriteCommissionStatementPdf(const reports::StatementRequest& request,
                                 const QString& fileName)
{
    // The form is built only for its store, page setup and footers. As it is not shown, FormShow
    // does not run, and the read has to be called here after FRequest is set.
    TCommissionStatementForm form;
    form.FRequest = request;
    if (!form.ReadStatements())
        return false;
    // There is no catch here, unlike in ExportStatements, so an exception from the writer reaches
    // the caller; true means the write returned normally.
    form.WritePdf(fileName);
    return true;
}
