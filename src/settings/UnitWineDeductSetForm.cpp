/*
 * Edits one deduction set: its entries, which are products or whole categories, and its
 * calculation formula. The queries are created first, then the store that runs them, then the
 * token editor, and last the widgets bound to both. Picking a category loads its products; adding
 * or deleting an entry goes through ExecSetWineCommision, except for adding the whole list, which
 * is one batch, and the lists are read again afterwards. Entry changes are stored at once, while
 * the formula stays in the editor until the dialog closes. FCommisionSetID and FCommisionSign
 * select what is loaded and changed, so they must be set before the dialog is shown.
 */
#include "settings/UnitWineDeductSetForm.h"

#include "formula/FormulaItemProcedureLookup.h"
#include "formula/FormulaKeypad.h"
#include "formula/FormulaTokenButtons.h"
#include "formula/TFormulaTokenEditor.h"
#include "framework/EventGuard.h"
#include "framework/Failures.h"
#include "framework/ModuleDialog.h"
#include "framework/SilentAbort.h"
#include "framework/UnitPub.h"
#include "platform/controls/TCustomMsgList.h"
#include "platform/controls/TDictionaryExEdit.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/GridCellEvents.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TDataSetDriverEh.h"
#include "platform/widgets/TMemTableEh.h"
#include "platform/widgets/TsuiArrowButton.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiGroupBox.h"
#include "platform/widgets/TsuiMemo.h"
#include "settings/SettingsFormParts.h"
#include "shell/UnitDefineAndInit.h"
#include "shell/UnitSysParameter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

TWineDeductSetForm* WineDeductSetForm = nullptr;
// The token list and the state stack stand at file scope and so outlive a dialog. That is why the
// form clears the editor both before a formula is loaded and when it closes.
FormulaTokenList WineDeductTokens;
TInputStateStack WineDeductStates;

namespace {

using settings::askYes;
using settings::fitWidthToColumns;
using settings::integerOr;
using settings::listHasRows;
using settings::makeGrid;
using settings::makeGroup;

// Wider than the grid's single column of 230; the grid may shrink from here to
// leastCategoryGridWidth.
constexpr int categoryGridWidth = 270;
// What stays of the lists on a narrow screen: the categories with two levels of nodes
// under them, a product's name, a calculation item.
constexpr int leastCategoryGridWidth = 160;
// The product name column is created 174 wide, so on a narrow screen the grid can give up 90 of
// it.
constexpr int leastNameWidth = 84;
// Against the 200 the item column is created with.
constexpr int leastItemWidth = 70;
// Of the entries' name column of 150, centred: the names of eight characters.
constexpr int leastEntryNameWidth = 130;

} // namespace

// The item lookup of the deduction formula, on the connection the form's components
// were given when the form was created.
class TWineDeductSetForm::ItemLookup : public FormulaItemLookup
{
public:
    // Only the reference is kept. The query has to outlive the lookup, and its connection is not
    // touched until a lookup runs.
    explicit ItemLookup(const db::Query& connected) : m_connected(connected) {}

    QStringList lookupFields(const QStringList& itemNames) override
    {
        // The connection is asked of the query anew on each call and dereferenced, so the query
        // must have one by the time a formula is translated.
        FormulaItemProcedureLookup lookup(*m_connected.connection(),
                                          settings::DeductionStore::itemLookupProcedure());
        return lookup.lookupFields(itemNames);
    }

private:
    // Not owned; it is the form's qryTemp.
    const db::Query& m_connected;
};

// The order of these calls is fixed. The store takes the queries by reference, the keypad and the
// token buttons take the editor by reference, and connectHandlers reaches for sources, widgets and
// editor alike.
TWineDeductSetForm::TWineDeductSetForm(QWidget* AOwner) : TBaseForm(AOwner)
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(formCaption));
    createDataComponents();
    m_store = std::make_unique<settings::DeductionStore>(*qryWineSort, *qryMaterialInfo,
                                                         *qryCommisionWine, *qrySysDefineItems,
                                                         *spSetWineCommision, *qryTemp);
    createEditor();
    createComponents();
    connectHandlers();
    FinishCreate();
}

TWineDeductSetForm::~TWineDeductSetForm()
{
    BeginDestroy();
    // The token buttons live on the formula area; the row goes before the widgets do.
    delete m_tokenButtons;
    // The editor holds a plain pointer to m_itemLookup. Dropping it here, before the members are
    // destroyed, means it goes before the lookup whatever the order of their declarations.
    m_editor.reset();
}

// --- components -------------------------------------------------------------------------

void TWineDeductSetForm::createEditor()
{
    m_itemLookup = std::make_unique<ItemLookup>(*qryTemp);
    FormulaEditorServices services;
    services.showMessage = [](const QString& message) {
        ShowMessageDialog(message, QString(), 1, 0, false);
    };
    // A plain pointer: the form stays the owner, and the lookup must live as long as the editor
    // does.
    services.itemLookup = m_itemLookup.get();
    // The formula area does not exist yet; the measurements ask for it when they run.
    services.measureCaption = [this](const QString& caption) {
        return FormulaTokenButtons::tokenWidth(this, caption);
    };
    // Worked out at each call rather than once, so a moved splitter or a resized dialog counts at
    // the next layout. An area at x 0 and 500 wide gives a limit of 500.
    services.layoutRightLimit = [this] {
        return sgrpbxFormularItemInfo->x() + sgrpbxFormularItemInfo->width();
    };
    m_editor = std::make_unique<TFormulaTokenEditor>(WineDeductTokens, WineDeductStates, services);
}

