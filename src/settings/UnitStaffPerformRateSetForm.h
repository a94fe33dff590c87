#pragma once

// The sales managers' commission rates: the managers without a rate of a department
// and every department below it, the managers with one, and giving, changing and
// deleting rates. Every change is stored at once by the rate procedure (RateStore) and
// both lists are read again.

#include "framework/ComponentClasses.h"
#include "framework/UnitBaseForm.h"
#include "settings/RateStore.h"

#include <QString>
#include <memory>
#include <optional>

class TStaffPerformRateSetForm : public TBaseForm
{
    Q_OBJECT

public:
    static constexpr const char* formName = "StaffPerformRateSetForm";
    static constexpr const char* formCaption = "销售经理提成比例设置";

    // The action codes of the rate procedure (@SetSign).
    enum SetSign {
        ssAdd = settings::raGive,
        ssChange = settings::raChange,
        ssDelete = settings::raDelete,
        ssDeleteAll = settings::raDeleteAll
    };

    explicit TStaffPerformRateSetForm(QWidget* AOwner = nullptr);

    // Components, in creation order.
    TsuiGroupBox* sgrpbxleft = nullptr;
    TDBGridEh* dbgrdhDept = nullptr;
    TDBGridEh* dbgrdhSellManager = nullptr;
    QLabel* lblSearchSellmanager = nullptr;
    TDictionaryExEdit* edtSearchSellmanager = nullptr;
    TsuiArrowButton* btnAdd = nullptr;
    TsuiArrowButton* btnAddAll = nullptr;
    TsuiArrowButton* btnDel = nullptr;
    TsuiArrowButton* btnDelAll = nullptr;
    TsuiGroupBox* sgrpbxRateList = nullptr;
    TDBGridEh* dbgrdhCommisionWine = nullptr;
    db::Query* qryDept = nullptr;
    TDataSetDriverEh* dtstdrvrhDept = nullptr;
    TMemTableEh* mtblhDept = nullptr;
    widgets::DataSource* dsDept = nullptr;
    db::Query* qrySellManagerSelect = nullptr;
    widgets::DataSource* dsSellManagerSelect = nullptr;
    db::Query* qrySelect = nullptr;
    widgets::DataSource* dsSelect = nullptr;
    db::StoredProc* spSetStaffCommissionRate = nullptr;
    widgets::ImageList* imglstLV = nullptr;
    widgets::ImageList* imglstEdit = nullptr;

    int FDeptID = 0;
    int iSetSign = 0;

    // Gives every listed manager `rate` in one round trip, with the manager grid frozen;
    // the refusals, one line per manager, are shown in one error box. The lists are
    // left as they were: the caller reads them again.
    void AddRateToListedManagers(double rate);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void createDataComponents();
    void createComponents();
    QWidget* createManagerList();
    QWidget* createRateList();
    void createImages();
    void connectHandlers();
    void resizeToContent();

    // Lists.
    void LoadDepts();
    void RefreshSellManagerList();
    void RefreshRateList();
    void RefreshBothLists();
    void dsDeptDataChange();
    void edtSearchSellmanagerSelected();

    // Actions.
    void btnAddClick();
    void btnAddAllClick();
    void dbgrdhCommisionWineCellClick(int column);
    void btnDelClick();
    void btnDelAllClick();
    // The rate typed on the keypad; none when the user cancelled or typed a negative
    // rate (which has been refused with a message).
    std::optional<double> AskRate(double defaultRate) const;
    // The rate for the managers of the list, when it has any (code 0).
    std::optional<double> AskNewRate();
    bool CanStore(int code) const;
    void ExecStaffCommissionRateSet(int code, double rate);

    // Cells.
    void dbgrdhDeptColumns0GetCellParams(widgets::CellParams& params);
    void dbgrdhCommisionWineColumns2GetCellParams(widgets::CellParams& params);
    void dbgrdhDeptDrawColumnCell(widgets::CellDrawArgs& args);
    int editColumn() const;

    std::unique_ptr<settings::RateStore> m_store;
};

// The dialog while ShowStaffPerformRateSetForm shows it; cleared when it goes.
extern TStaffPerformRateSetForm* StaffPerformRateSetForm;

// Creates the dialog without an owner, shows it modally and frees it when it closes.
// True when it closed with OK, which no control of the dialog gives.
bool ShowStaffPerformRateSetForm();
