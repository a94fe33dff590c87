#include "settings/UnitOpenBarCommissionSetForm.h"

#include "formula/FormulaItemProcedureLookup.h"
#include "formula/FormulaKeypad.h"
#include "formula/FormulaTokenButtons.h"
#include "formula/TFormulaTokenEditor.h"
#include "framework/EventGuard.h"
#include "framework/Failures.h"
#include "framework/KeepOnScreen.h"
#include "framework/ModuleDialog.h"
#include "framework/SilentAbort.h"
#include "framework/TouchSizes.h"
#include "framework/UnitPub.h"
#include "platform/controls/TZorvanNavigator.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/GridCellEvents.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiGroupBox.h"
#include "platform/widgets/TsuiMemo.h"
#include "platform/widgets/TsuiPageControl.h"
#include "settings/DeductionStore.h"
#include "settings/UnitFormulaTrialRunForm.h"
#include "settings/UnitWineDeductSetForm.h"
#include "shell/UnitDefineAndInit.h"
#include "shell/UnitSysParameter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

TOpenBarCommissionSetForm* OpenBarCommissionSetForm = nullptr;

namespace {

FormulaTokenList openBarCommissionTokens;
TInputStateStack openBarCommissionStates;

// The highlight of the calculation items: the focused cell, other selected cells, and the
// red font of the items with ItemSign 0.
const QColor focusedCellColor(71, 151, 207);
const QColor selectedCellColor(166, 202, 240);
const QColor specialItemColor(255, 0, 0);

constexpr QSize navigatorSize(440, 32);
constexpr int itemPanelWidth = 305;
constexpr int itemColumnWidth = 200;
constexpr int displayBoxHeight = 81;
constexpr int formulaAreaMinimumWidth = 300;
// The size the dialog comes back to from maximised.
constexpr QSize normalSize(1280, 720);

void showInformation(const QString& message)
{
    ShowMessageDialog(message, QString(), 1, 0, false);
}

} // namespace

FormulaTokenList& OpenBarCommissionTokenList()
{
    return openBarCommissionTokens;
}

TInputStateStack& OpenBarCommissionStateStack()
{
    return openBarCommissionStates;
}

TOpenBarCommissionSetForm::TOpenBarCommissionSetForm(QWidget* AOwner) : TBaseForm(AOwner)
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(formCaption));
    createComponents();
    connectHandlers();
    FinishCreate();
    // Restored from maximised, or where nothing maximises it, the dialog is on its screen.
    framework::SizeOnScreen(*this, normalSize);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TOpenBarCommissionSetForm::~TOpenBarCommissionSetForm()
{
    BeginDestroy();
    if (OpenBarCommissionSetForm == this)
        OpenBarCommissionSetForm = nullptr;
}

// --- components -------------------------------------------------------------------------

void TOpenBarCommissionSetForm::createComponents()
{
    QWidget* client = suiForm1->clientArea();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createTopBar(client);
    createWorkPage(client);
    layout->addWidget(sgrpbxTop);
    layout->addWidget(spgcMain, 1);
    createDataComponents();
    createEditor();
}

