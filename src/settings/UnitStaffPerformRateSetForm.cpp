/*
 * Shows sales managers by department and lets the user give, change or delete their commission
 * percentages. The department tree sets FDeptID, which selects the managers listed as still
 * without a rate; the rate list beside it holds those who have one. Single changes go through
 * ExecStaffCommissionRateSet and the bulk add through AddRateToListedManagers, both into m_store,
 * and the lists are read again afterwards. Data-change signals of the tree and of the rate list
 * meet in dsDeptDataChange, so reopening the rate list also refreshes the managers. The components
 * and queries have to exist before the store and the handlers are set up.
 */
#include "settings/UnitStaffPerformRateSetForm.h"

#include "framework/EventGuard.h"
#include "framework/Failures.h"
#include "framework/ModuleDialog.h"
#include "framework/SilentAbort.h"
#include "framework/UnitPub.h"
#include "platform/controls/TDictionaryExEdit.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/GridCellEvents.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TMemTableEh.h"
#include "platform/widgets/TsuiArrowButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiGroupBox.h"
#include "settings/SettingsFormParts.h"
#include "shell/UnitDefineAndInit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

// Null until ShowStaffPerformRateSetForm hands it to framework::OpenModuleDialog.
TStaffPerformRateSetForm* StaffPerformRateSetForm = nullptr;

namespace {

// Names the pencil column when it is added and again when editColumn looks it up; both uses have
// to agree, or clicks and pencil images miss the column.
const QString editFieldName = QStringLiteral("Edit");
// A manager's name of four characters, centred.
constexpr int leastManagerNameWidth = 100;

// The edit column's image: a pencil.
QPixmap editImage()
{
    // Drawn upright around the origin, then moved to the centre and turned by 45 degrees. The body
    // spans y -7 to 3 and the tip ends at (0, 7), which lands near (3, 13), at the lower left. The
    // farthest corner, (2.5, -7), is about 7.4 from the centre, so the turned shape stays inside
    // the 16 by 16 image.
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(8, 8);
    painter.rotate(45);
    painter.setPen(QColor(70, 90, 120));
    painter.setBrush(QColor(245, 190, 70));
    painter.drawRect(QRectF(-2.5, -7, 5, 10));
    painter.setBrush(QColor(70, 90, 120));
    painter.drawPolygon(QPolygonF({QPointF(-2.5, 3), QPointF(2.5, 3), QPointF(0, 7)}));
    return image;
}

// Returned by value so that a caller can complete the column before adding it, as createRateList
// does with the image list of the edit column.
widgets::GridColumn centredColumn(const QString& field, const QString& title, int width)
{
    widgets::GridColumn column;
    column.fieldName = field;
    column.title = title;
    column.width = width;
    column.alignment = Qt::AlignCenter;
    return column;
}

} // namespace

TStaffPerformRateSetForm::TStaffPerformRateSetForm(QWidget* AOwner) : TBaseForm(AOwner)
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(QString::fromUtf8(formCaption));
    createImages();
    createComponents();
    createDataComponents();
    // The store is given the dereferenced queries and procedure, so createDataComponents has to
    // run first. The handlers come after it because they reach the grids, the data sources and the
    // store.
    m_store = std::make_unique<settings::RateStore>(*qryDept, *qrySellManagerSelect, *qrySelect,
                                                    *spSetStaffCommissionRate);
    connectHandlers();
    FinishCreate();
}

// --- components -------------------------------------------------------------------------

void TStaffPerformRateSetForm::createImages()
{
    imglstLV = new widgets::ImageList(QSize(16, 16), this);
    imglstLV->setObjectName(QStringLiteral("imglstLV"));
    // Images are addressed by position: the title of the department column takes index 0, so the
    // order of these calls matters. The first two entries are the same picture.
    imglstLV->add(settings::treeNodeImage(QColor(240, 200, 90), true));
    imglstLV->add(settings::treeNodeImage(QColor(240, 200, 90), true));
    imglstLV->add(settings::treeNodeImage(QColor(150, 190, 235), false));
    imglstEdit = new widgets::ImageList(QSize(16, 16), this);
    imglstEdit->setObjectName(QStringLiteral("imglstEdit"));
    // The only image of this list, index 0, which dbgrdhCommisionWineColumns2GetCellParams assigns
    // to the edit cells.
    imglstEdit->add(editImage());
}

