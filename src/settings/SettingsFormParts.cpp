/*
 * Builds and sizes the widgets and data components that settings dialogs share, and supplies small
 * helpers for their handlers. The make functions give each object its name and a Qt parent, which
 * deletes it, so callers keep plain pointers. Sizing has an order: the grids get their columns and
 * style, then fitWidthToColumns sets their widths, and sizeToContent comes last because it
 * measures the layout that results. The highlight and image helpers only change the arguments of a
 * grid's cell events and keep no state.
 */
#include "settings/SettingsFormParts.h"

#include "framework/KeepOnScreen.h"
#include "framework/ModuleForm.h"
#include "framework/TouchSizes.h"
#include "framework/UnitPub.h"
#include "platform/controls/TDictionaryExEdit.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/GridCellEvents.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TDataSetDriverEh.h"
#include "platform/widgets/TMemTableEh.h"
#include "platform/widgets/TsuiArrowButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiGroupBox.h"

#include <QHeaderView>
#include <algorithm>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace settings {

namespace {

// The button is square, with the finger height used for both sides.
TsuiArrowButton* makeArrow(const QString& name, Qt::ArrowType arrow, bool doubled,
                           const QString& hint, QWidget* parent)
{
    auto* button = new TsuiArrowButton(arrow, parent);
    button->setObjectName(name);
    button->setDoubleArrow(doubled);
    button->setToolTip(hint);
    button->setFixedSize(framework::fingerButtonHeight, framework::fingerButtonHeight);
    return button;
}

} // namespace

db::Query* makeQuery(const char* name, QObject* owner)
{
    auto* query = new db::Query(owner);
    query->setObjectName(QString::fromLatin1(name));
    return query;
}

widgets::DataSource* makeSource(const char* name, db::DataSet* dataSet, QObject* owner)
{
    auto* source = new widgets::DataSource(dataSet, owner);
    source->setObjectName(QString::fromLatin1(name));
    return source;
}

// Links provider, driver and table in that order and sets the tree fields before the tree view is
// switched on. Nothing is opened here; the caller opens the table when the provider can deliver
// its rows.
TreeTable makeTreeTable(const char* driverName, const char* tableName, db::DataSet* provider,
                        const QString& keyField, const QString& parentField, QObject* owner)
{
    TreeTable tree;
    tree.driver = new TDataSetDriverEh(owner);
    tree.driver->setObjectName(QString::fromLatin1(driverName));
    tree.driver->setProviderDataSet(provider);
    tree.table = new TMemTableEh(owner);
    tree.table->setObjectName(QString::fromLatin1(tableName));
    tree.table->setDataDriver(tree.driver);
    tree.table->setTreeKeyField(keyField);
    tree.table->setTreeParentField(parentField);
    tree.table->setTreeViewActive(true);
    return tree;
}

TsuiGroupBox* makeGroup(const QString& name, const QString& caption, QWidget* parent)
{
    auto* group = new TsuiGroupBox(caption, parent);
    group->setObjectName(name);
    return group;
}

