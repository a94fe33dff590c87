/*
 * Lists the records whose upload failed and sends the selected ones again. Showing the form fills
 * the two lists and queries at once, with the filters passed on by SetReportParameters. A
 * re-upload collects the ids of the selected rows, asks for confirmation, hands them to the
 * UploadFailureStore and queries again so that the list shows the new state. The store works on
 * spReUpLoad, a procedure component separate from the one holding the rows.
 */
#include "reports/UnitUploadFalSelectForm.h"

#include "framework/EventGuard.h"
#include "framework/KeepOnScreen.h"
#include "framework/UnitPub.h"
#include "platform/controls/TComboBoxCode.h"
#include "platform/db/StoredProc.h"
#include "platform/grid/BandedTableView.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiEdit.h"
#include "platform/widgets/TsuiPanel.h"
#include "reports/ReportLists.h"

TUpLoadFalSelectForm* UpLoadFalSelectForm = nullptr;

namespace {

framework::ReportDesign uploadFailureDesign()
{
    return {reports::UploadFailureStore::reportProcedure(),
            {QStringLiteral("cxgrdUploadFalSelect"),
             QStringLiteral("cxgrdbndtblvwUploadFalSelectTableView1"), QStringLiteral("spmnMenu"),
             QStringLiteral("mntmN_ResetColumnInfo")},
            QStringLiteral("sp_UploadFalSelect"),
            QStringLiteral("dsUploadFalSelect"),
            QStringLiteral("dxcmpntprntr_CheckOutCharge"),
            QStringLiteral("dxgrdrprtlnk_CheckOutChargeLink1"),
            QStringLiteral("销售经理提成明细上传失败记录")};
}

} // namespace

TUpLoadFalSelectForm::TUpLoadFalSelectForm(QWidget* AOwner)
    : framework::ReportForm(AOwner, false, uploadFailureDesign())
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(formCaption));
    // The designed client area and position; the records in the form's own font, the
    // bars' controls in the font of the other report forms.
    resize(1430, 529);
    move(4, 123);
    // Taken before setFont, since children created afterwards inherit the form's new font. The
    // loop below gives the two bars the earlier font back, which leaves Tahoma to the grid.
    const QFont controlsFont = font();
    setFont(widgets::makeFont(QStringLiteral("Tahoma"), 11));
    createOwnComponents();
    for (QWidget* bar : {static_cast<QWidget*>(pnlTop), static_cast<QWidget*>(pnlBottom)})
        bar->setFont(controlsFont);
    // Must follow createOwnComponents, which creates spReUpLoad; the store keeps a reference to
    // it. As a child of the form, the component is deleted after the member m_store, so the
    // reference stays valid for the store's whole life.
    m_store = std::make_unique<reports::UploadFailureStore>(*spReUpLoad);
    framework::OnClick(btnReUpload, this, [this] { btnReUploadClick(); });
    FinishCreate();
    // The designed 1430 pixels are wider than many counters' screens.
    framework::SizeOnScreen(*this, size());
}

void TUpLoadFalSelectForm::createOwnComponents()
{
    AddDeptFilter(140);
    AddManagerFilter(120);
    // The label is kept in a member because DescribeQuery uses its text to name the voucher
    // filter.
    lblVoucher = framework::MakeLabel(QStringLiteral("开台单号："), QStringLiteral("lblVoucher"), pnlTop);
    edtOpenBarCheckoutVoucher = new TsuiEdit(pnlTop);
    edtOpenBarCheckoutVoucher->setObjectName(QStringLiteral("edtOpenBarCheckoutVoucher"));
    edtOpenBarCheckoutVoucher->setMinimumWidth(160);
    AddFilter(lblVoucher, edtOpenBarCheckoutVoucher);
    AddQueryButtons();
    btnReUpload = AddTopButton(QStringLiteral("重传"), QStringLiteral("btnReUpload"));

    CreateGrid();
    cxgrdUploadFalSelect = ReportGrid();
    cxgrdbndtblvwUploadFalSelectTableView1 = ReportView();
    spmnMenu = ReportMenu();
    mntmN_ResetColumnInfo = ResetColumnsItem();
    AddPrintButtons();

    FinishReport();
    sp_UploadFalSelect = ReportData();
    dsUploadFalSelect = ReportSource();
    dxcmpntprntr_CheckOutCharge = ReportPrinter();
    dxgrdrprtlnk_CheckOutChargeLink1 = ReportPrinterLink();
    // A component of its own lets the re-upload run without closing the rows open in
    // sp_UploadFalSelect.
    spReUpLoad = new db::StoredProc(this);
    spReUpLoad->setObjectName(QStringLiteral("spReUpLoad"));
}