void TWineDeductSetForm::createComponents()
{
    QWidget* client = suiForm1->clientArea();
    auto* layout = new QHBoxLayout(client);
    layout->setContentsMargins(4, 4, 4, 4);
    splSettings = new QSplitter(Qt::Horizontal, client);
    splSettings->setObjectName(QStringLiteral("splSettings"));
    // Neither side can be dragged away altogether; it stops at its minimum width.
    splSettings->setChildrenCollapsible(false);
    // The product side is added first. resizeToContent hands the splitter its sizes in this same
    // order.
    splSettings->addWidget(createProductSettings());
    splSettings->addWidget(createFormulaSettings());
    layout->addWidget(splSettings);
}

// Builds the left side: the category tree and the product list in one group, then the arrow
// buttons, then the entries. The widgets get their data sources later, in connectHandlers.
QWidget* TWineDeductSetForm::createProductSettings()
{
    sgrpbxleft = makeGroup(QStringLiteral("sgrpbxleft"), QStringLiteral("商品设置"), nullptr);
    auto* row = new QHBoxLayout(sgrpbxleft);
    row->setContentsMargins(3, 18, 3, 3);
    row->setSpacing(2);

    sgrpbxMaterialList =
        makeGroup(QStringLiteral("sgrpbxMaterialList"), QStringLiteral("商品列表"), sgrpbxleft);
    auto* lists = new QHBoxLayout(sgrpbxMaterialList);
    lists->setContentsMargins(3, 18, 3, 3);
    lists->setSpacing(3);
    auto* sortColumn = new QVBoxLayout;
    dbgrdhWineSort = makeGrid(QStringLiteral("dbgrdhWineSort"), sgrpbxMaterialList);
    // 270 is what the grid asks for and 160 what it can be squeezed to; the range between is what
    // a narrow screen takes away.
    dbgrdhWineSort->setPreferredWidth(categoryGridWidth);
    dbgrdhWineSort->setMinimumWidth(leastCategoryGridWidth);
    imgWineSort = new widgets::ImageList(QSize(16, 16), this);
    imgWineSort->setObjectName(QStringLiteral("imgWineSort"));
    // Images are addressed by their position, 0 to 2 in the order added, so the order matters: the
    // column title below shows image 0.
    imgWineSort->add(settings::treeNodeImage(QColor(240, 200, 90), true));
    imgWineSort->add(settings::treeNodeImage(QColor(240, 200, 90), true));
    imgWineSort->add(settings::treeNodeImage(QColor(150, 190, 235), false));
    widgets::GridColumn sortName;
    sortName.fieldName = QStringLiteral("MaterialSortName");
    sortName.title = QStringLiteral("商品类别");
    sortName.width = 230;
    sortName.imageList = imgWineSort;
    sortName.showImageAndText = true;
    sortName.titleImageIndex = 0;
    dbgrdhWineSort->addColumn(sortName);
    btnAddWineSort = new TsuiButton(QStringLiteral("添加类别"), sgrpbxMaterialList);
    btnAddWineSort->setObjectName(QStringLiteral("btnAddWineSort"));
    btnAddWineSort->setMinimumHeight(32);
    sortColumn->addWidget(dbgrdhWineSort, 1);
    sortColumn->addWidget(btnAddWineSort);

    auto* productColumn = new QVBoxLayout;
    dbgrdhMaterialInfo = makeGrid(QStringLiteral("dbgrdhMaterialInfo"), sgrpbxMaterialList);
    dbgrdhMaterialInfo->addColumn(QStringLiteral("MaterialName"), QStringLiteral("商品名称"), 174);
    dbgrdhMaterialInfo->setRowNumbersVisible(true);
    auto* locate = new QHBoxLayout;
    lblSearchMaterialName = new QLabel(QStringLiteral("快速定位"), sgrpbxMaterialList);
    lblSearchMaterialName->setObjectName(QStringLiteral("lblSearchMaterialName"));
    // The selected value of this box is used as a MaterialID by lcbSearchMaterialNameSelected. Its
    // rows come from the statement that SetQuickLocateQuery gives it, so it has none to offer
    // before a category is current.
    lcbSearchMaterialName = settings::makeQuickLocate(
        QStringLiteral("lcbSearchMaterialName"),
        {{QStringLiteral("MaterialName"), QStringLiteral("物品名称"), 100},
         {QStringLiteral("MaterialPY"), QStringLiteral("拼音"), 72},
         {QStringLiteral("MaterialID"), QStringLiteral("物品编码"), 80, false}},
        QStringLiteral("MaterialPY"), QStringLiteral("MaterialID"), sgrpbxMaterialList);
    locate->addWidget(lblSearchMaterialName);
    locate->addWidget(lcbSearchMaterialName, 1);
    productColumn->addWidget(dbgrdhMaterialInfo, 1);
    productColumn->addLayout(locate);
    lists->addLayout(sortColumn);
    lists->addLayout(productColumn, 1);

    sgrpbxCommisionWine = makeGroup(QStringLiteral("sgrpbxCommisionWine"),
                                    QStringLiteral("扣减商品列表"), sgrpbxleft);
    auto* entries = new QVBoxLayout(sgrpbxCommisionWine);
    entries->setContentsMargins(3, 18, 3, 3);
    dbgrdhCommisionWine = makeGrid(QStringLiteral("dbgrdhCommisionWine"), sgrpbxCommisionWine);
    dbgrdhCommisionWine->addColumn(QStringLiteral("WineTypeName"), QStringLiteral("类型"), 60);
    dbgrdhCommisionWine->addColumn(QStringLiteral("MaterialName"), QStringLiteral("商品名称"), 150);
    dbgrdhCommisionWine->addColumn(QStringLiteral("MaterialUnit"), QStringLiteral("单位"), 60);
    dbgrdhCommisionWine->setRowNumbersVisible(true);
    entries->addWidget(dbgrdhCommisionWine);

    // Only the product group stretches, so extra width goes to the product names and not to the
    // arrows or the entries.
    row->addWidget(sgrpbxMaterialList, 1);
    row->addWidget(createArrowStrip());
    row->addWidget(sgrpbxCommisionWine);
    return sgrpbxleft;
}