void TOpenBarCommissionSetForm::createTopBar(QWidget* client)
{
    sgrpbxTop = new TsuiGroupBox(client);
    sgrpbxTop->setObjectName(QStringLiteral("sgrpbxTop"));
    auto* bar = new QHBoxLayout(sgrpbxTop);
    bar->setContentsMargins(6, 6, 6, 6);
    // Which item the editor holds: the navigator alone does not say.
    lblUDFItemName = new QLabel(sgrpbxTop);
    lblUDFItemName->setObjectName(QStringLiteral("lblUDFItemName"));
    lblUDFItemName->setFont(widgets::makeFont(QStringLiteral("宋体"), 16, true));
    bar->addWidget(lblUDFItemName);
    bar->addStretch(1);

    zrvnvgtrButton = new TZorvanNavigator(sgrpbxTop);
    zrvnvgtrButton->setObjectName(QStringLiteral("zrvnvgtrButton"));
    zrvnvgtrButton->setVisibleButtons(
        {TZorvanNavigateBtn::First, TZorvanNavigateBtn::Prior, TZorvanNavigateBtn::Next,
         TZorvanNavigateBtn::Last, TZorvanNavigateBtn::Edit, TZorvanNavigateBtn::Save,
         TZorvanNavigateBtn::Cancel, TZorvanNavigateBtn::Refresh});
    const std::pair<TZorvanNavigateBtn, const char*> captions[] = {
        {TZorvanNavigateBtn::Insert, "[F1]"},     {TZorvanNavigateBtn::Delete, "[F2]"},
        {TZorvanNavigateBtn::Edit, "[F3]"},       {TZorvanNavigateBtn::BatchEdit, "[F11]"},
        {TZorvanNavigateBtn::Save, "[F4]"},       {TZorvanNavigateBtn::Cancel, "[Esc]"},
        {TZorvanNavigateBtn::Refresh, "[F5]"},    {TZorvanNavigateBtn::SwitchBrowse, "[F12]"}};
    for (const auto& [kind, caption] : captions)
        zrvnvgtrButton->setCaption(kind, QString::fromLatin1(caption));
    const std::pair<TZorvanNavigateBtn, const char*> hints[] = {
        {TZorvanNavigateBtn::First, "第一条记录"},
        {TZorvanNavigateBtn::Prior, "前一条记录"},
        {TZorvanNavigateBtn::Next, "下一条记录"},
        {TZorvanNavigateBtn::Last, "最后一条记录"},
        {TZorvanNavigateBtn::Insert, "插入记录[F1]"},
        {TZorvanNavigateBtn::Delete, "删除记录[F2]"},
        {TZorvanNavigateBtn::Edit, "修改记录[F3]"},
        {TZorvanNavigateBtn::Save, "保存修改[F4]"},
        {TZorvanNavigateBtn::Cancel, "取消修改[ESC]"},
        {TZorvanNavigateBtn::Refresh, "刷新数据[F5]"},
        {TZorvanNavigateBtn::SwitchBrowse, "切换浏览[F12]"}};
    for (const auto& [kind, hint] : hints)
        zrvnvgtrButton->setHint(kind, QString::fromUtf8(hint));
    // 440 pixels, or what the captions need in the installed font: a key caption cut off
    // tells the user nothing.
    zrvnvgtrButton->setFixedSize(
        std::max(navigatorSize.width(), zrvnvgtrButton->sizeHint().width()), navigatorSize.height());
    bar->addWidget(zrvnvgtrButton);

    // The performance items' grid: the item is named beside the navigator, so it stays
    // hidden, but it is a grid of the form whose layout the module ini keeps like any other.
    dbgrdhPMUserDefineItems = new TDBGridEh(sgrpbxTop);
    dbgrdhPMUserDefineItems->setObjectName(QStringLiteral("dbgrdhPMUserDefineItems"));
    dbgrdhPMUserDefineItems->addColumn(QStringLiteral("UDFItemName"), QStringLiteral("业绩项目"),
                                       itemColumnWidth, Qt::AlignCenter);
    dbgrdhPMUserDefineItems->hide();
}

void TOpenBarCommissionSetForm::createWorkPage(QWidget* client)
{
    spgcMain = new TsuiPageControl(client);
    spgcMain->setObjectName(QStringLiteral("spgcMain"));
    tsMain = new QWidget(spgcMain);
    tsMain->setObjectName(QStringLiteral("tsMain"));
    tsMain->setFocusPolicy(Qt::StrongFocus);
    spgcMain->addTab(tsMain, QString());

    auto* page = new QHBoxLayout(tsMain);
    page->setContentsMargins(4, 4, 4, 4);
    splWork = new QSplitter(Qt::Horizontal, tsMain);
    splWork->setObjectName(QStringLiteral("splWork"));
    splWork->setChildrenCollapsible(false);
    splWork->addWidget(createItemPanel());
    splWork->addWidget(createFormulaPanel());
    splWork->setStretchFactor(1, 1);
    page->addWidget(splWork);
}

