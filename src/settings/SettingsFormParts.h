#pragma once

// Pieces that the list-to-list settings dialogs build alike: their group boxes and
// read-only grids, the strip of four arrow buttons between two lists, the quick-locate
// box under a list, the images and highlight colours of a tree grid, and the small
// checks and questions of their handlers.

#include "framework/ComponentClasses.h"
#include "platform/controls/DictionaryColumn.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <limits>

namespace settings {

// The highlight of a tree grid: the focused cell $CF9747, a selected one $F0CAA6.
inline const QColor focusedCellColor{71, 151, 207};
inline const QColor selectedCellColor{166, 202, 240};

// Data components of a form, named and owned by it.
db::Query* makeQuery(const char* name, QObject* owner);
widgets::DataSource* makeSource(const char* name, db::DataSet* dataSet, QObject* owner);

// An in-memory tree table that takes the rows of `provider` through its dataset driver
// when it opens: key field, parent field, every node expanded.
struct TreeTable
{
    TDataSetDriverEh* driver = nullptr;
    TMemTableEh* table = nullptr;
};
TreeTable makeTreeTable(const char* driverName, const char* tableName, db::DataSet* provider,
                        const QString& keyField, const QString& parentField, QObject* owner);

TsuiGroupBox* makeGroup(const QString& name, const QString& caption, QWidget* parent);

// A read-only grid selecting whole rows.
TDBGridEh* makeGrid(const QString& name, QWidget* parent);

// A grid that asks for the width of all its columns beside its indicator (with row
// numbers, room for three digits) and its scroll bar, whatever rows it will hold, and
// can do with `leastColumnsWidth` pixels of its columns (the width of its first column
// when negative): narrower than its columns, it scrolls them sideways, the indicator
// staying in place. A grid of one column narrows that column instead.
void fitWidthToColumns(TDBGridEh* grid, int leastColumnsWidth = -1);
// The least width of a grid that shows all its columns whole.
inline constexpr int everyColumn = std::numeric_limits<int>::max();

// The layouts and their items of a form hold the sizes they were first asked: after its
// grids have been styled and given their widths, they are to be asked again.
void refreshSizeHints(QWidget& form);

// Sizes a settings dialog to its designed client area, or wider where its grids ask
// for their columns, then keeps it on its screen's work area (framework::KeepOnScreen):
// on a narrower screen the grids give up width and scroll. The dialog is then no
// smaller than its controls need whole, unless its work area is.
void sizeToContent(framework::ModuleForm& form, const QSize& designedClient);

// The strip between the two lists, as wide as its buttons, which a finger presses: add,
// add all, delete, delete all, top to bottom, with their hints.
struct ArrowStrip
{
    QWidget* strip = nullptr;
    TsuiArrowButton* btnAdd = nullptr;
    TsuiArrowButton* btnAddAll = nullptr;
    TsuiArrowButton* btnDel = nullptr;
    TsuiArrowButton* btnDelAll = nullptr;
};
ArrowStrip makeArrowStrip(QWidget* parent);

// A quick-locate box: upper-case input matched in `indexField`, the chosen row's
// `valueField` as its value, the drop-down following the edit.
TDictionaryExEdit* makeQuickLocate(const QString& name, const QVector<DictionaryColumn>& columns,
                                   const QString& indexField, const QString& valueField,
                                   QWidget* parent);

// The images of a tree column: 0 the title, 1 a node with nodes below it, 2 a node
// without.
QPixmap treeNodeImage(const QColor& fill, bool withChildren);
// The node image of a cell of the tree column (column 0) of `table`.
void setTreeNodeImage(const TMemTableEh& table, widgets::CellParams& params);

// The highlight colours of a tree grid's cells; the grid then draws them.
void highlightTreeCell(widgets::CellDrawArgs& args);
// The focused cell's colour only, for the plain lists.
void highlightFocusedCell(widgets::CellDrawArgs& args);

// The integer of a text, or `fallback` when it is none.
int integerOr(const QString& text, int fallback);

bool listHasRows(const db::DataSet* list);

// The yes/no question of the message dialog; true for Yes.
bool askYes(const QString& question);

} // namespace settings
