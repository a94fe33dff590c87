#pragma once

// The trace of one commission row, opened from the detail report: the checkout and its
// commission at the top as computed (and, approved, paid), with a red note beside a figure
// that today's settings no longer give, today's amount and the change that explains it;
// below, one grid per part of the trace (goods lines with the deducted ones marked,
// calculation items, performance items, corrections, approval and upload), each as
// computed, with today's beside it where it differs. A cell too narrow for its text (a
// formula) shows it whole in a tooltip. The whole trace prints and exports as one list. It
// reads the trace in one call of the venue database and changes nothing.

#include "framework/ComponentClasses.h"
#include "framework/ReportPiece.h"
#include "framework/UnitBaseForm.h"
#include "reports/CommissionTrace.h"

#include <QList>
#include <QString>
#include <memory>

class TCommissionTraceForm : public TBaseForm
{
    Q_OBJECT

public:

    explicit TCommissionTraceForm(QWidget* AOwner = nullptr);

    // The checkout whose commission is traced, set before the form is shown.
    QString FOpenBarCheckoutID;

    // Components, in creation order.
    TsuiPanel* pnlCheckout = nullptr;
    QLabel* lblDeductionCheck = nullptr;
    QLabel* lblPerformanceCheck = nullptr;
    QLabel* lblRateCheck = nullptr;
    QLabel* lblSettingsError = nullptr;
    // One grid and view per part of the trace, in the order of TraceSectionLayouts().
    QList<TcxGrid*> sectionGrids;
    QList<grid::BandedTableView*> sectionViews;
    TsuiPanel* pnlBottom = nullptr;
    TsuiButton* btn_Print = nullptr;
    TsuiButton* btn_Excel = nullptr;
    TsuiButton* btnClose = nullptr;

    reports::CommissionTrace* Trace() const { return m_trace; }
    // The label that shows a field of the checkout ("lbl" + field), or null.
    QLabel* CheckoutLabel(const QString& field) const;

protected:
    void FormShow() override;

private:
    void createComponents();
    void createCheckoutPanel(QWidget* client);
    void addCheckoutField(QGridLayout* layout, int row, int column, const QString& caption,
                          const QString& field);
    QLabel* addCheckNote(QGridLayout* layout, int row, const QString& name);
    TcxGrid* createSectionGrid(QWidget* parent, const QString& name);
    void createBottomBar(QWidget* client);
    void createSheet(QWidget* client);
    void connectHandlers();

    void ShowCheckout();
    void ShowCheck(QLabel* note, const reports::FigureCheck& check);
    void btn_PrintClick();
    void btn_ExcelClick();
    QString SheetTitle() const;

    // The whole trace as one list, printed and exported; not shown.
    TcxGrid* cxgrdTraceSheet = nullptr;
    grid::BandedTableView* cxgrdTableViewTraceSheet = nullptr;
    db::DataSet* mtblTraceSheet = nullptr;
    print::ComponentPrinter* print_Trace = nullptr;
    print::GridReportLink* print_TraceLink1 = nullptr;
    reports::CommissionTrace* m_trace;
    QList<QLabel*> m_checkoutLabels;
    std::unique_ptr<framework::ReportPiece> m_sheet;
};

// The trace window while the detail report shows it.
extern TCommissionTraceForm* CommissionTraceForm;