QWidget* TOpenBarCommissionSetForm::createItemPanel()
{
    auto* panel = new QWidget(splWork);
    panel->setFixedWidth(itemPanelWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    dbgrdhSysDefineItems = new TDBGridEh(panel);
    dbgrdhSysDefineItems->setObjectName(QStringLiteral("dbgrdhSysDefineItems"));
    dbgrdhSysDefineItems->addColumn(QStringLiteral("ItemName"), QStringLiteral("计算项"),
                                    itemColumnWidth, Qt::AlignCenter);
    dbgrdhSysDefineItems->setRowSelect(true);
    dbgrdhSysDefineItems->setRowNumbersVisible(true);
    btnWineCommision = new TsuiButton(QStringLiteral("商品扣减项设置"), panel);
    btnWineCommision->setObjectName(QStringLiteral("btnWineCommision"));
    btnWineCommision->setFixedSize(149, framework::fingerButtonHeight);
    column->addWidget(dbgrdhSysDefineItems, 1);
    column->addWidget(btnWineCommision, 0, Qt::AlignLeft);
    return panel;
}

// The keypad, then the formula area with the display box along its bottom, then the
// trial run beside the area.
QWidget* TOpenBarCommissionSetForm::createFormulaPanel()
{
    auto* panel = new QWidget(splWork);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 0, 0, 0);
    m_keypadSlot = new QVBoxLayout();
    sgrpbxFormularItemInfo = new TsuiGroupBox(QStringLiteral("项目公式："), panel);
    sgrpbxFormularItemInfo->setObjectName(QStringLiteral("sgrpbxFormularItemInfo"));
    sgrpbxFormularItemInfo->setMinimumWidth(formulaAreaMinimumWidth);
    auto* area = new QVBoxLayout(sgrpbxFormularItemInfo);
    area->setContentsMargins(2, 2, 2, 2);
    area->addStretch(1);
    mmoUserDefineItemsCn = new TsuiMemo(sgrpbxFormularItemInfo);
    mmoUserDefineItemsCn->setObjectName(QStringLiteral("mmoUserDefineItemsCn"));
    mmoUserDefineItemsCn->setFixedHeight(displayBoxHeight);
    mmoUserDefineItemsCn->setReadOnly(true);
    area->addWidget(mmoUserDefineItemsCn);

    auto* trial = new QVBoxLayout();
    btnTrialRun = new TsuiButton(QStringLiteral("试算"), panel);
    btnTrialRun->setObjectName(QStringLiteral("btnTrialRun"));
    btnTrialRun->setFixedSize(80, 50);
    btnTrialRun->setToolTip(QStringLiteral("用最近的开台数据试算修改后的公式，不保存"));
    trial->addWidget(btnTrialRun);
    trial->addStretch(1);

    row->addLayout(m_keypadSlot);
    row->addWidget(sgrpbxFormularItemInfo, 1);
    row->addLayout(trial);
    return panel;
}

void TOpenBarCommissionSetForm::createDataComponents()
{
    qryPMUserDefineItems = new db::Query(this);
    qryPMUserDefineItems->setObjectName(QStringLiteral("qryPMUserDefineItems"));
    dsPMUserDefineItems = new widgets::DataSource(qryPMUserDefineItems, this);
    dsPMUserDefineItems->setObjectName(QStringLiteral("dsPMUserDefineItems"));
    qrySysDefineItems = new db::Query(this);
    qrySysDefineItems->setObjectName(QStringLiteral("qrySysDefineItems"));
    dsSysDefineItems = new widgets::DataSource(qrySysDefineItems, this);
    dsSysDefineItems->setObjectName(QStringLiteral("dsSysDefineItems"));
    spSetPMUserDefineItems = new db::StoredProc(this);
    spSetPMUserDefineItems->setObjectName(QStringLiteral("spSetPMUserDefineItems"));
    spGetItemsInfo = new db::StoredProc(this);
    spGetItemsInfo->setObjectName(QStringLiteral("spGetItemsInfo"));

    m_store = std::make_unique<settings::PerformanceItemStore>(
        *qryPMUserDefineItems, *qrySysDefineItems, *spSetPMUserDefineItems);
    zrvnvgtrButton->setDataSource(dsPMUserDefineItems);
    dbgrdhPMUserDefineItems->setDataSource(dsPMUserDefineItems);
    dbgrdhSysDefineItems->setDataSource(dsSysDefineItems);
}

