#pragma once

#include "platform/widgets/GridCellEvents.h"
#include "platform/widgets/GridColumn.h"

#include <QPointer>
#include <QTableView>
#include <QVector>
#include <functional>

namespace db {
class DataSet;
} // namespace db

namespace widgets {
class DataSetModel;
class DataSource;
class GridDelegate;
class GridHeader;
} // namespace widgets

class TMemTableEh;

// The data-aware grid: a QTableView over a DataSetModel of the data set of a data
// source, with the columns given to it (field, title, width, alignment, visibility,
// images). It is read-only. Its current row is the data set's current row both
// ways: moving in the grid moves the data set, moving the data set moves the grid.
//
// Look: whole-row selection, several selected rows, row numbers in the indicator
// (the vertical header), title and row heights, fonts (setFont for data,
// setTitleFont, setFooterFont), colours of the fixed area, data area and even rows,
// column and row lines each on or off, multi-line titles (a title breaks at "|").
//
// Events (Qt signals; handlers run on direct connections and may change the
// arguments): getCellParams, then drawColumnCell, for every data cell drawn; keyDown
// for every key pressed in the grid.
//
// Sorting: with title sorting on, a click on a title sorts the rows the data set
// already holds (no query) by that column; a second click reverses it; a click with
// Ctrl held adds the column as a further key. The data set's rows are reordered
// (DataSet::reorderRows), keys compared as db::compareValues does.
//
// Layout: saveLayout/restoreLayout write and read column order, widths and
// visibility in one section of an ini file (QSettings IniFormat); columns are keyed
// by field name, so a restore changes only the columns the file and grid share.
//
// A grid bound to a TMemTableEh with a tree draws its first visible column as the
// tree: indentation by level, tree lines, and the node image of the cell parameters.
class TDBGridEh : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)

public:
    struct SortKey
    {
        int column = -1;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const SortKey&) const = default;
    };

    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    // --- data ---
    void setDataSource(widgets::DataSource* source);
    widgets::DataSource* dataSource() const;
    db::DataSet* dataSet() const;

    // --- columns ---
    int addColumn(const widgets::GridColumn& column);
    int addColumn(const QString& fieldName, const QString& title, int width,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    void setColumns(const QVector<widgets::GridColumn>& columns);
    void clearColumns();
    int columnCount() const { return int(m_columns.size()); }
    const widgets::GridColumn& column(int index) const { return m_columns.at(index); }
    void setColumn(int index, const widgets::GridColumn& column);
    // Index of the column showing the field (case-insensitive), -1 when none does.
    int columnByField(const QString& fieldName) const;
    void setColumnWidthOf(int index, int width);
    int columnWidthOf(int index) const;
    void setColumnVisible(int index, bool visible);
    bool columnVisible(int index) const;
    void setColumnAlignment(int index, Qt::Alignment alignment);
    void setColumnTitleAlignment(int index, Qt::Alignment alignment);
    // The columns in the order shown (indexes into column()).
    QVector<int> visualOrder() const;
    void moveColumn(int fromVisual, int toVisual);

    // --- options ---
    void setRowSelect(bool wholeRow);
    bool rowSelect() const { return m_rowSelect; }
    void setMultiSelect(bool several);
    bool multiSelect() const { return m_multiSelect; }
    // Data set rows selected, in ascending order (the current row when nothing else is).
    QVector<int> selectedRows() const;
    void setRowNumbersVisible(bool visible);
    bool rowNumbersVisible() const { return m_rowNumbers; }
    void setIndicatorWidth(int width);
    // The width the grid asks of its layout, which may give it less (its columns then
    // scroll sideways); 0, the default, asks what the table view asks.
    void setPreferredWidth(int width);
    QSize sizeHint() const override;

    void setTitleHeight(int height);
    int titleHeight() const { return m_titleHeight; }
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }
    void setTitleFont(const QFont& font);
    QFont titleFont() const { return m_titleFont; }
    void setFooterFont(const QFont& font) { m_footerFont = font; }
    QFont footerFont() const { return m_footerFont; }
    void setDataColor(const QColor& color);
    QColor dataColor() const { return m_dataColor; }
    void setDataTextColor(const QColor& color);
    QColor dataTextColor() const { return m_dataTextColor; }
    void setTitleTextColor(const QColor& color);
    QColor titleTextColor() const { return m_titleTextColor; }
    void setFixedColor(const QColor& color);
    QColor fixedColor() const { return m_fixedColor; }
    void setFooterColor(const QColor& color) { m_footerColor = color; }
    // An invalid colour draws even rows like odd ones.
    void setEvenRowColor(const QColor& color);
    QColor evenRowColor() const { return m_evenRowColor; }
    void setColumnLinesVisible(bool visible);
    bool columnLinesVisible() const { return m_columnLines; }
    void setRowLinesVisible(bool visible);
    bool rowLinesVisible() const { return m_rowLines; }
    void setLineColor(const QColor& color);
    QColor lineColor() const { return m_lineColor; }
    void setMultiTitle(bool multiLine);
    bool multiTitle() const { return m_multiTitle; }
    void setFlat(bool flat);

    // --- sorting ---
    void setTitleSorting(bool enabled);
    void setMultiColumnSorting(bool enabled) { m_multiSort = enabled; }
    // The title-button default of the columns: sets every column's titleButton and
    // is taken by the columns added later.
    void setDefaultTitleButton(bool titleButton);
    // Sorts the data set's rows by these keys (grid columns) and marks the titles.
    void sortByKeys(const QVector<SortKey>& keys);
    QVector<SortKey> sortKeys() const { return m_sortKeys; }
    // What a click on the title of a column does; `addKey` is the modifier of a
    // multi-column sort.
    void titleClick(int column, bool addKey);

    // --- layout ---
    void saveLayout(const QString& iniFile, const QString& section) const;
    void restoreLayout(const QString& iniFile, const QString& section);

    // Ends a pending mouse capture or drag (the cancel-mode message).
    void cancelMode();

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Used by the drawing: the tree table behind the grid, if it is one.
    TMemTableEh* treeTable() const;

