#pragma once

// The commission detail records whose upload to the head office failed, with the
// reason and the attempts of each, and the re-upload of the selected ones. Recording
// failures and retrying are the venue database's business; the form lists the records
// and hands their ids over. Opened modally from the detail report, without arguments.

#include "framework/ComponentClasses.h"
#include "framework/ReportForm.h"
#include "reports/UploadFailureStore.h"

#include <memory>

class TUpLoadFalSelectForm : public framework::ReportForm
{
    Q_OBJECT

public:
    static constexpr const char* formName = "UpLoadFalSelectForm";
    static constexpr const char* formCaption = "上传失败记录查询";

    explicit TUpLoadFalSelectForm(QWidget* AOwner = nullptr);

    // Components of the form's own, in creation order (the report base has the bars,
    // the department and manager lists and the common buttons).
    QLabel* lblVoucher = nullptr;
    TsuiEdit* edtOpenBarCheckoutVoucher = nullptr;
    TsuiButton* btnReUpload = nullptr;
    TcxGrid* cxgrdUploadFalSelect = nullptr;
    grid::BandedTableView* cxgrdbndtblvwUploadFalSelectTableView1 = nullptr;
    TsuiPopupMenu* spmnMenu = nullptr;
    QAction* mntmN_ResetColumnInfo = nullptr;
    db::StoredProc* sp_UploadFalSelect = nullptr;
    widgets::DataSource* dsUploadFalSelect = nullptr;
    print::ComponentPrinter* dxcmpntprntr_CheckOutCharge = nullptr;
    print::GridReportLink* dxgrdrprtlnk_CheckOutChargeLink1 = nullptr;
    db::StoredProc* spReUpLoad = nullptr;

protected:
    void FormShow() override;
    // The layout call sends department 0, all managers and no voucher, as the lists are
    // not filled yet.
    void SetReportParameters(db::StoredProc& proc, int resultType) const override;
    // Several rows may be selected.
    void AfterLayout() override;
    // The voucher after the base's filters, when one was typed.
    framework::QueryDescription DescribeQuery() const override;
    void btn_ResetClick() override;

private:
    void createOwnComponents();
    void btnReUploadClick();
    // The OpenBarCheckoutID of every selected row in selection order; the last one is
    // left the focused row.
    QStringList SelectedCheckoutIds();

    std::unique_ptr<reports::UploadFailureStore> m_store;
};

// The upload-failure dialog while the detail report shows it.
extern TUpLoadFalSelectForm* UpLoadFalSelectForm;