// The editor works on the module's token row and state stack; its item lookup runs on
// the connection the base form gave spGetItemsInfo, all items of a formula in one call.
// The form has no name box: the check's first step asks for the name of the loaded item.
void TOpenBarCommissionSetForm::createEditor()
{
    m_itemLookup = std::make_unique<FormulaItemProcedureLookup>(
        *spGetItemsInfo, settings::PerformanceItemStore::itemLookupProcedure());
    FormulaEditorServices services;
    FormulaTokenButtons::provideMeasurements(services, this, sgrpbxFormularItemInfo);
    services.showMessage = showInformation;
    services.itemLookup = m_itemLookup.get();
    services.itemNameBoxFilled = [this] { return !FUDFItemName.trimmed().isEmpty(); };
    services.formulaRequired = true;
    m_editor = std::make_unique<TFormulaTokenEditor>(OpenBarCommissionTokenList(),
                                                     OpenBarCommissionStateStack(), services);
    m_tokenButtons = new FormulaTokenButtons(*m_editor, sgrpbxFormularItemInfo, this);
    if (HostContext != nullptr)
        m_tokenButtons->setTheme(HostContext->Theme);
    connect(m_editor.get(), &TFormulaTokenEditor::displayTextChanged, mmoUserDefineItemsCn,
            &TsuiMemo::setText);
    pnlKeypad = new FormulaKeypadPanel(*m_editor);
    m_keypadSlot->addWidget(pnlKeypad);
    m_keypadSlot->addStretch(1);
}

void TOpenBarCommissionSetForm::connectHandlers()
{
    zrvnvgtrButton->setOnClick(
        [this](TZorvanNavigator&, TZorvanNavigateBtn kind) { zrvnvgtrButtonClick(kind); });
    connect(dsPMUserDefineItems, &widgets::DataSource::dataChange, this,
            framework::Guarded([this] { dsPMUserDefineItemsDataChange(); }));
    connect(dbgrdhSysDefineItems, &TDBGridEh::cellDoubleClicked, this,
            framework::Guarded([this](int, int) { dbgrdhSysDefineItemsDblClick(); }));
    connect(dbgrdhSysDefineItems, &TDBGridEh::drawColumnCell, this,
            [this](widgets::CellDrawArgs& args) { dbgrdhSysDefineItemsDrawColumnCell(args); });
    framework::OnClick(btnWineCommision, this, [this] { btnWineCommisionClick(); });
    framework::OnClick(btnTrialRun, this, [this] { btnTrialRunClick(); });
}

// --- life cycle -------------------------------------------------------------------------

void TOpenBarCommissionSetForm::FormCreate()
{
    TBaseForm::FormCreate();
    RelayoutForm(this);
    for (TDBGridEh* grid : {dbgrdhPMUserDefineItems, dbgrdhSysDefineItems}) {
        StyleGrid(grid, true);
        SetGridSortable(grid);
    }
    LockEditor();
    mmoUserDefineItemsCn->setEnabled(false);
    spgcMain->setTabsVisible(false);
    spgcMain->setActivePage(tsMain);
    m_editor->ClearTargetButtons();
    FUDFItemID = -1;
    m_editor->ResetInputState();
    btnWineCommision->show();
}

void TOpenBarCommissionSetForm::FormShow()
{
    TBaseForm::FormShow();
    m_store->loadItems();
    // Loading the first item has read the calculation items already.
    if (!qrySysDefineItems->isOpen())
        ReopenSysDefineItems();
    zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Edit);
}

void TOpenBarCommissionSetForm::FormClose(framework::TCloseAction& Action)
{
    TBaseForm::FormClose(Action);
    if (!SettleUnsavedChange()) {
        Action = framework::TCloseAction::caNone;
        return;
    }
    m_editor->ClearTargetButtons();
}

// Enter moves on while an item is edited; F8 reads the calculation items again; the
// navigator's keys press their kind while it is enabled. A key the form takes is
// consumed; any other goes on to the base form's keys (Esc closes the dialog).
void TOpenBarCommissionSetForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    static const std::pair<int, TZorvanNavigateBtn> navigatorKeys[] = {
        {Qt::Key_Escape, TZorvanNavigateBtn::Cancel}, {Qt::Key_F1, TZorvanNavigateBtn::Insert},
        {Qt::Key_F3, TZorvanNavigateBtn::Edit},       {Qt::Key_F4, TZorvanNavigateBtn::Save},
        {Qt::Key_F5, TZorvanNavigateBtn::Refresh},    {Qt::Key_F12, TZorvanNavigateBtn::SwitchBrowse}};
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (zrvnvgtrButton->ReadSaveEnabled()) {
            key = 0;
            focusNextChild();
        }
    } else if (key == Qt::Key_F8) {
        key = 0;
        ReopenSysDefineItems();
    } else {
        for (const auto& [navigatorKey, kind] : navigatorKeys) {
            if (key == navigatorKey && zrvnvgtrButton->isKindEnabled(kind)) {
                key = 0;
                zrvnvgtrButton->ClickButton(kind);
            }
        }
    }
    if (key != 0 && parentWidget() == nullptr)
        TBaseForm::FormKeyDown(key, shift);
}

