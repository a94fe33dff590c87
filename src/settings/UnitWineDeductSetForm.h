#pragma once

// The commodity deduction settings: the products and categories of the deduction set
// (the commission set with CommisionSign 99) and its deduction formula. Every change
// of the entries is stored at once by the entry procedure (DeductionStore); the formula is checked
// and stored when the dialog closes.

#include "formula/FormulaItemLookup.h"
#include "formula/FormulaTokenList.h"
#include "formula/TInputState.h"
#include "framework/ComponentClasses.h"
#include "framework/UnitBaseForm.h"
#include "settings/DeductionStore.h"

#include <QString>
#include <memory>

class FormulaKeypadPanel;
class FormulaTokenButtons;
class TFormulaTokenEditor;

// The sign of the commodity deduction set.
inline constexpr int DeductSetSign = 99;

class TWineDeductSetForm : public TBaseForm
{
    Q_OBJECT

public:
    static constexpr const char* formName = "WineDeductSetForm";
    static constexpr const char* formCaption = "商品扣减项设置";

    explicit TWineDeductSetForm(QWidget* AOwner = nullptr);
    ~TWineDeductSetForm() override;

    // The set and its sign, given by the opener (OpenWineDeductSetForm); the commission
    // type and value that the entry calls send, set by the opening.
    int FCommisionSetID = -1;
    int FCommisionSign = DeductSetSign;
    int FCommisionType = 0;
    double FCommisionValue = 0;

    // Components, in creation order.
    TsuiGroupBox* sgrpbxleft = nullptr;
    TsuiGroupBox* sgrpbxMaterialList = nullptr;
    TDBGridEh* dbgrdhWineSort = nullptr;
    TsuiButton* btnAddWineSort = nullptr;
    TDBGridEh* dbgrdhMaterialInfo = nullptr;
    QLabel* lblSearchMaterialName = nullptr;
    TDictionaryExEdit* lcbSearchMaterialName = nullptr;
    TsuiArrowButton* btnAdd = nullptr;
    TsuiArrowButton* btnAddAll = nullptr;
    TsuiArrowButton* btnDel = nullptr;
    TsuiArrowButton* btnDelAll = nullptr;
    TsuiGroupBox* sgrpbxCommisionWine = nullptr;
    TDBGridEh* dbgrdhCommisionWine = nullptr;
    QSplitter* splSettings = nullptr;
    TsuiGroupBox* sgrpbxFormula = nullptr;
    TDBGridEh* dbgrdhSysDefineItems = nullptr;
    FormulaKeypadPanel* pnlKeypad = nullptr;
    TsuiGroupBox* sgrpbxFormularItemInfo = nullptr;
    TsuiMemo* mmoUserDefineItemsCn = nullptr;
    db::Query* qryWineSort = nullptr;
    TDataSetDriverEh* dtstdrvrhWineSort = nullptr;
    TMemTableEh* mtblhWineSort = nullptr;
    widgets::DataSource* dsWineSort = nullptr;
    db::Query* qryMaterialInfo = nullptr;
    widgets::DataSource* dsMaterialInfo = nullptr;
    db::Query* qryCommisionWine = nullptr;
    widgets::DataSource* dsCommisionWine = nullptr;
    db::Query* qrySysDefineItems = nullptr;
    widgets::DataSource* dsSysDefineItems = nullptr;
    db::StoredProc* spSetWineCommision = nullptr;
    db::Query* qryTemp = nullptr;
    TCustomMsgList* cstmsglstMaterialCombin = nullptr;
    widgets::ImageList* imgWineSort = nullptr;

    TFormulaTokenEditor& editor() const { return *m_editor; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose(framework::TCloseAction& Action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormDestroy() override;

private:
    class ItemLookup;

    void createComponents();
    QWidget* createProductSettings();
    QWidget* createArrowStrip();
    QWidget* createFormulaSettings();
    void createDataComponents();
    void connectHandlers();
    void createEditor();
    void resizeToContent();

    // Opening.
    void CreateDeductSet();
    void LoadDeductFormula();
    void LoadMaterialSorts();
    void RefreshMaterialList();
    void RefreshCommisionWineList();
    void dsWineSortDataChange();
    void SetQuickLocateQuery();
    // The MaterialSortID of the current category node, -1 without one.
    int CurrentSortID() const;

    // Entries.
    void AddCurrentProduct();
    void dbgrdhMaterialInfoDblClick();
    void btnAddClick();
    void dbgrdhMaterialInfoKeyDown(int& key);
    void btnAddAllClick();
    void btnAddWineSortClick();
    void dbgrdhWineSortDblClick();
    void btnDelClick();
    void btnDelAllClick();
    void DeleteEntries(int setSign);
    void lcbSearchMaterialNameSelected();
    // What every entry call of a change sends: the set and who changes it where.
    WineCommisionBatchContext EntryContext(int setSign, int wineType) const;
    // The current product and its category.
    WineCommisionBatchEntry CurrentProduct() const;
    bool ExecSetWineCommision(const WineCommisionBatchContext& context,
                              const WineCommisionBatchEntry& entry);
    void SelectEntry(int wineType, int materialId, int materialSortId);
    // Adds every listed product in one round trip; every refusal in one error box.
    void AddAllListedProducts();

    // The formula.
    void dbgrdhSysDefineItemsDblClick();
    // Checks, translates and stores the formula; false when the check or the
    // translation refused it (their message has been shown).
    bool btnSaveClick();
    void SaveDeductFormula();

    // Cell painting.
    void dbgrdhWineSortColumns0GetCellParams(widgets::CellParams& params);
    void dbgrdhWineSortDrawColumnCell(widgets::CellDrawArgs& args);

    QString MessageCaption(const QString& name) const;

    // The stored formula is in the editor: only then does closing store the editor's.
    bool m_formulaLoaded = false;
    std::unique_ptr<settings::DeductionStore> m_store;
    std::unique_ptr<ItemLookup> m_itemLookup;
    std::unique_ptr<TFormulaTokenEditor> m_editor;
    FormulaTokenButtons* m_tokenButtons = nullptr;
};

// The dialog while OpenWineDeductSetForm shows it; cleared when it goes.
extern TWineDeductSetForm* WineDeductSetForm;

// The deduction editor's token row and state stack, the module's own.
extern FormulaTokenList WineDeductTokens;
extern TInputStateStack WineDeductStates;

// Shows the deduction dialog modally for the set `setId` (-1: the dialog creates the
// set) with the sign `sign`, then frees it. True when it closed with OK, which no
// control of the dialog gives.
bool OpenWineDeductSetForm(int setId, int sign);

// The id of the deduction set, -1 when there is none yet: what the dialog's opener
// passes to OpenWineDeductSetForm.
int FindDeductSetID();