void TStaffPerformRateSetForm::createComponents()
{
    QWidget* client = suiForm1->clientArea();
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    row->addWidget(createManagerList());
    // The strip brings its four buttons along; the pointers are kept in the form because
    // connectHandlers wires them later.
    const settings::ArrowStrip arrows = settings::makeArrowStrip(client);
    btnAdd = arrows.btnAdd;
    btnAddAll = arrows.btnAddAll;
    btnDel = arrows.btnDel;
    btnDelAll = arrows.btnDelAll;
    row->addWidget(arrows.strip);
    // The only entry with a stretch factor, so extra width goes to the rate list rather than to
    // the manager lists or the arrows.
    row->addWidget(createRateList(), 1);
}

QWidget* TStaffPerformRateSetForm::createManagerList()
{
    sgrpbxleft = settings::makeGroup(QStringLiteral("sgrpbxleft"), QStringLiteral("销售经理列表"),
                                     suiForm1->clientArea());
    auto* lists = new QHBoxLayout(sgrpbxleft);
    lists->setContentsMargins(3, 18, 3, 3);
    lists->setSpacing(3);

    dbgrdhDept = settings::makeGrid(QStringLiteral("dbgrdhDept"), sgrpbxleft);
    // A starting width; FormCreate sets it again once the grid is styled and its column measured.
    dbgrdhDept->setFixedWidth(270);
    widgets::GridColumn deptName;
    deptName.fieldName = QStringLiteral("DeptName");
    deptName.title = QStringLiteral("部门");
    deptName.width = 243;
    deptName.imageList = imglstLV;
    deptName.showImageAndText = true;
    deptName.titleImageIndex = 0;
    dbgrdhDept->addColumn(deptName);

    auto* managerColumn = new QVBoxLayout;
    dbgrdhSellManager = settings::makeGrid(QStringLiteral("dbgrdhSellManager"), sgrpbxleft);
    dbgrdhSellManager->addColumn(QStringLiteral("StaffName"), QStringLiteral("销售经理"), 174);
    dbgrdhSellManager->setRowNumbersVisible(true);
    auto* locate = new QHBoxLayout;
    lblSearchSellmanager = new QLabel(QStringLiteral("快速定位"), sgrpbxleft);
    lblSearchSellmanager->setObjectName(QStringLiteral("lblSearchSellmanager"));
    // StaffID is the hidden value column: edtSearchSellmanagerSelected reads it back through
    // SelectedValue to find the manager's row. The SQL behind the box is not set here but in
    // dsDeptDataChange, for the current department.
    edtSearchSellmanager = settings::makeQuickLocate(
        QStringLiteral("edtSearchSellmanager"),
        {{QStringLiteral("StaffName"), QStringLiteral("销售经理"), 100},
         {QStringLiteral("StaffSpellCode"), QStringLiteral("拼音"), 72},
         {QStringLiteral("StaffID"), QString(), 80, false}},
        QStringLiteral("StaffSpellCode"), QStringLiteral("StaffID"), sgrpbxleft);
    locate->addWidget(lblSearchSellmanager);
    locate->addWidget(edtSearchSellmanager, 1);
    managerColumn->addWidget(dbgrdhSellManager, 1);
    managerColumn->addLayout(locate);

    lists->addWidget(dbgrdhDept);
    lists->addLayout(managerColumn, 1);
    return sgrpbxleft;
}