TDBGridEh* makeGrid(const QString& name, QWidget* parent)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(name);
    grid->setRowSelect(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

void fitWidthToColumns(TDBGridEh* grid, int leastColumnsWidth)
{
    // Set before the fixed part is summed, since that sum reads the vertical header's width. The
    // room is three digits in the grid's own font plus 16 pixels.
    if (grid->rowNumbersVisible())
        grid->setIndicatorWidth(grid->fontMetrics().horizontalAdvance(QStringLiteral("888")) + 16);
    // The scroll bar's width is counted even while none is shown, so rows added later do not take
    // width from the columns.
    const int fixedPart = 2 * grid->frameWidth() + grid->verticalHeader()->width() +
                          grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    int columns = 0;
    for (int i = 0; i < grid->columnCount(); ++i)
        columns += grid->columnWidthOf(i);
    // A grid without columns has no first column to measure and counts 0.
    const int firstColumn = grid->columnCount() > 0 ? grid->columnWidthOf(0) : 0;
    grid->setPreferredWidth(fixedPart + columns);
    // With columns of 100, 80 and 120 and a fixed part of 40, the preferred width is 340. The
    // minimum is 140 by default, 240 for a least width of 200, and 340 for everyColumn. The
    // smaller value is taken before the fixed part is added, so the largest int of everyColumn
    // cannot overflow.
    grid->setMinimumWidth(fixedPart + std::min(columns, leastColumnsWidth >= 0 ? leastColumnsWidth
                                                                               : firstColumn));
    // A list of one column shows it at the list's width: its centred names stay in view
    // when the list is narrower than the column.
    if (grid->columnCount() == 1)
        grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void refreshSizeHints(QWidget& form)
{
    // The search is recursive, so widgets in nested groups drop their cached sizes too; the
    // layouts are invalidated after them.
    for (QWidget* widget : form.findChildren<QWidget*>())
        widget->updateGeometry();
    for (QLayout* layout : form.findChildren<QLayout*>())
        layout->invalidate();
}

// The client area must already have its layout, which is used without a null check.
void sizeToContent(framework::ModuleForm& form, const QSize& designedClient)
{
    refreshSizeHints(form);
    const QLayout* layout = form.suiForm1->clientArea()->layout();
    // The width comes from the size hint, so the grids get their preferred widths, but the height
    // only from the minimum, so long lists do not stretch the dialog. Each side is at least the
    // designed one: a hint 1100 wide and a minimum 500 high against 1000 x 600 give 1100 x 600.
    const QSize client =
        QSize(layout->sizeHint().width(), layout->minimumSize().height()).expandedTo(designedClient);
    const int border = 2 * form.suiForm1->borderWidth();
    // The form's size adds the frame to the client: a border of 4 and a title bar of 30 turn 1100
    // x 600 into 1108 x 638.
    framework::SizeOnScreen(form, QSize(client.width() + border,
                                        client.height() + border + form.suiForm1->titleBarHeight()));
}

ArrowStrip makeArrowStrip(QWidget* parent)
{
    ArrowStrip arrows;
    arrows.strip = new QWidget(parent);
    arrows.strip->setObjectName(QStringLiteral("pnlArrows"));
    // The 4 extra pixels are the column's left and right margins of 2 each; change them together
    // or the buttons no longer fit exactly.
    arrows.strip->setFixedWidth(framework::fingerButtonHeight + 4);
    auto* column = new QVBoxLayout(arrows.strip);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(12);
    arrows.btnAdd = makeArrow(QStringLiteral("btnAdd"), Qt::RightArrow, false,
                              QStringLiteral("增加"), arrows.strip);
    arrows.btnAddAll = makeArrow(QStringLiteral("btnAddAll"), Qt::RightArrow, true,
                                 QStringLiteral("增加"), arrows.strip);
    arrows.btnDel = makeArrow(QStringLiteral("btnDel"), Qt::LeftArrow, false,
                              QStringLiteral("删除"), arrows.strip);
    arrows.btnDelAll = makeArrow(QStringLiteral("btnDelAll"), Qt::LeftArrow, true,
                                 QStringLiteral("全部删除"), arrows.strip);
    // This stretch and the equal one after the buttons keep them centred vertically between the
    // lists.
    column->addStretch(1);
    for (TsuiArrowButton* button : {arrows.btnAdd, arrows.btnAddAll, arrows.btnDel, arrows.btnDelAll})
        column->addWidget(button);
    column->addStretch(1);
    return arrows;
}

TDictionaryExEdit* makeQuickLocate(const QString& name, const QVector<DictionaryColumn>& columns,
                                   const QString& indexField, const QString& valueField,
                                   QWidget* parent)
{
    auto* edit = new TDictionaryExEdit(parent);
    edit->setObjectName(name);
    edit->setCharCase(TDictionaryExEdit::CharCase::Upper);
    edit->setColumns(columns);
    edit->setIndexFieldName(indexField);
    edit->setValueFieldName(valueField);
    edit->setDictionaryExPosition(TDictionaryExEdit::DropDownPosition::FollowEdit);
    edit->setMinimumHeight(32);
    // As wide as the list above it, which sets the column's width.
    edit->setSizePolicy(QSizePolicy::Ignored, edit->sizePolicy().verticalPolicy());
    // The Ignored policy drops the edit's own width hint, so this is the limit that keeps the box
    // usable in a narrow column.
    edit->setMinimumWidth(80);
    return edit;
}

// Draws a 16 x 16 node image in the given colour, with a darker outline of the same hue. Painting
// on a pixmap needs the GUI application to exist.
QPixmap treeNodeImage(const QColor& fill, bool withChildren)
{
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(fill.darker(160));
    painter.setBrush(fill);
    // The half-pixel offsets centre the one-pixel outline on whole pixels, which keeps straight
    // edges sharp under antialiasing.
    painter.drawRoundedRect(QRectF(1.5, 4.5, 13, 10), 2, 2);
    // The tab spans 2.5 to 5.5 and so overlaps the body, which starts at 4.5; it marks a node with
    // children.
    if (withChildren)
        painter.drawRect(QRectF(1.5, 2.5, 6, 3));
    return image;
}

void setTreeNodeImage(const TMemTableEh& table, widgets::CellParams& params)
{
    // Cells outside the tree column, negative rows and tables not shown as a tree keep the image
    // they came with.
    if (params.column != 0 || params.row < 0 || !table.isTree())
        return;
    params.imageIndex = table.nodeHasChildren(params.row) ? 1 : 2;
}

void highlightTreeCell(widgets::CellDrawArgs& args)
{
    // Focus is tested first, so the focused cell stands out inside a selected row. A cell that is
    // neither keeps its background.
    if (args.focused)
        args.background = focusedCellColor;
    else if (args.selected)
        args.background = selectedCellColor;
}

void highlightFocusedCell(widgets::CellDrawArgs& args)
{
    if (args.focused)
        args.background = focusedCellColor;
}

// Accepts a whole number that fits an int: " 12 " gives 12, while an empty text, "1.5" or
// "99999999999" gives the fallback.
int integerOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool listHasRows(const db::DataSet* list)
{
    // The open check comes first, so a closed list is not asked for its rows. The pointer must not
    // be null.
    return list->isOpen() && !list->isEmpty();
}

bool askYes(const QString& question)
{
    // Only the result 6 counts as Yes; every other one gives false.
    return ShowMessageDialog(question, QString(), 2, 0, false) == 6;
}

} // namespace settings