// The strip is made inside sgrpbxleft, which therefore has to exist already. The buttons are
// copied to the form's fields because the handlers and the enabled checks use them there.
QWidget* TWineDeductSetForm::createArrowStrip()
{
    const settings::ArrowStrip arrows = settings::makeArrowStrip(sgrpbxleft);
    btnAdd = arrows.btnAdd;
    btnAddAll = arrows.btnAddAll;
    btnDel = arrows.btnDel;
    btnDelAll = arrows.btnDelAll;
    return arrows.strip;
}

// Builds the right side: the calculation items, and beside them the keypad above the formula area.
// It dereferences m_editor, so createEditor must have run.
QWidget* TWineDeductSetForm::createFormulaSettings()
{
    sgrpbxFormula =
        makeGroup(QStringLiteral("sgrpbxFormula"), QStringLiteral("业绩计算公式"), nullptr);
    auto* row = new QHBoxLayout(sgrpbxFormula);
    row->setContentsMargins(3, 18, 3, 3);
    row->setSpacing(3);
    dbgrdhSysDefineItems = makeGrid(QStringLiteral("dbgrdhSysDefineItems"), sgrpbxFormula);
    dbgrdhSysDefineItems->addColumn(QStringLiteral("ItemName"), QStringLiteral("计算项"), 200,
                                    Qt::AlignCenter);
    dbgrdhSysDefineItems->setRowNumbersVisible(true);

    // The formula area stands at the left edge of its column: the layout's right
    // limit is the area's Left plus its Width.
    auto* column = new QWidget(sgrpbxFormula);
    column->setObjectName(QStringLiteral("pnlFormula"));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    pnlKeypad = new FormulaKeypadPanel(*m_editor, column);
    sgrpbxFormularItemInfo = makeGroup(QStringLiteral("sgrpbxFormularItemInfo"),
                                       QStringLiteral("项目公式："), column);
    // The area is never narrower than the keypad above it, which leaves the tokens at least the
    // keypad's width to be laid out in.
    sgrpbxFormularItemInfo->setMinimumWidth(FormulaKeypadPanel::panelWidth);
    auto* areaLayout = new QVBoxLayout(sgrpbxFormularItemInfo);
    areaLayout->setContentsMargins(2, 2, 2, 2);
    // The stretch pushes the text box to the bottom and leaves the space above it to the token
    // buttons.
    areaLayout->addStretch(1);
    mmoUserDefineItemsCn = new TsuiMemo(sgrpbxFormularItemInfo);
    mmoUserDefineItemsCn->setObjectName(QStringLiteral("mmoUserDefineItemsCn"));
    mmoUserDefineItemsCn->setFixedHeight(81);
    // As wide as the formula area, which the keypad above it sets.
    mmoUserDefineItemsCn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    areaLayout->addWidget(mmoUserDefineItemsCn);
    stack->addWidget(pnlKeypad, 0, Qt::AlignLeft);
    stack->addWidget(sgrpbxFormularItemInfo, 1);

    m_tokenButtons = new FormulaTokenButtons(*m_editor, sgrpbxFormularItemInfo, this);
    row->addWidget(dbgrdhSysDefineItems);
    row->addWidget(column, 1);
    return sgrpbxFormula;
}

