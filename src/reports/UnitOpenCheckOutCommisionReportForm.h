#pragma once

// The commission summary report: commission per sales manager for a range of business
// days and a department. Its grid's bands, columns and footer sums come from the layout
// call of the report procedure; the data call fills the rows. A chart of the rows can be
// shown above the grid, printed with it and saved as a picture.

#include "framework/ComponentClasses.h"
#include "framework/ReportForm.h"

namespace reports {
class CommissionChart;
} // namespace reports

class TOpenCheckOutCommisionReportForm : public framework::ReportForm
{
    Q_OBJECT

public:
    static constexpr const char* formName = "OpenCheckOutCommisionReportForm";
    static constexpr const char* formCaption = "开台业绩报表";

    explicit TOpenCheckOutCommisionReportForm(QWidget* AOwner = nullptr);
    TOpenCheckOutCommisionReportForm(QWidget* AOwner, bool HideTitle);
    ~TOpenCheckOutCommisionReportForm() override;

    // Components of the form's own, in creation order (the report base has the bars,
    // the filters and the common buttons).
    TcxGrid* cxgrdPMCommisionReport = nullptr;
    grid::BandedTableView* cxgrdTableView1 = nullptr;
    TsuiPopupMenu* popMenu = nullptr;
    QAction* N_ResetColumnInfo = nullptr;
    QAction* N_CommissionStatement = nullptr;
    QSplitter* splChart = nullptr;
    reports::CommissionChart* chtCommission = nullptr;
    TsuiButton* btnStatement = nullptr;
    TsuiButton* btnChart = nullptr;
    TsuiButton* btnChartImage = nullptr;
    db::StoredProc* sp_OpenCheckOutCommisionReport = nullptr;
    widgets::DataSource* dsOpenCheckOutCommisionReport = nullptr;
    print::ComponentPrinter* print_CheckOutCharge = nullptr;
    print::GridReportLink* print_CheckOutChargeLink1 = nullptr;

protected:
    void FormShow() override;
    void FormDestroy() override;
    void SetReportParameters(db::StoredProc& proc, int resultType) const override;

    // The range is queried only when its end is not before its begin.
    void btn_QueryClick() override;
    // The chart goes above the table while it is shown.
    void btn_PrintClick() override;

private:
    void createChart();
    void btnChartClick();
    void btnChartImageClick();
    // The statements of the selected managers for the days the rows were queried for.
    void btnStatementClick();
};

// The summary report opened by Fun_OpenBarPerfCommission; cleared when that form goes.
extern TOpenCheckOutCommisionReportForm* OpenCheckOutCommisionReportForm;