// --- the current item -------------------------------------------------------------------

void TOpenBarCommissionSetForm::dsPMUserDefineItemsDataChange()
{
    if (qryPMUserDefineItems->isOpen() && !qryPMUserDefineItems->isEmpty()) {
        FUDFItemID = qryPMUserDefineItems->fieldValue(u"UDFItemID").toInt();
        FUDFItemName = qryPMUserDefineItems->fieldText(u"UDFItemName");
        m_editor->LoadFormulaTokens(qryPMUserDefineItems->fieldText(u"CFormula"));
        ShowLoadedItem();
        ReopenSysDefineItems();
        return;
    }
    FUDFItemName.clear();
    if (FChangeSetSignDtCancel)
        m_editor->ClearTargetButtons();
    ShowLoadedItem();
}

// The item's name above the editor, and its formula as loaded: what an unsaved change is
// measured against.
void TOpenBarCommissionSetForm::ShowLoadedItem()
{
    lblUDFItemName->setText(QStringLiteral("业绩项目：") + FUDFItemName);
    m_loadedFormula = m_editor->displayText();
}

bool TOpenBarCommissionSetForm::HasUnsavedChange() const
{
    return FDBGridEhAllowDoubleClick && m_editor->displayText() != m_loadedFormula;
}

// Before an edit would be lost (moving to another item, closing): "是否保存修改？". True
// when the form may go on: the change was saved, given up, or there was none. A save
// the check or the database refused has said why, and the user stays with his edit, as
// after 取消.
bool TOpenBarCommissionSetForm::SettleUnsavedChange()
{
    if (!HasUnsavedChange())
        return true;
    switch (ShowMessageDialog(QStringLiteral("是否保存修改？"), QString(), 4, 0, false)) {
    case 6:
        return zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Save);
    case 7:
        return true;
    default:
        return false;
    }
}

void TOpenBarCommissionSetForm::ReopenSysDefineItems()
{
    m_store->loadCalculationItems();
}

// --- locking ----------------------------------------------------------------------------

void TOpenBarCommissionSetForm::LockEditor()
{
    setEditorEnabled(false);
}

void TOpenBarCommissionSetForm::UnlockEditor()
{
    setEditorEnabled(true);
}

// The keys, the formula area (no token can be dragged while it is off), the trial run
// and the item pick go on and off together.
void TOpenBarCommissionSetForm::setEditorEnabled(bool enabled)
{
    pnlKeypad->setEnabled(enabled);
    sgrpbxFormularItemInfo->setEnabled(enabled);
    btnTrialRun->setEnabled(enabled);
    FDBGridEhAllowDoubleClick = enabled;
}

// --- navigator --------------------------------------------------------------------------

void TOpenBarCommissionSetForm::zrvnvgtrButtonClick(TZorvanNavigateBtn Button)
{
    framework::StopOnRefusal([this, Button] {
        switch (Button) {
        case TZorvanNavigateBtn::First:
        case TZorvanNavigateBtn::Prior:
        case TZorvanNavigateBtn::Next:
        case TZorvanNavigateBtn::Last:
            MoveOffItem();
            break;
        case TZorvanNavigateBtn::Edit:
            UnlockEditor();
            break;
        case TZorvanNavigateBtn::Save:
            if (!SaveCurrentItem())
                throw SilentAbort();
            break;
        case TZorvanNavigateBtn::Cancel:
            CancelEdit();
            break;
        default:
            break;
        }
    });
}

// A move keeps an unsaved change only by saving it; saved, the editing goes on at the item
// moved to, as it does after a move without a change. 取消 stays on the item.
void TOpenBarCommissionSetForm::MoveOffItem()
{
    const bool changed = HasUnsavedChange();
    if (!SettleUnsavedChange())
        throw SilentAbort();
    if (changed && !zrvnvgtrButton->isEditing())
        zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Edit);
}