// Creates the data side only. No statement is run here: the loads start in FormShow.
void TWineDeductSetForm::createDataComponents()
{
    using settings::makeQuery;
    using settings::makeSource;
    qryWineSort = makeQuery("qryWineSort", this);
    // Turns the flat category rows into a tree by matching each row's FatherMaterialSortID with
    // the MaterialSortID of its parent. The grid reads the memory table, not qryWineSort, so
    // loading the query alone does not change what it shows.
    const settings::TreeTable sorts =
        settings::makeTreeTable("dtstdrvrhWineSort", "mtblhWineSort", qryWineSort,
                                QStringLiteral("MaterialSortID"),
                                QStringLiteral("FatherMaterialSortID"), this);
    dtstdrvrhWineSort = sorts.driver;
    mtblhWineSort = sorts.table;
    dsWineSort = makeSource("dsWineSort", mtblhWineSort, this);
    qryMaterialInfo = makeQuery("qryMaterialInfo", this);
    dsMaterialInfo = makeSource("dsMaterialInfo", qryMaterialInfo, this);
    qryCommisionWine = makeQuery("qryCommisionWine", this);
    dsCommisionWine = makeSource("dsCommisionWine", qryCommisionWine, this);
    qrySysDefineItems = makeQuery("qrySysDefineItems", this);
    dsSysDefineItems = makeSource("dsSysDefineItems", qrySysDefineItems, this);
    spSetWineCommision = new db::StoredProc(this);
    spSetWineCommision->setObjectName(QStringLiteral("spSetWineCommision"));
    qryTemp = makeQuery("qryTemp", this);

    cstmsglstMaterialCombin = new TCustomMsgList(this);
    cstmsglstMaterialCombin->setObjectName(QStringLiteral("cstmsglstMaterialCombin"));
    // The texts are found by name through MessageCaption. A name changed here and not at its
    // caller gives an empty message.
    TCustomMsgItems& messages = cstmsglstMaterialCombin->Items();
    messages.add(QStringLiteral("GetMaterialSort"), QStringLiteral("获取物品类别失败"));
    // Only the start of a question; btnDelClick adds the name of the entry and the end.
    messages.add(QStringLiteral("DeleteMaterial"), QStringLiteral("确实要删除"));
    messages.add(QStringLiteral("DeleteAllMaterial"), QStringLiteral("确定要删除所有商品吗？(Y/N)"));
    messages.add(QStringLiteral("ADDAllMaterial"), QStringLiteral("确定要添加所有商品吗？(Y/N)"));
}

// Joins the finished widgets, sources and editor. The sources are attached to the grids before the
// first signal is connected.
void TWineDeductSetForm::connectHandlers()
{
    using framework::Guarded;
    dbgrdhWineSort->setDataSource(dsWineSort);
    dbgrdhMaterialInfo->setDataSource(dsMaterialInfo);
    dbgrdhCommisionWine->setDataSource(dsCommisionWine);
    dbgrdhSysDefineItems->setDataSource(dsSysDefineItems);

    // Moving through the tree is what loads the products: the row change leads to
    // RefreshMaterialList and to a new statement for the quick-locate box.
    connect(dsWineSort, &widgets::DataSource::dataChange, this,
            Guarded([this] { dsWineSortDataChange(); }));
    connect(dbgrdhWineSort, &TDBGridEh::cellDoubleClicked, this,
            Guarded([this](int, int) { dbgrdhWineSortDblClick(); }));
    framework::OnClick(btnAddWineSort, this, [this] { btnAddWineSortClick(); });
    connect(dbgrdhMaterialInfo, &TDBGridEh::cellDoubleClicked, this,
            Guarded([this](int, int) { dbgrdhMaterialInfoDblClick(); }));
    // The key is passed by reference, so the handler can swallow it by setting it to 0.
    connect(dbgrdhMaterialInfo, &TDBGridEh::keyDown, this,
            Guarded([this](int& key, Qt::KeyboardModifiers) { dbgrdhMaterialInfoKeyDown(key); }));
    framework::OnClick(btnAdd, this, [this] { btnAddClick(); });
    framework::OnClick(btnAddAll, this, [this] { btnAddAllClick(); });
    framework::OnClick(btnDel, this, [this] { btnDelClick(); });
    // A double click on an entry deletes it by the same way as the button, with the same question
    // and the same enabled check.
    connect(dbgrdhCommisionWine, &TDBGridEh::cellDoubleClicked, this,
            Guarded([this](int, int) { btnDelClick(); }));
    framework::OnClick(btnDelAll, this, [this] { btnDelAllClick(); });
    connect(lcbSearchMaterialName, &TDictionaryExEdit::selected, this,
            Guarded([this](const QString&) { lcbSearchMaterialNameSelected(); }));
    connect(dbgrdhSysDefineItems, &TDBGridEh::cellDoubleClicked, this,
            Guarded([this](int, int) { dbgrdhSysDefineItemsDblClick(); }));
    // The box only mirrors the editor's display text. Nothing typed or dragged reaches it
    // directly.
    connect(m_editor.get(), &TFormulaTokenEditor::displayTextChanged, mmoUserDefineItemsCn,
            &TsuiMemo::setText);

    // Both painting handlers of the tree take their argument by reference and fill it in for the
    // grid, so they have to run as direct calls.
    connect(dbgrdhWineSort, &TDBGridEh::getCellParams, this,
            [this](widgets::CellParams& params) { dbgrdhWineSortColumns0GetCellParams(params); });
    connect(dbgrdhWineSort, &TDBGridEh::drawColumnCell, this,
            [this](widgets::CellDrawArgs& args) { dbgrdhWineSortDrawColumnCell(args); });
    for (TDBGridEh* grid : {dbgrdhMaterialInfo, dbgrdhCommisionWine, dbgrdhSysDefineItems})
        connect(grid, &TDBGridEh::drawColumnCell, this, &settings::highlightFocusedCell);
}