// --- life cycle -------------------------------------------------------------------------

void TUpLoadFalSelectForm::FormShow()
{
    TBaseForm::FormShow();
    // Both lists are filled before the first query because SetReportParameters reads their
    // selected codes. If the view style cannot be applied, no query follows.
    cbbDept->ExceSQL(reports::deptListSql(), true);
    cbbManager->ExceSQL(reports::managerListSql(), true);
    if (ApplyViewStyleOrClose())
        btn_QueryClick();
}

void TUpLoadFalSelectForm::SetReportParameters(db::StoredProc& proc, int) const
{
    // The second arguments are the codes sent when nothing is selected: 0 for the department but
    // -1 for the manager.
    proc.setParameter(u"@DeptID", framework::SelectedCode(cbbDept, 0));
    proc.setParameter(u"@StaffID", framework::SelectedCode(cbbManager, -1));
    proc.setParameter(u"@OpenBarCheckoutVoucher", edtOpenBarCheckoutVoucher->text());
}

void TUpLoadFalSelectForm::AfterLayout()
{
    // btnReUploadClick depends on this to take several records in one go.
    cxgrdbndtblvwUploadFalSelectTableView1->optionsSelection()->setMultiSelect(true);
}

framework::QueryDescription TUpLoadFalSelectForm::DescribeQuery() const
{
    framework::QueryDescription query = ReportForm::DescribeQuery();
    // A box holding just spaces counts as no voucher here and adds no line to the description.
    const QString voucher = edtOpenBarCheckoutVoucher->text().trimmed();
    if (!voucher.isEmpty())
        query.filters << framework::FilterText(lblVoucher, voucher);
    return query;
}

// --- actions ----------------------------------------------------------------------------

void TUpLoadFalSelectForm::btn_ResetClick()
{
    // The base knows nothing of the voucher box, so it is cleared here, and before the query,
    // which would otherwise still filter by the old voucher.
    ReportForm::btn_ResetClick();
    edtOpenBarCheckoutVoucher->clear();
    btn_QueryClick();
}

// Nothing selected is said at once: there is nothing to confirm.
void TUpLoadFalSelectForm::btnReUploadClick()
{
    // Without open rows there is no field to look up, so the click ends silently before
    // SelectedCheckoutIds runs.
    if (!sp_UploadFalSelect->isOpen() || sp_UploadFalSelect->isEmpty())
        return;
    const QStringList ids = SelectedCheckoutIds();
    if (ids.isEmpty()) {
        ShowMessageDialog(QStringLiteral("请选择要重新上传的记录"), QString(), 1, 0, false);
        return;
    }
    // Any answer other than 6 leaves the records as they are.
    if (ShowMessageDialog(QStringLiteral("确认要将选中的记录重新上传吗"), QString(), 2, 0, false) !=
        6)
        return;
    // A refusal leaves this method as an exception, so the query below is then skipped and the
    // rows and selection stay as they were.
    m_store->reUpload(ids);
    btn_QueryClick();
}

QStringList TUpLoadFalSelectForm::SelectedCheckoutIds()
{
    // The view's record numbers are used directly as row numbers of the data set, so the two must
    // agree. With records 4, 1 and 7 selected, the ids are those of rows 4, 1 and 7 in that order,
    // and row 7 gets the focus. With none selected the list is empty and the focus does not move.
    const QList<int> records = cxgrdbndtblvwUploadFalSelectTableView1->selectedRecords();
    const int idField = sp_UploadFalSelect->requireField(u"OpenBarCheckoutID");
    QStringList ids;
    for (const int record : records)
        ids.append(sp_UploadFalSelect->value(record, idField).toString());
    if (!records.isEmpty())
        FocusRecord(records.last());
    return ids;
}
