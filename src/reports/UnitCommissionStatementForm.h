#pragma once

// The commission statements of the sales managers selected in a report, for the report's
// business days: one statement per manager, read from the venue database in one call and
// shown as they print (the manager picked at the top when there are several), printed
// through the print preview, and exported as PDF and as an Excel workbook, either one file
// for all of them or one file per manager.

#include "framework/UnitBaseForm.h"
#include "platform/print/PageSetup.h"
#include "platform/print/PrintPreview.h"
#include "reports/CommissionStatement.h"

#include <functional>
#include <memory>

class QLabel;
class TComboBoxCode;
class TsuiButton;
class TsuiPanel;

namespace db {
class DataSet;
class StoredProc;
} // namespace db
namespace grid {
class BandedTableView;
} // namespace grid
namespace reports {
class StatementPageView;
class StatementRenderer;
class StatementStore;
} // namespace reports

class TCommissionStatementForm : public TBaseForm
{
    Q_OBJECT

public:
    static constexpr const char* formName = "CommissionStatementForm";
    static constexpr const char* formCaption = "销售经理提成对账单";

    explicit TCommissionStatementForm(QWidget* AOwner = nullptr);
    ~TCommissionStatementForm() override;

    // The managers and business days of the statements, set before the form is shown.
    reports::StatementRequest FRequest;

    // Components, in creation order.
    TsuiPanel* pnlTop = nullptr;
    QLabel* lblManager = nullptr;
    TComboBoxCode* cbbManager = nullptr;
    QLabel* lblPeriod = nullptr;
    reports::StatementPageView* pvStatement = nullptr;
    TsuiPanel* pnlBottom = nullptr;
    TsuiButton* btn_Print = nullptr;
    TsuiButton* btnPdf = nullptr;
    TsuiButton* btn_Excel = nullptr;
    TsuiButton* btnClose = nullptr;
    db::StoredProc* sp_Statement = nullptr;

    // Reads the statements of FRequest; false when the database refused them (the
    // refusal is shown).
    bool ReadStatements();
    // All statements read, in one PDF file.
    void WritePdf(const QString& fileName) const;

protected:
    void FormShow() override;

private:
    void createComponents();
    void createTopBar(QWidget* client);
    void createBottomBar(QWidget* client);
    void connectHandlers();

    void ShowStatements();
    void cbbManagerChange();
    void btn_PrintClick();
    void btnPdfClick();
    void btn_ExcelClick();
    // One file for the statements, or one per manager in a folder, as the user chooses;
    // `write` writes statements into a file, telling its progress.
    using FileWriter = std::function<void(const QList<reports::CommissionStatement>&,
                                          const QString&, const print::PageProgress&)>;
    void ExportStatements(const QString& caption, const QString& filter, const QString& suffix,
                          const FileWriter& write);
    std::unique_ptr<reports::StatementRenderer> MakeRenderer() const;

    reports::StatementStore* m_store;
    QList<reports::CommissionStatement> m_statements;
    print::PageSetup m_page;
    std::unique_ptr<reports::StatementRenderer> m_renderer;
};

// The statement window while a report shows it.
extern TCommissionStatementForm* CommissionStatementForm;

// The statement window of the request, shown modally.
void ShowCommissionStatements(const reports::StatementRequest& request);

// The managers of a report's selected rows (their StaffID), each once, in the order they
// were selected; the focused row's manager when none is selected; none without rows.
QList<int> SelectedManagers(const grid::BandedTableView& view, const db::DataSet& rows);

// The statements of a report's selected managers for the business days its rows were
// queried for (the report procedure's own inputs of its last data call, whatever the
// pickers show since), or the message that asks for a query and a selection without one.
void ShowStatementsOfSelection(const grid::BandedTableView& view, const db::StoredProc& rows);

// The last `days` business days up to the day before the business day, as the reports
// preset their period.
reports::StatementRequest LatestDaysRequest(int staffId, int days);

// Reads the statements of the request and writes them into a PDF file without showing a
// window; false when the database refused them (the refusal is shown).
bool WriteCommissionStatementPdf(const reports::StatementRequest& request,
                                 const QString& fileName);