// --- life cycle -------------------------------------------------------------------------

// The designed client area of 1378 by 649, or wider where the grids ask for all their
// columns; on a screen narrower than that, its work area. The splitter starts with each
// side at what it asks for, so that on a narrower screen the width comes from the side
// whose grids can give it up.
void TWineDeductSetForm::resizeToContent()
{
    // Must come first: FormCreate has just changed the grids' least widths, and the hints read
    // below would otherwise be the old ones.
    settings::refreshSizeHints(*this);
    const int productSide = sgrpbxleft->sizeHint().width();
    const int formulaSide = sgrpbxFormula->sizeHint().width();
    // A splitter asks for its widgets' widths alone, without its handle's.
    const QMargins margins = suiForm1->clientArea()->layout()->contentsMargins();
    // With margins of 4, sides of 900 and 600 and a handle of 5 this is 4 + 900 + 5 + 600 + 4 =
    // 1513, which beats 1378. Sides of 700 and 500 give 1213, and the dialog stays at 1378.
    const int clientWidth = margins.left() + productSide + splSettings->handleWidth() +
                            formulaSide + margins.right();
    splSettings->setSizes({productSide, formulaSide});
    settings::sizeToContent(*this, QSize(qMax(1378, clientWidth), 649));
}

void TWineDeductSetForm::FormCreate()
{
    TBaseForm::FormCreate();
    m_tokenButtons->setTheme(HostContext->Theme);
    for (TDBGridEh* grid :
         {dbgrdhWineSort, dbgrdhMaterialInfo, dbgrdhCommisionWine, dbgrdhSysDefineItems})
        StyleGrid(grid, false);
    // The category grid is left out: its rows form a tree.
    for (TDBGridEh* grid : {dbgrdhMaterialInfo, dbgrdhCommisionWine, dbgrdhSysDefineItems})
        SetGridSortable(grid);
    // Set after StyleGrid, so that this alignment is the one that stands.
    for (int i = 0; i < dbgrdhWineSort->columnCount(); ++i)
        dbgrdhWineSort->setColumnAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
    // On a screen of 1024 pixels every list keeps its names readable: the product names
    // and the items narrowed, the entries' type and the centred names of their column,
    // the rest of which and the unit are scrolled to.
    fitWidthToColumns(dbgrdhMaterialInfo, leastNameWidth);
    // With the type column at its created width of 60 this comes to 60 + 130 = 190, out of 270 for
    // all three columns.
    fitWidthToColumns(dbgrdhCommisionWine, dbgrdhCommisionWine->columnWidthOf(0) + leastEntryNameWidth);
    fitWidthToColumns(dbgrdhSysDefineItems, leastItemWidth);
    // Follows the three width limits above, because the size is worked out from them.
    resizeToContent();
    RelayoutForm(this);
    // The formula area takes the mouse: its tokens are dragged there.
    sgrpbxFormularItemInfo->setEnabled(true);
    // The text is for reading only; the formula is changed through the tokens, the keypad and the
    // item list.
    mmoUserDefineItemsCn->setEnabled(false);
}

// Loads everything in the order of dependence: a set must exist before its formula and entries can
// be read. When a step throws, the later ones are skipped. A failed CreateDeductSet, for example,
// leaves m_formulaLoaded unset, and FormClose then stores nothing.
void TWineDeductSetForm::FormShow()
{
    // An opening that ends early shows the dialog with what it has loaded so far.
    framework::RunOpening([this] {
        TBaseForm::FormShow();
        if (FCommisionSetID == -1)
            CreateDeductSet();
        m_store->loadItems();
        m_editor->ClearTargetButtons();
        LoadDeductFormula();
        LoadMaterialSorts();
        // Needed although a row change in the tree loads the products too: without a current
        // category dsWineSortDataChange returns early, and this call still fills the list.
        RefreshMaterialList();
        RefreshCommisionWineList();
        // EntryContext sends both values with every entry change.
        FCommisionType = 0;
        FCommisionValue = 0;
    });
}

void TWineDeductSetForm::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // The base form's key handling applies only when the dialog stands alone; with a parent widget
    // the key is left untouched.
    if (parentWidget() == nullptr)
        TBaseForm::FormKeyDown(key, shift);
}