QWidget* TStaffPerformRateSetForm::createRateList()
{
    sgrpbxRateList = settings::makeGroup(QStringLiteral("sgrpbxRateList"),
                                         QStringLiteral("销售经理提成比例列表"), suiForm1->clientArea());
    auto* column = new QVBoxLayout(sgrpbxRateList);
    column->setContentsMargins(3, 18, 3, 3);
    dbgrdhCommisionWine = settings::makeGrid(QStringLiteral("dbgrdhCommisionWine"), sgrpbxRateList);
    dbgrdhCommisionWine->addColumn(QStringLiteral("DeptName"), QStringLiteral("部门"), 86);
    dbgrdhCommisionWine->addColumn(centredColumn(QStringLiteral("StaffName"), QStringLiteral("销售经理"), 150));
    dbgrdhCommisionWine->addColumn(
        centredColumn(QStringLiteral("CommissionRate"), QStringLiteral("提成比例(%)"), 95));
    // This column carries a picture instead of a value; its image index is supplied cell by cell
    // in dbgrdhCommisionWineColumns2GetCellParams.
    widgets::GridColumn edit = centredColumn(editFieldName, QStringLiteral("编辑"), 85);
    edit.imageList = imglstEdit;
    dbgrdhCommisionWine->addColumn(edit);
    dbgrdhCommisionWine->setRowNumbersVisible(true);
    column->addWidget(dbgrdhCommisionWine);
    return sgrpbxRateList;
}

void TStaffPerformRateSetForm::createDataComponents()
{
    using settings::makeQuery;
    using settings::makeSource;
    qryDept = makeQuery("qryDept", this);
    // The tree table stands between qryDept and the grid and links each DeptID to its parent
    // through FatherDeptID. The data source below sits on that table, not on the query, which is
    // why LoadDepts has to reopen the table after the query is read.
    const settings::TreeTable depts =
        settings::makeTreeTable("dtstdrvrhDept", "mtblhDept", qryDept, QStringLiteral("DeptID"),
                                QStringLiteral("FatherDeptID"), this);
    dtstdrvrhDept = depts.driver;
    mtblhDept = depts.table;
    dsDept = makeSource("dsDept", mtblhDept, this);
    qrySellManagerSelect = makeQuery("qrySellManagerSelect", this);
    dsSellManagerSelect = makeSource("dsSellManagerSelect", qrySellManagerSelect, this);
    qrySelect = makeQuery("qrySelect", this);
    dsSelect = makeSource("dsSelect", qrySelect, this);
    spSetStaffCommissionRate = new db::StoredProc(this);
    spSetStaffCommissionRate->setObjectName(QStringLiteral("spSetStaffCommissionRate"));
}

void TStaffPerformRateSetForm::connectHandlers()
{
    using framework::Guarded;
    using framework::OnClick;
    dbgrdhDept->setDataSource(dsDept);
    dbgrdhSellManager->setDataSource(dsSellManagerSelect);
    dbgrdhCommisionWine->setDataSource(dsSelect);

    // The tree and the rate list share one handler. Closing either list before it is
    // read again is no change of department: the reopening that follows reports one.
    connect(dsDept, &widgets::DataSource::dataChange, this, Guarded([this] {
                if (mtblhDept->isOpen())
                    dsDeptDataChange();
            }));
    connect(dsSelect, &widgets::DataSource::dataChange, this, Guarded([this] {
                if (qrySelect->isOpen())
                    dsDeptDataChange();
            }));
    connect(edtSearchSellmanager, &TDictionaryExEdit::selected, this,
            Guarded([this](const QString&) { edtSearchSellmanagerSelected(); }));
    OnClick(btnAdd, this, [this] { btnAddClick(); });
    OnClick(btnAddAll, this, [this] { btnAddAllClick(); });
    OnClick(btnDel, this, [this] { btnDelClick(); });
    OnClick(btnDelAll, this, [this] { btnDelAllClick(); });
    connect(dbgrdhCommisionWine, &TDBGridEh::cellClicked, this,
            Guarded([this](int, int column) { dbgrdhCommisionWineCellClick(column); }));

    // The cell handlers answer by writing into the object the grid passes by reference, so they
    // have to run directly within the signal.
    connect(dbgrdhDept, &TDBGridEh::getCellParams, this,
            [this](widgets::CellParams& params) { dbgrdhDeptColumns0GetCellParams(params); });
    connect(dbgrdhDept, &TDBGridEh::drawColumnCell, this,
            [this](widgets::CellDrawArgs& args) { dbgrdhDeptDrawColumnCell(args); });
    connect(dbgrdhCommisionWine, &TDBGridEh::getCellParams, this,
            [this](widgets::CellParams& params) { dbgrdhCommisionWineColumns2GetCellParams(params); });
}

