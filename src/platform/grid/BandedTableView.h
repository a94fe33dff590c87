#pragma once

#include "platform/grid/BandedColumn.h"
#include "platform/grid/DataController.h"
#include "platform/grid/GridBand.h"
#include "platform/grid/HeaderPainter.h"
#include "platform/grid/ViewOptions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QItemSelectionModel;
class QItemSelection;
class QModelIndex;
class QPainter;
class QWidget;

namespace db {
class DataSet;
}

namespace grid {

class BandedViewModel;

// One indicator cell the grid is about to paint: the corner above the row numbers,
// or the indicator of one row.
struct IndicatorCellInfo
{
    enum class Kind { Header, Row };
    Kind kind = Kind::Row;
    QRect bounds;
    QRect contentBounds;
    int rowIndex = -1; // display row, rows of the view counted from 0
    bool recordSelected = false;
};

// A place of a band in the band header: its level (0 at the top), the run of display
// columns under it, and whether it reaches down to the column headers.
struct BandSpan
{
    int band = -1;
    int level = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    bool reachesColumns = false;
};

// A banded table view over a data set: bands on several levels, columns under bands,
// sorting, filtering, grouping, summaries, selection and the focused row. It is the
// model a TcxGrid shows and prints; it holds no widget. Columns and bands are its
// children (components of the form that owns the grid).
class BandedTableView : public QObject
{
    Q_OBJECT
    Q_PROPERTY(grid::OptionsView* OptionsView READ optionsView CONSTANT)
    Q_PROPERTY(grid::OptionsSelection* OptionsSelection READ optionsSelection CONSTANT)
    Q_PROPERTY(grid::OptionsData* OptionsData READ optionsData CONSTANT)
    Q_PROPERTY(grid::OptionsCustomize* OptionsCustomize READ optionsCustomize CONSTANT)

public:
    using IndicatorDrawHandler = std::function<void(BandedTableView* sender, QPainter* canvas,
                                                    IndicatorCellInfo& cell, bool& done)>;
    // Asked once when the user commits an edited value (Enter, leaving the cell, closing
    // the editor), before the value is stored in the record; false keeps the stored one.
    using EditCommitHandler =
        std::function<bool(const BandedColumn* column, int record, const QVariant& value)>;

    explicit BandedTableView(QObject* parent = nullptr);
    ~BandedTableView() override;

    grid::OptionsView* optionsView() const { return m_optionsView; }
    grid::OptionsSelection* optionsSelection() const { return m_optionsSelection; }
    grid::OptionsData* optionsData() const { return m_optionsData; }
    grid::OptionsCustomize* optionsCustomize() const { return m_optionsCustomize; }

    // --- structure ---
    GridBand* addBand();
    int bandCount() const { return int(m_bands.size()); }
    GridBand* band(int position) const { return m_bands.at(position); }
    void clearBands();
    BandedColumn* createColumn();
    int columnCount() const { return int(m_columns.size()); }
    BandedColumn* column(int index) const { return m_columns.at(index); }
    BandedColumn* columnByName(const QString& name) const;
    BandedColumn* columnByCaption(const QString& caption) const;
    void clearColumns();
    // Changes between the two are applied once, at the end.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    // --- what is shown ---
    // Visible columns in display order: bands left to right (fixed bands first), each band's
    // own columns before those of its child bands.
    const QList<BandedColumn*>& visibleColumns() const { return m_visible; }
    QList<BandSpan> bandSpans() const { return m_bandSpans; }
    int bandLevelCount() const { return m_bandLevels; }
    // The leading display columns that belong to bands fixed at the left edge.
    int fixedColumnCount() const { return m_fixedColumns; }
    // Order of all columns (also hidden ones) from which the display order is taken.
    const QList<BandedColumn*>& columnOrder() const { return m_order; }
    void setColumnOrder(const QList<BandedColumn*>& order);
    // Moves a column, as the user drags its header, to a display position among the
    // columns of its own band; it never leaves its band.
    void moveColumn(BandedColumn* column, int displayPosition);

    // --- data ---
    void setDataSet(db::DataSet* dataSet);
    db::DataSet* dataSet() const { return m_data.dataSet(); }
    QAbstractItemModel* model() const;
    QItemSelectionModel* selectionModel() const { return m_selection; }

    int rowCount() const { return m_data.rowCount(); }
    DataController::RowKind rowKind(int row) const { return m_data.rowKind(row); }
    int recordOfRow(int row) const { return m_data.recordOfRow(row); }
    int rowOfRecord(int record) const { return m_data.rowOfRecord(record); }
    int recordCount() const { return m_data.recordCount(); }
    QVariant value(int row, const BandedColumn* column) const;
    QString displayText(int row, const BandedColumn* column) const;
    // Group rows: the grouped column's caption, its value and the group summaries.
    QString groupRowText(int row);
    int groupLevelOfRow(int row) const;
    bool isGroupExpanded(int row) const;
    void setGroupExpanded(int row, bool expanded);