// A formula that passes is stored on every close. One that the check or the item
// lookup refuses would be thrown away with the dialog: the user may keep the dialog
// open to mend it.
//
// A formula the opening never loaded (it ended early) is not the user's: storing the
// empty row would wipe the stored formula, so such a closing stores nothing.
void TWineDeductSetForm::FormClose(framework::TCloseAction& Action)
{
    // The order of the conditions matters. btnSaveClick does the storing itself and runs only for
    // a loaded formula, and the question comes only when it returned false. 6 is the yes answer;
    // any other keeps the dialog open with its tokens.
    if (m_formulaLoaded && !btnSaveClick() &&
        ShowMessageDialog(QStringLiteral("公式有误，放弃修改并关闭吗？(Y/N)"), QString(), 2, 0,
                          false) != 6) {
        Action = framework::TCloseAction::caNone;
        return;
    }
    // Reached only when the dialog really closes, after the formula has been stored or given up.
    m_editor->ClearTargetButtons();
}

void TWineDeductSetForm::FormDestroy()
{
    TBaseForm::FormDestroy();
    // The pointer is cleared only if it still names this dialog, so one that goes late cannot wipe
    // the pointer to another.
    if (WineDeductSetForm == this)
        WineDeductSetForm = nullptr;
}

// --- opening ----------------------------------------------------------------------------

void TWineDeductSetForm::CreateDeductSet()
{
    const int setId = m_store->createSet(HostText(HostContext->MachineIp), HostContext->AppTag);
    // No set to read back is the same failure as a statement that failed.
    if (setId == -1) {
        ShowMessageDialog(QStringLiteral("生成商品扣减项失败"), QString(), 1, 0, false);
        // Ends the opening. The user has already seen the message, and FCommisionSetID stays -1.
        throw SilentAbort();
    }
    FCommisionSetID = setId;
}

void TWineDeductSetForm::LoadDeductFormula()
{
    if (FCommisionSetID == -1)
        return;
    m_editor->LoadFormulaTokens(m_store->loadFormula(FCommisionSetID));
    // Set only after the load has returned; if it throws, the flag stays false and closing leaves
    // the stored formula alone.
    m_formulaLoaded = true;
}

void TWineDeductSetForm::LoadMaterialSorts()
{
    try {
        m_store->loadSorts();
    } catch (const db::Error&) {
        ShowMessageDialog(MessageCaption(QStringLiteral("GetMaterialSort")), QString(), 1, 0, false);
        throw SilentAbort();
    }
    // The memory table keeps its old rows until it is reopened, which makes it read the freshly
    // loaded categories.
    mtblhWineSort->close();
    mtblhWineSort->open();
}

// -1 stands for two cases, no current row and the top node, whose own id is -1. For the product
// list both mean the products of all categories.
int TWineDeductSetForm::CurrentSortID() const
{
    return mtblhWineSort->currentRow() >= 0
               ? mtblhWineSort->fieldValue(u"MaterialSortID").toInt()
               : -1;
}

void TWineDeductSetForm::dsWineSortDataChange()
{
    // A change that leaves no current row, as an empty table does, keeps the products as they are.
    if (mtblhWineSort->currentRow() < 0)
        return;
    RefreshMaterialList();
    SetQuickLocateQuery();
}

// The products of the chosen subtree (all for the top node) without a product entry.
// Given again after every change of the entries, so that the box reads its rows anew
// and no longer offers a product just entered.
void TWineDeductSetForm::SetQuickLocateQuery()
{
    if (mtblhWineSort->currentRow() >= 0)
        lcbSearchMaterialName->setSql(
            settings::DeductionStore::productLookupSql(FCommisionSetID, CurrentSortID()));
}

void TWineDeductSetForm::RefreshMaterialList()
{
    // The grid is detached while the query is reloaded, so it does not follow the rows as they
    // change. The guard attaches it again on every way out, also when loadProducts throws.
    dsMaterialInfo->setDataSet(nullptr);
    const auto reattach = qScopeGuard([this] { dsMaterialInfo->setDataSet(qryMaterialInfo); });
    m_store->loadProducts(FCommisionSetID, CurrentSortID());
}

// Unlike a failure to load the categories, a failure here is only reported: the caller carries on,
// and the query may be left closed, which SelectEntry allows for.
void TWineDeductSetForm::RefreshCommisionWineList()
{
    try {
        m_store->loadEntries(FCommisionSetID, FCommisionSign);
    } catch (const db::Error&) {
        ShowMessageDialog(QStringLiteral("获取提成商品列表失败"), QString(), 1, 0, false);
    }
}

// --- entries ----------------------------------------------------------------------------

QString TWineDeductSetForm::MessageCaption(const QString& name) const
{
    const TCustomMsgItem* item = cstmsglstMaterialCombin->Items().ItemByName(name);
    return item != nullptr ? item->Caption : QString();
}

// Gathers what the procedure needs beside the entry itself. setSign is 0 to add, 1 to delete one
// entry and 2 to delete all; wineType is 0 for a product and 1 for a category. The values are
// matched by position, so their order must follow the fields of the struct.
WineCommisionBatchContext TWineDeductSetForm::EntryContext(int setSign, int wineType) const
{
    return {setSign,
            wineType,
            FCommisionSetID,
            FCommisionSign,
            FCommisionType,
            FCommisionValue,
            HostContext->StaffID,
            HostText(HostContext->MachineIp),
            HostContext->AppTag};
}

// Reads the current row, so callers check first that the list has rows.
WineCommisionBatchEntry TWineDeductSetForm::CurrentProduct() const
{
    const int materialId = qryMaterialInfo->fieldValue(u"MaterialID").toInt();
    return {materialId, settings::DeductionStore::productSort(materialId)};
}

