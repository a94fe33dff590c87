#pragma once

// The commission detail records whose upload to the head office failed, with the
// reason and the attempts of each, and the re-upload of the selected ones. Recording
// failures and retrying are the venue database's business; the form lists the records
// and hands their ids over. Opened modally from the detail report, without arguments.

#include "framework/ReportPiece.h"
#include "framework/UnitBaseForm.h"

#include <memory>

class QAction;
class QLabel;
class TComboBoxCode;
class TcxGrid;
class TsuiButton;
class TsuiEdit;
class TsuiPanel;
class TsuiPopupMenu;

namespace db {
class StoredProc;
} // namespace db
namespace grid {
class BandedTableView;
} // namespace grid
namespace print {
class ComponentPrinter;
class GridReportLink;
} // namespace print
namespace widgets {
class DataSource;
} // namespace widgets

class TUpLoadFalSelectForm : public TBaseForm
{
    Q_OBJECT

public:
    static constexpr const char* formName = "UpLoadFalSelectForm";
    static constexpr const char* formCaption = "上传失败记录查询";

    explicit TUpLoadFalSelectForm(QWidget* AOwner = nullptr);
    ~TUpLoadFalSelectForm() override;

    // Components, in creation order.
    TsuiPanel* pnlTop = nullptr;
    QLabel* lblDept = nullptr;
    TComboBoxCode* cbbDept = nullptr;
    QLabel* lblManager = nullptr;
    TComboBoxCode* cbbManager = nullptr;
    QLabel* lblVoucher = nullptr;
    TsuiEdit* edtOpenBarCheckoutVoucher = nullptr;
    TsuiButton* btn_Query = nullptr;
    TsuiButton* btn_Reset = nullptr;
    TsuiButton* btnReUpload = nullptr;
    TcxGrid* cxgrdUploadFalSelect = nullptr;
    grid::BandedTableView* cxgrdbndtblvwUploadFalSelectTableView1 = nullptr;
    TsuiPopupMenu* spmnMenu = nullptr;
    QAction* mntmN_ResetColumnInfo = nullptr;
    TsuiPanel* pnlBottom = nullptr;
    TsuiButton* btn_Print = nullptr;
    TsuiButton* btn_Excel = nullptr;
    db::StoredProc* sp_UploadFalSelect = nullptr;
    widgets::DataSource* dsUploadFalSelect = nullptr;
    db::StoredProc* sp_Temp = nullptr;
    db::StoredProc* sp_ViewStyle = nullptr;
    db::StoredProc* sp_ColumnDef = nullptr;
    db::StoredProc* spReUpLoad = nullptr;
    print::ComponentPrinter* dxcmpntprntr_CheckOutCharge = nullptr;
    print::GridReportLink* dxgrdrprtlnk_CheckOutChargeLink1 = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void createComponents();
    void createTopBar(QWidget* client);
    void createGrid(QWidget* client);
    void createBottomBar(QWidget* client);
    void createDataComponents();
    void connectHandlers();

    void btn_QueryClick();
    void btn_ResetClick();
    void btnReUploadClick();
    void btn_PrintClick();
    void btn_ExcelClick();

    // The form's inputs of the query procedure: the layout call sends department 0,
    // all managers and no voucher, as the lists are not filled yet.
    void SetReportParameters(db::StoredProc& proc) const;
    // The filters as the printout and the workbook name them.
    framework::QueryDescription DescribeQuery() const;
    // The OpenBarCheckoutID of every selected row in selection order, each one made
    // the focused row in turn.
    QStringList SelectedCheckoutIds();

    std::unique_ptr<framework::ReportPiece> m_report;
};

// The upload-failure dialog while the detail report shows it.
extern TUpLoadFalSelectForm* UpLoadFalSelectForm;