    // --- sorting, grouping, filtering ---
    void sortBy(BandedColumn* column, BandedColumn::SortOrder order);
    // Header click: ascending first, then toggles.
    void toggleSort(BandedColumn* column);
    QList<BandedColumn*> sortedColumns() const { return m_sorted; }
    void groupBy(BandedColumn* column, int index = -1);
    void ungroup(BandedColumn* column);
    QList<BandedColumn*> groupedColumns() const { return m_grouped; }
    void setColumnFilter(BandedColumn* column, const QStringList& values);
    void clearFilters();
    // Distinct display texts of a column over all records, sorted (filter choices).
    QStringList distinctTexts(const BandedColumn* column, int limit) const;

    // --- summaries ---
    QVariant footerValue(const BandedColumn* column);
    QString footerText(const BandedColumn* column);
    QString groupFooterText(int row, const BandedColumn* column);
    QVariant groupFooterValue(int row, const BandedColumn* column);

    // --- focus and selection ---
    int focusedRow() const;
    void setFocusedRow(int row);
    int focusedRecord() const { return recordOfRow(focusedRow()); }
    BandedColumn* focusedColumn() const;
    void selectRow(int row, bool keepOthers);
    void clearSelection();
    bool isRowSelected(int row) const;
    // Records of the selected rows in the order the user selected them.
    QList<int> selectedRecords() const { return m_selectionOrder; }
    int selectedRowCount() const { return int(m_selectionOrder.size()); }

    // --- editing ---
    bool isColumnEditable(const BandedColumn* column) const;
    // The value in the open cell editor (the stored value when none is open).
    QVariant editingValue() const;
    void setEditingValue(const QVariant& value);
    void setValueInFocusedRow(const BandedColumn* column, const QVariant& value);
    // Called by the cell editor while the user changes its value.
    void notifyEditValueChanged(BandedColumn* column, QWidget* editor);
    void notifyEditorClosed(QWidget* editor);
    void setOnEditCommit(EditCommitHandler handler) { m_editCommitHandler = std::move(handler); }
    // Called by the model with a committed value; true when it may be stored.
    bool acceptEdit(const BandedColumn* column, int record, const QVariant& value) const
    {
        return !m_editCommitHandler || m_editCommitHandler(column, record, value);
    }

    // --- painting ---
    void setOnCustomDrawIndicatorCell(IndicatorDrawHandler handler);
    bool hasIndicatorDrawHandler() const { return bool(m_indicatorHandler); }
    // Runs the custom drawing; true when the handler painted the cell itself.
    bool customDrawIndicatorCell(QPainter* painter, IndicatorCellInfo& cell);
    HeaderPainter* lookAndFeelPainter() const { return m_painter.get(); }
    void setLookAndFeelPainter(std::unique_ptr<HeaderPainter> painter);

signals:
    // Bands or columns were added, removed, moved, shown or hidden.
    void structureChanged();
    void columnWidthChanged(grid::BandedColumn* column);
    void appearanceChanged();
    // The rows were rebuilt (data reset, sort, filter, grouping, expansion).
    void rowsChanged();
    void summariesChanged();
    void optionsChanged();
    void focusedRowChanged(int row);
    void selectionChanged();
    void editValueChanged(grid::BandedColumn* column);

private:
    void watchColumn(BandedColumn* column);
    void onColumnChanged(BandedColumn* column, BandedColumn::Aspect aspect);
    void rebuildStructure();
    void rebuildRows();
    void layOutRows();
    void appendBandColumns(int band, int level, QList<QList<int>>& children);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onCurrentChanged(const QModelIndex& current);
    void onDataSetCurrentRow(int record);
    void onDataSetValueChanged(int record, int field);
    void recordSelectionOf(const QItemSelection& selection, bool selected);
    void reselectRecords(const QList<int>& records);
    DataController::Rules rules() const;

    grid::OptionsView* m_optionsView;
    grid::OptionsSelection* m_optionsSelection;
    grid::OptionsData* m_optionsData;
    grid::OptionsCustomize* m_optionsCustomize;
    QList<GridBand*> m_bands;
    QList<BandedColumn*> m_columns;
    QList<BandedColumn*> m_order;
    QList<BandedColumn*> m_visible;
    QList<BandSpan> m_bandSpans;
    int m_bandLevels = 0;
    int m_fixedColumns = 0;
    QList<BandedColumn*> m_sorted;
    QList<BandedColumn*> m_grouped;
    DataController m_data;
    BandedViewModel* m_model;
    QItemSelectionModel* m_selection;
    QList<int> m_selectionOrder;
    QSet<int> m_selectedSet;
    int m_updateDepth = 0;
    bool m_structureDirty = false;
    bool m_rowsDirty = false;
    // Records came or went, or values changed, since the rows were last laid out (the
    // footer sums must be summed anew); false after a sort alone.
    bool m_recordsChanged = true;
    bool m_followingDataSet = false;
    OptionsView::GroupFootersMode m_groupFootersShown = OptionsView::gfInvisible;
    QPointer<QWidget> m_editor;
    BandedColumn* m_editorColumn = nullptr;
    IndicatorDrawHandler m_indicatorHandler;
    EditCommitHandler m_editCommitHandler;
    std::unique_ptr<HeaderPainter> m_painter;
    QMetaObject::Connection m_dataConnections[4];
};

} // namespace grid