void TWineDeductSetForm::AddCurrentProduct()
{
    // ExecSetWineCommision reads the entries again but not the products. The reload here takes the
    // added product out of the list; after a refusal it stays where it is.
    if (ExecSetWineCommision(EntryContext(0, 0), CurrentProduct()))
        RefreshMaterialList();
}

void TWineDeductSetForm::dbgrdhMaterialInfoDblClick()
{
    // The button's enabled state also governs the double click and the Enter key, since both end
    // up here.
    if (listHasRows(qryMaterialInfo) && btnAdd->isEnabled())
        AddCurrentProduct();
}

void TWineDeductSetForm::btnAddClick()
{
    // The focus then goes to the quick-locate box, ready for the next product to be typed.
    dbgrdhMaterialInfoDblClick();
    if (lcbSearchMaterialName->isEnabled() && lcbSearchMaterialName->isVisible())
        lcbSearchMaterialName->setFocus();
}

void TWineDeductSetForm::dbgrdhMaterialInfoKeyDown(int& key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Marks the key as used up, so that nothing after this handler acts on it again.
    key = 0;
    btnAddClick();
}

void TWineDeductSetForm::btnAddAllClick()
{
    if (listHasRows(qryMaterialInfo) && askYes(MessageCaption(QStringLiteral("ADDAllMaterial"))))
        AddAllListedProducts();
}

void TWineDeductSetForm::btnAddWineSortClick()
{
    if (mtblhWineSort->currentRow() < 0)
        return;
    const int sortId = CurrentSortID();
    // The top node is no category of its own and cannot be entered. Category 12 is sent as type 1
    // with product id -1 and category id 12. The product list is not reloaded, because only
    // product entries take products out of it.
    if (sortId != -1)
        ExecSetWineCommision(EntryContext(0, 1), {-1, sortId});
}

void TWineDeductSetForm::dbgrdhWineSortDblClick()
{
    if (btnAddWineSort->isEnabled())
        btnAddWineSortClick();
}

void TWineDeductSetForm::btnDelClick()
{
    // The enabled check is for the double click on the grid, which does not pass through the
    // button.
    if (!listHasRows(qryCommisionWine) || !btnDel->isEnabled())
        return;
    // For an entry named X the question reads 确实要删除[X]吗？(Y/N).
    const QString question = MessageCaption(QStringLiteral("DeleteMaterial")) + u'[' +
                             qryCommisionWine->fieldText(u"MaterialName") +
                             QStringLiteral("]吗？(Y/N)");
    if (askYes(question))
        DeleteEntries(1);
}

void TWineDeductSetForm::btnDelAllClick()
{
    if (listHasRows(qryCommisionWine) && btnDelAll->isEnabled() &&
        askYes(MessageCaption(QStringLiteral("DeleteAllMaterial"))))
        DeleteEntries(2);
}

// The current entry's values go with a delete of one entry and of all.
void TWineDeductSetForm::DeleteEntries(int setSign)
{
    // The type and both ids are read before the call, because a successful change reloads the
    // entries and the current row is then another one.
    const WineCommisionBatchContext context =
        EntryContext(setSign, qryCommisionWine->fieldValue(u"WineType").toInt());
    if (!ExecSetWineCommision(context, {qryCommisionWine->fieldValue(u"MaterialID").toInt(),
                                        qryCommisionWine->fieldValue(u"MaterialSortID").toInt()}))
        return;
    // Deleted products may be offered again. The tree then goes to the top node, where they show
    // whatever their category; the explicit reload covers the case where it already stands there.
    RefreshMaterialList();
    mtblhWineSort->locate(u"MaterialSortID", -1);
}

void TWineDeductSetForm::lcbSearchMaterialNameSelected()
{
    // Read before the box is cleared below. Text that is no number becomes 0.
    const int value = integerOr(lcbSearchMaterialName->SelectedValue(), 0);
    // With the focus in the grid and the row located, Enter adds the product at once.
    if (dbgrdhMaterialInfo->isEnabled() && dbgrdhMaterialInfo->isVisible())
        dbgrdhMaterialInfo->setFocus();
    qryMaterialInfo->locate(u"MaterialID", value);
    lcbSearchMaterialName->Clear();
}

// One entry change; true when the procedure took it. A refusal shows the procedure's
// message and leaves the lists as they are.
bool TWineDeductSetForm::ExecSetWineCommision(const WineCommisionBatchContext& context,
                                              const WineCommisionBatchEntry& entry)
{
    try {
        // Only a refusal by the procedure is handled here; other database errors pass on to the
        // caller.
        m_store->changeEntry(context, entry);
    } catch (const db::Refusal& refusal) {
        framework::ShowRefusal(refusal);
        return false;
    }
    RefreshCommisionWineList();
    // Only an added entry has a row to go to; after a delete there is nothing to select.
    if (context.setSign == 0)
        SelectEntry(context.wineType, entry.materialId, entry.materialSortId);
    SetQuickLocateQuery();
    return true;
}