// --- life cycle -------------------------------------------------------------------------

// The designed client area of 1040 by 529, or wider where the grids ask for all their
// columns; on a screen narrower than that, its work area.
void TStaffPerformRateSetForm::resizeToContent()
{
    settings::sizeToContent(*this, QSize(1040, 529));
}

void TStaffPerformRateSetForm::FormCreate()
{
    TBaseForm::FormCreate();
    RelayoutForm(this);
    for (TDBGridEh* grid : {dbgrdhDept, dbgrdhSellManager, dbgrdhCommisionWine})
        StyleGrid(grid, false);
    for (int i = 0; i < dbgrdhDept->columnCount(); ++i)
        dbgrdhDept->setColumnAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
    // On a screen of 1024 pixels the managers' names give up width, so that the rate list
    // shows every column whole, its pencils too.
    settings::fitWidthToColumns(dbgrdhDept);
    settings::fitWidthToColumns(dbgrdhSellManager, leastManagerNameWidth);
    settings::fitWidthToColumns(dbgrdhCommisionWine, settings::everyColumn);
    // The department grid is 270 wide, or as wide as its column needs.
    dbgrdhDept->setFixedWidth(qMax(270, dbgrdhDept->sizeHint().width()));
    // Comes last because the size depends on the grid widths settled above.
    resizeToContent();
}

void TStaffPerformRateSetForm::FormShow()
{
    // An opening that ends early shows the dialog with the lists it has.
    framework::RunOpening([this] {
        // The departments come first: reopening the tree reports a change that sets FDeptID, which
        // the manager list is then read with. When LoadDepts fails, its silent abort leaves this
        // sequence and the other two lists are not read.
        TBaseForm::FormShow();
        LoadDepts();
        RefreshSellManagerList();
        RefreshRateList();
    });
}

// --- lists ------------------------------------------------------------------------------

void TStaffPerformRateSetForm::LoadDepts()
{
    // A database error is reported here and replaced by a silent abort, so the caller stops
    // without a second message. Other exceptions pass through unchanged.
    try {
        m_store->loadDepartments();
        // Closing reports a change too, which the isOpen test in connectHandlers drops; opening
        // then reports the department that is current.
        mtblhDept->close();
        mtblhDept->open();
    } catch (const db::Error&) {
        ShowMessageDialog(QStringLiteral("获取部门信息失败"), QString(), 1, 0, false);
        throw SilentAbort();
    }
}

void TStaffPerformRateSetForm::RefreshSellManagerList()
{
    // Uses the department last stored by dsDeptDataChange, which may be an earlier one when the
    // tree has no current row.
    m_store->loadManagersWithoutRate(FDeptID);
}

void TStaffPerformRateSetForm::RefreshRateList()
{
    m_store->loadRates();
}

// Reopening the rate list reads the manager list again through the data-change handler
// whenever a department is current; only without one is it read here.
void TStaffPerformRateSetForm::RefreshBothLists()
{
    RefreshRateList();
    if (mtblhDept->currentRow() < 0)
        RefreshSellManagerList();
}

void TStaffPerformRateSetForm::dsDeptDataChange()
{
    // Without a current department FDeptID and the manager list stay as they are.
    if (mtblhDept->currentRow() < 0)
        return;
    // Stored before the two calls below, since the list and the quick search have to cover the
    // same department. The id comes from the tree even when the rate list raised the change.
    FDeptID = mtblhDept->fieldValue(u"DeptID").toInt();
    RefreshSellManagerList();
    edtSearchSellmanager->setSql(settings::RateStore::managerLookupSql(FDeptID));
}