signals:
    void getCellParams(widgets::CellParams& params);
    void drawColumnCell(widgets::CellDrawArgs& args);
    // A double click on a data cell (the row is then current).
    void cellDoubleClicked(int row, int column);
    void cellClicked(int row, int column);
    void titleClicked(int column);
    // OnKeyDown: a key pressed while the grid has the focus, before the grid handles
    // it. A handler that sets the key to 0 consumes it.
    void keyDown(int& key, Qt::KeyboardModifiers modifiers);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class widgets::GridDelegate;
    void rebuildModelColumns();
    void applyColumn(int index);
    void followDataSetRow(int row);
    void onDataReset();
    void onHeaderClicked(int logicalIndex);
    void applyLineStyle();
    void applyHeaderStyle();
    void applySelectionMode();
    void updateIndicatorWidth();
    void watchMouse(QWidget* widget);

    widgets::DataSetModel* m_model = nullptr;
    widgets::GridDelegate* m_delegate = nullptr;
    widgets::GridHeader* m_header = nullptr;
    QVector<widgets::GridColumn> m_columns;
    QVector<SortKey> m_sortKeys;
    bool m_rowSelect = true;
    bool m_multiSelect = false;
    bool m_rowNumbers = false;
    bool m_multiTitle = false;
    bool m_titleSorting = false;
    bool m_multiSort = false;
    bool m_defaultTitleButton = false;
    bool m_columnLines = true;
    bool m_rowLines = true;
    bool m_syncingRow = false;
    int m_titleHeight = 22;
    int m_rowHeight = 20;
    int m_tag = 0;
    QFont m_titleFont;
    QFont m_footerFont;
    QColor m_dataColor = Qt::white;
    QColor m_dataTextColor = Qt::black;
    QColor m_titleTextColor = Qt::black;
    QColor m_fixedColor = QColor(240, 240, 240);
    QColor m_footerColor = QColor(240, 240, 240);
    QColor m_evenRowColor;
    QColor m_lineColor = QColor(208, 208, 208);
    int m_indicatorWidth = -1;
    int m_preferredWidth = 0;
    // The widget holding a pressed mouse button, and where: what cancelMode ends.
    QPointer<QWidget> m_pressedIn;
    QPoint m_pressedAt;
    Qt::KeyboardModifiers m_pressModifiers;
};