bool TOpenBarCommissionSetForm::SaveCurrentItem()
{
    tsMain->setFocus();
    if (!m_editor->CheckFormula() || !m_editor->TranslateFormula())
        return false;

    const settings::SavedItem saved = m_store->save(
        {FUDFItemID, FUDFItemName, m_editor->executableText(), m_editor->displayText()});
    FUDFItemID = saved.id;
    saved.outcome.requireSuccess();

    // Reopening lands on the first row: the saved item is found by the id the procedure
    // returned, and the editor reloads once, from its stored display formula.
    const int savedItemId = FUDFItemID;
    qryPMUserDefineItems->disableControls();
    qryPMUserDefineItems->close();
    qryPMUserDefineItems->open();
    qryPMUserDefineItems->locate(u"UDFItemID", savedItemId);
    qryPMUserDefineItems->enableControls();
    LockEditor();
    return true;
}

void TOpenBarCommissionSetForm::CancelEdit()
{
    FChangeSetSignDtCancel = true;
    LockEditor();
    qryPMUserDefineItems->locate(u"UDFItemID", FUDFItemID);
    m_editor->ClearTargetButtons();
    dsPMUserDefineItemsDataChange();
    FChangeSetSignDtCancel = false;
}

// --- calculation items ------------------------------------------------------------------

void TOpenBarCommissionSetForm::dbgrdhSysDefineItemsDblClick()
{
    if (!qrySysDefineItems->isOpen() || qrySysDefineItems->isEmpty() ||
        !FDBGridEhAllowDoubleClick)
        return;
    if (!DeductionItemReady(qrySysDefineItems->fieldText(u"ItemField")))
        return;
    m_editor->dbgrdhSysDefineItemsDblClick(qrySysDefineItems->fieldText(u"ItemName"));
}

bool TOpenBarCommissionSetForm::DeductionItemReady(const QString& itemField)
{
    if (itemField != settings::DeductionStore::deductionItemField())
        return true;
    if (!settings::DeductionStore::hasFormula()) {
        showInformation(QStringLiteral("请先填写商品扣减项的计算公式！"));
        OpenDeductionSettings();
        return false;
    }
    if (!settings::DeductionStore::hasGoods()) {
        showInformation(QStringLiteral("请选择商品扣减项的商品！"));
        OpenDeductionSettings();
        return false;
    }
    return true;
}

void TOpenBarCommissionSetForm::btnWineCommisionClick()
{
    OpenDeductionSettings();
}

// The deduction dialog for the set of sign 99 (-1 when there is none yet, and the dialog
// creates it); its result is not used. The item list is read again, so that a deduction
// item created or renamed there shows at once.
void TOpenBarCommissionSetForm::OpenDeductionSettings()
{
    OpenWineDeductSetForm(FindDeductSetID(), DeductSetSign);
    ReopenSysDefineItems();
}

void TOpenBarCommissionSetForm::dbgrdhSysDefineItemsDrawColumnCell(widgets::CellDrawArgs& args)
{
    if (args.focused)
        args.background = focusedCellColor;
    else if (args.selected)
        args.background = selectedCellColor;
    const int sign = qrySysDefineItems->fieldIndex(u"ItemSign");
    if (sign >= 0 && args.row >= 0 && args.row < qrySysDefineItems->rowCount() &&
        qrySysDefineItems->value(args.row, sign).toInt() == 0 &&
        !qrySysDefineItems->value(args.row, sign).isNull())
        args.foreground = specialItemColor;
}

// --- trial run --------------------------------------------------------------------------

void TOpenBarCommissionSetForm::btnTrialRunClick()
{
    if (!m_editor->CheckFormula())
        return;
    const std::optional<QString> executable = m_editor->GetEnDefineFormula(m_editor->displayText());
    if (!executable)
        return;
    TFormulaTrialRunForm trial;
    trial.setTrial({FUDFItemID, FUDFItemName, m_editor->displayText(), *executable});
    trial.ShowModal();
}

// --- the module -------------------------------------------------------------------------

bool ShowOpenBarCommissionSetForm()
{
    return framework::OpenModuleDialog<TOpenBarCommissionSetForm>(OpenBarCommissionSetForm);
}
