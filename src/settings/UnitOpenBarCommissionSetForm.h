#pragma once

// The performance item settings: the venue steps through its performance items with the
// navigator and composes each item's formula in the formula editor, from the calculation
// items of the database and the commodity deduction item, whose own formula and goods
// the deduction dialog keeps. A save checks the formula, translates it into the
// executable text the database evaluates and stores both texts; a trial run evaluates
// the edited formula over real checkouts first, without storing anything.

#include "formula/FormulaTokenList.h"
#include "formula/TInputState.h"
#include "framework/ComponentClasses.h"
#include "framework/UnitBaseForm.h"
#include "platform/controls/TZorvanNavigateBtn.h"
#include "settings/PerformanceItemStore.h"

#include <QString>
#include <memory>

class FormulaItemProcedureLookup;
class FormulaKeypadPanel;
class FormulaTokenButtons;
class TFormulaTokenEditor;

class TOpenBarCommissionSetForm : public TBaseForm
{
    Q_OBJECT

public:
    static constexpr const char* formName = "OpenBarCommissionSetForm";
    static constexpr const char* formCaption = "销售经理业绩设置";

    explicit TOpenBarCommissionSetForm(QWidget* AOwner = nullptr);
    ~TOpenBarCommissionSetForm() override;

    // Components, in creation order.
    TsuiGroupBox* sgrpbxTop = nullptr;
    QLabel* lblUDFItemName = nullptr;
    TZorvanNavigator* zrvnvgtrButton = nullptr;
    TsuiPageControl* spgcMain = nullptr;
    QWidget* tsMain = nullptr;
    TDBGridEh* dbgrdhPMUserDefineItems = nullptr;
    QSplitter* splWork = nullptr;
    TDBGridEh* dbgrdhSysDefineItems = nullptr;
    TsuiButton* btnWineCommision = nullptr;
    FormulaKeypadPanel* pnlKeypad = nullptr;
    TsuiGroupBox* sgrpbxFormularItemInfo = nullptr;
    TsuiMemo* mmoUserDefineItemsCn = nullptr;
    TsuiButton* btnTrialRun = nullptr;
    db::Query* qryPMUserDefineItems = nullptr;
    widgets::DataSource* dsPMUserDefineItems = nullptr;
    db::Query* qrySysDefineItems = nullptr;
    widgets::DataSource* dsSysDefineItems = nullptr;
    db::StoredProc* spSetPMUserDefineItems = nullptr;
    db::StoredProc* spGetItemsInfo = nullptr;

    // State of the form.
    int FUDFItemID = -1;
    bool FDBGridEhAllowDoubleClick = false;
    bool FChangeSetSignDtCancel = false;
    QString FUDFItemName;

    TFormulaTokenEditor& editor() const { return *m_editor; }

    // The navigator's OnClick, before the navigator's own action: a save that the check
    // or the database refuses has said why and raises the silent abort, which drops the
    // navigator's Save.
    void zrvnvgtrButtonClick(TZorvanNavigateBtn Button);
    // The item pick: a double click on a calculation item.
    void dbgrdhSysDefineItemsDblClick();
    void btnWineCommisionClick();
    void btnTrialRunClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(framework::TCloseAction& Action) override;

private:
    void createComponents();
    void createTopBar(QWidget* client);
    void createWorkPage(QWidget* client);
    QWidget* createItemPanel();
    QWidget* createFormulaPanel();
    void createDataComponents();
    void createEditor();
    void connectHandlers();

    void dsPMUserDefineItemsDataChange();
    void ShowLoadedItem();
    // The editor is open and its formula is no longer the loaded item's.
    bool HasUnsavedChange() const;
    bool SettleUnsavedChange();
    void MoveOffItem();
    void dbgrdhSysDefineItemsDrawColumnCell(widgets::CellDrawArgs& args);

    void LockEditor();
    void UnlockEditor();
    void setEditorEnabled(bool enabled);
    // False when the check refused the formula; the database's refusal is thrown.
    bool SaveCurrentItem();
    void CancelEdit();
    // False when the picked item is the commodity deduction item and its formula or
    // goods are missing: the deduction dialog has then been opened instead.
    bool DeductionItemReady(const QString& itemField);
    void OpenDeductionSettings();
    void ReopenSysDefineItems();

    std::unique_ptr<settings::PerformanceItemStore> m_store;
    std::unique_ptr<FormulaItemProcedureLookup> m_itemLookup;
    std::unique_ptr<TFormulaTokenEditor> m_editor;
    FormulaTokenButtons* m_tokenButtons = nullptr;
    // Where the keypad goes once the editor it is wired to exists.
    QVBoxLayout* m_keypadSlot = nullptr;
    // The loaded item's formula as the editor showed it when it was loaded.
    QString m_loadedFormula;
};

// The dialog while ShowOpenBarCommissionSetForm shows it; cleared when it goes.
extern TOpenBarCommissionSetForm* OpenBarCommissionSetForm;

// Creates the dialog without an owner, shows it modally and frees it when it closes.
// True when it closed with OK, which no control of the dialog gives.
bool ShowOpenBarCommissionSetForm();

// The token row and the state stack of this form's formula editor, kept by the module
// for as long as it is loaded.
FormulaTokenList& OpenBarCommissionTokenList();
TInputStateStack& OpenBarCommissionStateStack();