void TStaffPerformRateSetForm::edtSearchSellmanagerSelected()
{
    // Read before Clear empties the box at the end; a value that is no integer becomes 0.
    const int staffId = settings::integerOr(edtSearchSellmanager->SelectedValue(), 0);
    if (dbgrdhSellManager->isEnabled() && dbgrdhSellManager->isVisible())
        dbgrdhSellManager->setFocus();
    // Makes the found manager the current row, which is the one btnAddClick gives a rate to.
    qrySellManagerSelect->locate(u"StaffID", staffId);
    edtSearchSellmanager->Clear();
}

// --- actions ----------------------------------------------------------------------------

std::optional<double> TStaffPerformRateSetForm::AskRate(double defaultRate) const
{
    const long double typed = InputNumber(1, QStringLiteral("比例:"), 5, defaultRate, 2, QStringLiteral("%"));
    // InputNumber answers -1 when the user gives up, so this test has to precede the one for
    // negatives; the other way round, cancelling would bring up the message. An entry of 12.5 is
    // returned, 0 is accepted, and -0.5 is refused with the message.
    if (typed == -1)
        return std::nullopt;
    if (typed < 0) {
        ShowMessageDialog(QStringLiteral("提成比例不能为负数！"), QString(), 1, 0, false);
        return std::nullopt;
    }
    return double(typed);
}

std::optional<double> TStaffPerformRateSetForm::AskNewRate()
{
    iSetSign = ssAdd;
    // With no manager listed, the user is not asked for a number at all. The caller sees the same
    // empty result as after a cancelled entry and does nothing.
    if (!settings::listHasRows(qrySellManagerSelect))
        return std::nullopt;
    return AskRate(0);
}

void TStaffPerformRateSetForm::btnAddClick()
{
    if (const std::optional<double> rate = AskNewRate()) {
        // Applies to the current manager only; the lists are then read again because the manager
        // leaves one and appears in the other.
        ExecStaffCommissionRateSet(ssAdd, *rate);
        RefreshBothLists();
    }
}

void TStaffPerformRateSetForm::btnAddAllClick()
{
    if (const std::optional<double> rate = AskNewRate()) {
        AddRateToListedManagers(*rate);
        RefreshBothLists();
    }
}

int TStaffPerformRateSetForm::editColumn() const
{
    // Looked up at each call instead of being remembered, so it still holds after columns change
    // places.
    return dbgrdhCommisionWine->columnByField(editFieldName);
}

void TStaffPerformRateSetForm::dbgrdhCommisionWineCellClick(int column)
{
    if (column != editColumn())
        return;
    iSetSign = ssChange;
    if (!settings::listHasRows(qrySelect))
        return;
    // The input starts from the rate the row has now: a row with 12.5 opens with 12.5. Text that
    // is no number gives 0.
    const std::optional<double> rate = AskRate(qrySelect->fieldText(u"CommissionRate").toDouble());
    if (!rate)
        return;
    ExecStaffCommissionRateSet(ssChange, *rate);
    RefreshBothLists();
}

void TStaffPerformRateSetForm::btnDelClick()
{
    // The name serves the question only; which record goes is read from the current row in
    // ExecStaffCommissionRateSet.
    const QString name =
        settings::listHasRows(qrySelect) ? qrySelect->fieldText(u"StaffName") : QString();
    if (!settings::askYes(QStringLiteral("确定要删除[") + name + QStringLiteral("]吗？(Y/N)")))
        return;
    ExecStaffCommissionRateSet(ssDelete, 0);
    RefreshBothLists();
}

void TStaffPerformRateSetForm::btnDelAllClick()
{
    if (!settings::askYes(QStringLiteral("确定要删除所有已设置的信息吗？(Y/N)")))
        return;
    ExecStaffCommissionRateSet(ssDeleteAll, 0);
    RefreshBothLists();
}