// The row of the entry just added: a product by its id, a category by its category
// (every category entry has the product id -1).
void TWineDeductSetForm::SelectEntry(int wineType, int materialId, int materialSortId)
{
    if (!qryCommisionWine->isOpen())
        return;
    const int typeField = qryCommisionWine->requireField(u"WineType");
    const int idField = qryCommisionWine->requireField(wineType == 0 ? u"MaterialID" : u"MaterialSortID");
    const int wanted = wineType == 0 ? materialId : materialSortId;
    for (int row = 0; row < qryCommisionWine->rowCount(); ++row) {
        // The type has to match as well as the id: a product entry may carry the same category id
        // as the category entry looked for. If no row matches, the current row stays.
        if (qryCommisionWine->value(row, typeField).toInt() == wineType &&
            qryCommisionWine->value(row, idField).toInt() == wanted) {
            qryCommisionWine->setCurrentRow(row);
            return;
        }
    }
}

// Adds the whole product list in one batch instead of one call for each product. entries and names
// are filled row by row together, so one index means the same product in both.
void TWineDeductSetForm::AddAllListedProducts()
{
    const int idField = qryMaterialInfo->requireField(u"MaterialID");
    const int sortField = qryMaterialInfo->requireField(u"MaterialSortID");
    const int nameField = qryMaterialInfo->requireField(u"MaterialName");
    QVector<WineCommisionBatchEntry> entries;
    QStringList names;
    for (int row = 0; row < qryMaterialInfo->rowCount(); ++row) {
        entries.append({qryMaterialInfo->value(row, idField).toInt(),
                        qryMaterialInfo->value(row, sortField).toInt()});
        names << qryMaterialInfo->value(row, nameField).toString();
    }
    const settings::BatchOutcome outcome = m_store->addEntries(EntryContext(0, 0), entries);
    settings::ShowRefusals(outcome, names, QStringLiteral("有%1个商品未能加入扣减商品列表"));
    // Negative when none was taken, and the entries are then left alone. If of five products only
    // the last is refused, this is 3 and the entry of the fourth product is selected.
    if (const int lastAdded = outcome.lastTaken(); lastAdded >= 0) {
        RefreshCommisionWineList();
        // The category id is not looked at for type 0, so -1 serves.
        SelectEntry(0, entries[lastAdded].materialId, -1);
        SetQuickLocateQuery();
    }
    RefreshMaterialList();
}

// --- the formula ------------------------------------------------------------------------

void TWineDeductSetForm::dbgrdhSysDefineItemsDblClick()
{
    if (listHasRows(qrySysDefineItems))
        m_editor->dbgrdhSysDefineItemsDblClick(qrySysDefineItems->fieldText(u"ItemName"));
}

// True means that the formula passed the check and the translation, not that it was stored: a
// failed save is reported here and still returns true, so FormClose asks nothing more.
bool TWineDeductSetForm::btnSaveClick()
{
    // The translation runs only on a formula that passed the check, and the executable text saved
    // below depends on it.
    if (!m_editor->CheckFormula() || !m_editor->TranslateFormula())
        return false;
    try {
        SaveDeductFormula();
    } catch (const std::exception& error) {
        // A SilentAbort comes from SaveDeductFormula, which has already shown the reason, so no
        // detail is added; any other exception brings its own text.
        ShowMessageDialog(QStringLiteral("计算公式保存失败"),
                          dynamic_cast<const SilentAbort*>(&error) != nullptr
                              ? QString()
                              : framework::ExceptionText(error),
                          1, 1, false);
    }
    return true;
}

void TWineDeductSetForm::SaveDeductFormula()
{
    try {
        // Both forms are stored: the executable text for the calculation and the display text for
        // the user.
        m_store->saveFormula(FCommisionSetID, m_editor->executableText(), m_editor->displayText());
    } catch (const db::Error& error) {
        // The database's own refusal (a formula its grammar does not read) says why.
        ShowMessageDialog(QStringLiteral("保存商品扣减项失败"), error.message(), 1, 0, false);
        // Tells btnSaveClick that the details have already been shown.
        throw SilentAbort();
    }
}

// --- cell painting ----------------------------------------------------------------------

void TWineDeductSetForm::dbgrdhWineSortColumns0GetCellParams(widgets::CellParams& params)
{
    settings::setTreeNodeImage(*mtblhWineSort, params);
}

void TWineDeductSetForm::dbgrdhWineSortDrawColumnCell(widgets::CellDrawArgs& args)
{
    settings::highlightTreeCell(args);
}

// --- the module -------------------------------------------------------------------------

bool OpenWineDeductSetForm(int setId, int sign)
{
    // Both fields have to be in place before FormShow runs, which creates a new set when setId is
    // -1 and lists the entries by sign.
    return framework::OpenModuleDialog<TWineDeductSetForm>(
        WineDeductSetForm, [setId, sign](TWineDeductSetForm& dialog) {
            dialog.FCommisionSetID = setId;
            dialog.FCommisionSign = sign;
        });
}

// Needs neither an open dialog nor a store, since findSetId is static.
int FindDeductSetID()
{
    return settings::DeductionStore::findSetId();
}
