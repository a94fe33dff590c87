#pragma once

// The base of the report forms: a top bar of filters and buttons, the banded grid whose
// columns come from the report procedure's layout call, a bottom bar with "打印表格" and
// "导出Excel", the data sets of the procedure and the component printer. It presets the
// business days, builds the layout at creation, applies the view style at showing (and
// closes the form without one), takes Escape only when the form is not embedded, and
// prints and exports with the report footers.
//
// A report form declares the rest in its constructor, in the order the components are
// made: its filters (AddDateRange, AddDeptFilter, AddManagerFilter, AddFilter), the
// query buttons and its own top buttons, the grid, its bottom buttons and "打印表格" and
// "导出Excel" among them, then FinishReport; and it gives the procedure its parameters.

#include "framework/ComponentClasses.h"
#include "framework/ReportFormParts.h"
#include "framework/ReportPiece.h"
#include "framework/UnitBaseForm.h"

#include <QList>
#include <QString>
#include <memory>

namespace framework {

class SqlWaitCursor;

// What a report form is called by: its procedure, the component names of its grid,
// data call and printer, and the title of its print and export.
struct ReportDesign
{
    QString procedure;
    ReportGridNames grid;
    QString dataProc;
    QString dataSource;
    QString printer;
    QString printerLink;
    QString title;
    // The export's title names the period after the title.
    bool periodInExportTitle = false;
    // The procedure computes the commission of its business days before it reads them:
    // the days are computed first by a call of their own (ComputeReportDays).
    bool computesDays = false;
};

class ReportForm : public TBaseForm
{
    Q_OBJECT

public:
    // Components every report form may have, in creation order; a filter the form does
    // not declare stays null.
    TsuiPanel* pnlTop = nullptr;
    QLabel* lblBusiTime = nullptr;
    widgets::DatePicker* dtp_BeginDate = nullptr;
    QLabel* lblDateTo = nullptr;
    widgets::DatePicker* dtp_EndDate = nullptr;
    QLabel* lblDept = nullptr;
    TComboBoxCode* cbbDept = nullptr;
    QLabel* lblManager = nullptr;
    TComboBoxCode* cbbManager = nullptr;
    TsuiButton* btn_Query = nullptr;
    TsuiButton* btn_Reset = nullptr;
    TsuiPanel* pnlBottom = nullptr;
    TsuiButton* btn_Print = nullptr;
    TsuiButton* btn_Excel = nullptr;
    db::StoredProc* sp_Temp = nullptr;
    db::StoredProc* sp_ViewStyle = nullptr;
    db::StoredProc* sp_ColumnDef = nullptr;

protected:
    ReportForm(QWidget* owner, bool hideTitle, ReportDesign design);

    // --- what the form declares, in this order ----------------------------------------
    // "营业时间：" dtp_BeginDate "—" dtp_EndDate.
    void AddDateRange();
    // "部门：" cbbDept and "销售经理：" cbbManager, drop-down lists.
    void AddDeptFilter(int minimumWidth);
    void AddManagerFilter(int minimumWidth);
    // A filter of the form's own after its label.
    void AddFilter(QLabel* label, QWidget* filter);
    // A drop-down list of the form's own, with its label.
    struct CodeFilter
    {
        QLabel* label = nullptr;
        TComboBoxCode* list = nullptr;
    };
    CodeFilter AddCodeFilter(const QString& caption, const QString& labelName, const QString& name,
                             int minimumWidth);
    // "查询" btn_Query and "重置" btn_Reset, after a gap behind the filters.
    void AddQueryButtons();
    TsuiButton* AddTopButton(const QString& caption, const QString& name);
    // The grid with its banded view and its "恢复列头" menu, named by the design.
    void CreateGrid();
    // What stands between the bars: the grid unless the form puts it into `area`.
    void SetGridArea(QWidget* area);
    TsuiButton* AddBottomButton(const QString& caption, const QString& name);
    // "打印表格" btn_Print and "导出Excel" btn_Excel.
    void AddPrintButtons();
    // The data call and the layout call's data sets, the printer, the layout of the
    // client area and the handlers of the common buttons.
    void FinishReport();

    // --- what the form gives --------------------------------------------------------------
    // The form's inputs of the report procedure for a call of this result type.
    virtual void SetReportParameters(db::StoredProc& proc, int resultType) const = 0;
    // After every layout build whose call and columns both succeeded.
    virtual void AfterLayout() {}
    // What the inputs query, as the printout, the workbook and the pictures name it: the
    // period and the department and manager lists the form declared; a form adds its own
    // filters.
    virtual QueryDescription DescribeQuery() const;

    // --- the report -----------------------------------------------------------------------
    TcxGrid* ReportGrid() const { return m_components.grid; }
    grid::BandedTableView* ReportView() const { return m_components.view; }
    TsuiPopupMenu* ReportMenu() const { return m_menu; }
    QAction* ResetColumnsItem() const { return m_resetItem; }
    db::StoredProc* ReportData() const { return m_components.dataProc; }
    widgets::DataSource* ReportSource() const { return m_dataSource; }
    print::ComponentPrinter* ReportPrinter() const { return m_components.printer; }
    print::GridReportLink* ReportPrinterLink() const { return m_printerLink; }

    // The report procedure of this result type under the SQL-wait cursor (ReportPiece);
    // the data call of a design that computes its days after ComputeReportDays.
    void RunReport(int resultType);
    // Makes the row of a record of the data call the focused row (the data set moves
    // to it).
    void FocusRecord(int record);
    // The description of the rows shown (ReportPiece::ShownQuery).
    QueryDescription ShownQuery() const;
    // A picture of the rows with the title and the shown query written above it.
    QImage CaptionedPicture(const QImage& picture, const QString& title) const;

    void FormCreate() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // The view style of the layout call; without one the form closes itself and the
    // result is false.
    bool ApplyViewStyleOrClose();

    // The common buttons' handlers; a form adds its own conditions to the query and its
    // own filters to the reset.
    virtual void btn_QueryClick();
    virtual void btn_ResetClick();
    void N_ResetColumnInfoClick();
    virtual void btn_PrintClick();
    void btn_ExcelClick();

private:
    bool ComputeDaysFirst(const SqlWaitCursor& wait);
    void ensureBottomBar();

    const ReportDesign m_design;
    TopBar m_topBar;
    Bar m_bottomBar;
    // The grid, its view, the data call, the layout call's data sets and the printer.
    ReportComponents m_components;
    QWidget* m_gridArea = nullptr;
    TsuiPopupMenu* m_menu = nullptr;
    QAction* m_resetItem = nullptr;
    widgets::DataSource* m_dataSource = nullptr;
    print::GridReportLink* m_printerLink = nullptr;
    std::unique_ptr<ReportPiece> m_report;
};

} // namespace framework