// Giving a rate needs a current manager and an open rate list; the other codes need a
// current rated row and an open manager list.
bool TStaffPerformRateSetForm::CanStore(int code) const
{
    if (!qrySellManagerSelect->isOpen() || !qrySelect->isOpen())
        return false;
    // Tests the list that the ids will be read from, so that ExecStaffCommissionRateSet has a
    // current row to take them from.
    return code == ssAdd ? !qrySellManagerSelect->isEmpty() : !qrySelect->isEmpty();
}

// One rate change. A refusal of the procedure shows its message, with the open
// transaction checked, and a failing call its failure, both as every form shows them
// (framework::ShowFailure). The caller reads both lists again either way.
void TStaffPerformRateSetForm::ExecStaffCommissionRateSet(int code, double rate)
{
    if (!CanStore(code))
        return;
    const bool giving = code == ssAdd;
    // A manager being given a rate stands in the left list; for the other codes the id comes from
    // the current row of the rate list.
    const int staffId = giving ? qrySellManagerSelect->fieldValue(u"StaffID").toInt()
                               : qrySelect->fieldValue(u"StaffID").toInt();
    // Only changing and deleting one record name a rate record; adding and deleting all send -1.
    // Changing a row with StaffID 12 and StaffCommissionRateID 7 to 5 percent sends 12, 7 and 5.
    const int rateId = code == ssChange || code == ssDelete
                           ? qrySelect->fieldValue(u"StaffCommissionRateID").toInt()
                           : -1;
    try {
        // The code is cast as it is, so the form's constants have to keep the same values as
        // settings::RateAction.
        m_store->change({settings::RateAction(code), staffId, rateId, rate});
    } catch (const db::Error& error) {
        framework::ShowFailure(error, 0);
    }
}

void TStaffPerformRateSetForm::AddRateToListedManagers(double rate)
{
    if (!CanStore(ssAdd))
        return;
    qrySellManagerSelect->disableControls();
    // Enables the controls again on every way out, an exception from requireField included. It
    // ends with this method, so the list is live again before btnAddAllClick refreshes it.
    const auto thaw = qScopeGuard([this] { qrySellManagerSelect->enableControls(); });
    const int idField = qrySellManagerSelect->requireField(u"StaffID");
    const int nameField = qrySellManagerSelect->requireField(u"StaffName");
    QVector<int> staffIds;
    QStringList names;
    // Reads by row index, which leaves the current row alone. Both lists are filled in the same
    // pass, so position i in names belongs to position i in staffIds; ShowRefusals depends on that
    // to name the managers who were refused.
    for (int row = 0; row < qrySellManagerSelect->rowCount(); ++row) {
        staffIds << qrySellManagerSelect->value(row, idField).toInt();
        names << qrySellManagerSelect->value(row, nameField).toString();
    }
    try {
        // Refusals of single managers are shown together after the call, while a database error
        // goes to the handler below; either way the caller reads the lists again.
        settings::ShowRefusals(m_store->giveRate(staffIds, rate), names,
                               QStringLiteral("有%1个销售经理未能设置提成比例"));
    } catch (const db::Error& error) {
        framework::ShowFailure(error, 0);
    }
}

// --- cells ------------------------------------------------------------------------------

void TStaffPerformRateSetForm::dbgrdhDeptColumns0GetCellParams(widgets::CellParams& params)
{
    settings::setTreeNodeImage(*mtblhDept, params);
}

void TStaffPerformRateSetForm::dbgrdhCommisionWineColumns2GetCellParams(widgets::CellParams& params)
{
    // The row test keeps an empty rate list from showing a pencil with nothing to edit.
    if (params.column == editColumn() && settings::listHasRows(qrySelect))
        params.imageIndex = 0;
}

void TStaffPerformRateSetForm::dbgrdhDeptDrawColumnCell(widgets::CellDrawArgs& args)
{
    settings::highlightTreeCell(args);
}

// --- the module -------------------------------------------------------------------------

bool ShowStaffPerformRateSetForm()
{
    return framework::OpenModuleDialog<TStaffPerformRateSetForm>(StaffPerformRateSetForm);
}
