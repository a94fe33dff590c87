/*
 * Holds the columns, bands, options and selection of a banded grid and works out from them what is
 * shown. Changes to bands or column layout end in rebuildStructure, which refills m_visible and
 * m_bandSpans; changes to data, filters, sorting or grouping end in layOutRows, where m_data
 * arranges the rows. While m_updateDepth is above 0 both only set a dirty flag, and the last
 * endUpdate does the work once. The selection is remembered as record numbers, because rows move.
 * Focus and the data set's current record follow each other, with m_followingDataSet stopping the
 * echo.
 */
#include "platform/grid/BandedTableView.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/grid/BandedViewModel.h"
#include "platform/grid/DisplayFormat.h"

#include <QItemSelectionModel>
#include <QMetaProperty>
#include <QWidget>
#include <algorithm>

namespace grid {

namespace {

QString summaryDefaultPrefix(SummaryKind kind)
{
    switch (kind) {
    case SummaryKind::Sum:
        return QStringLiteral("合计=");
    case SummaryKind::Average:
        return QStringLiteral("平均=");
    case SummaryKind::Count:
        return QStringLiteral("计数=");
    case SummaryKind::Max:
        return QStringLiteral("最大=");
    case SummaryKind::Min:
        return QStringLiteral("最小=");
    case SummaryKind::None:
        break;
    }
    return QString();
}

// A summary value in its display format; without a format numbers show as they are.
QString summaryText(const QVariant& value, const QString& format, const BandedColumn* column)
{
    if (value.isNull())
        return QString();
    // Only numbers use the summary's own format; another value, such as the latest date of a Max,
    // takes the date pattern of its column.
    if (isNumber(value))
        return NumberFormat(format).format(toDecimal(value));
    return formatValue(value, QString(), column->datePattern());
}

} // namespace

BandedTableView::BandedTableView(QObject* parent)
    : QObject(parent), m_optionsView(new grid::OptionsView(this)),
      m_optionsSelection(new grid::OptionsSelection(this)),
      m_optionsData(new grid::OptionsData(this)),
      m_optionsCustomize(new grid::OptionsCustomize(this)), m_model(new BandedViewModel(this)),
      m_selection(new QItemSelectionModel(m_model, this)),
      m_painter(std::make_unique<HeaderPainter>())
{
    m_optionsView->setObjectName(QStringLiteral("OptionsView"));
    m_optionsSelection->setObjectName(QStringLiteral("OptionsSelection"));
    m_optionsData->setObjectName(QStringLiteral("OptionsData"));
    m_optionsCustomize->setObjectName(QStringLiteral("OptionsCustomize"));
    // The four pointers have different types, so the list has to name their common base class.
    for (OptionGroup* group : std::initializer_list<OptionGroup*>{
             m_optionsView, m_optionsSelection, m_optionsData, m_optionsCustomize})
        connect(group, &OptionGroup::changed, this, &BandedTableView::optionsChanged);
    // Group footers change the rows.
    connect(m_optionsView, &OptionGroup::changed, this, [this] {
        // The signal comes for a change of other view options too, so the mode last seen is
        // compared first and the rows are laid out again only when it differs. Without grouping
        // there are no footers to add or remove; rules() reads the current mode when grouping
        // starts.
        if (m_optionsView->groupFooters() == m_groupFootersShown)
            return;
        m_groupFootersShown = m_optionsView->groupFooters();
        if (!m_grouped.isEmpty())
            rebuildRows();
    });
    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
            &BandedTableView::onSelectionChanged);
    connect(m_selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
}

BandedTableView::~BandedTableView() = default;

// --- structure -----------------------------------------------------------------------------

GridBand* BandedTableView::addBand()
{
    auto* band = new GridBand(this);
    // The place in m_bands is the number by which columns and child bands refer to this band, so
    // bands are only appended and existing numbers stay valid.
    m_bands.append(band);
    connect(band, &GridBand::changed, this, [this] { rebuildStructure(); });
    rebuildStructure();
    return band;
}

// The columns keep their band numbers. While there are no bands these are ignored, and once bands
// are added again they count as before.
void BandedTableView::clearBands()
{
    qDeleteAll(m_bands);
    m_bands.clear();
    rebuildStructure();
}

// m_columns keeps the order of creation, m_order the order of display. A new column has band -1,
// so in a view with bands it stays out of sight until setBand gives it a place.
BandedColumn* BandedTableView::createColumn()
{
    auto* column = new BandedColumn(this);
    m_columns.append(column);
    m_order.append(column);
    watchColumn(column);
    rebuildStructure();
    return column;
}

void BandedTableView::watchColumn(BandedColumn* column)
{
    connect(column, &BandedColumn::changed, this,
            [this, column](BandedColumn::Aspect aspect) { onColumnChanged(column, aspect); });
}

void BandedTableView::onColumnChanged(BandedColumn* column, BandedColumn::Aspect aspect)
{
    switch (aspect) {
    case BandedColumn::Aspect::Appearance:
        emit appearanceChanged();
        break;
    case BandedColumn::Aspect::Width:
        emit columnWidthChanged(column);
        break;
    case BandedColumn::Aspect::Layout:
        rebuildStructure();
        break;
    case BandedColumn::Aspect::Order:
        // Goes to layOutRows directly and not through rebuildRows, so that m_recordsChanged stays
        // as it is and a mere sort can keep the footer sums.
        layOutRows();
        break;
    case BandedColumn::Aspect::Rows:
        rebuildRows();
        break;
    case BandedColumn::Aspect::Summaries:
        // The cached sums are dropped before the signal, so that a listener asking for a footer
        // text gets the new value.
        m_data.invalidateSummaries();
        emit summariesChanged();
        break;
    }
}

BandedColumn* BandedTableView::columnByName(const QString& name) const
{
    for (BandedColumn* column : m_columns)
        if (column->objectName() == name)
            return column;
    return nullptr;
}

BandedColumn* BandedTableView::columnByCaption(const QString& caption) const
{
    // Captions need not be unique: of several equal ones the column created first is found.
    for (BandedColumn* column : m_columns)
        if (column->caption() == caption)
            return column;
    return nullptr;
}

void BandedTableView::clearColumns()
{
    // The lists are emptied before the columns are deleted, so that they at no time hold a pointer
    // to a deleted column; the copy keeps the pointers for qDeleteAll.
    const QList<BandedColumn*> columns = m_columns;
    m_columns.clear();
    m_order.clear();
    m_sorted.clear();
    m_grouped.clear();
    m_editorColumn = nullptr;
    qDeleteAll(columns);
    rebuildStructure();
    // Filters, sorting and grouping went away with the columns, so the records shown may change as
    // well.
    rebuildRows();
}

void BandedTableView::beginUpdate()
{
    ++m_updateDepth;
}

void BandedTableView::endUpdate()
{
    // An endUpdate without a beginUpdate is ignored, and in nested updates only the outermost one
    // does the pending work.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_structureDirty)
        rebuildStructure();
    // Calls layOutRows and not rebuildRows: m_recordsChanged has been collected during the update
    // and tells whether the footer sums must be worked out again.
    if (m_rowsDirty)
        layOutRows();
}

void BandedTableView::setColumnOrder(const QList<BandedColumn*>& order)
{
    // Pointers that are not columns of this view and repeated ones are dropped, and columns left
    // out follow in their old order, so no column gets lost. With A, B, C, D in place, an order of
    // C, A, C becomes C, A, B, D.
    QList<BandedColumn*> complete;
    for (BandedColumn* column : order)
        if (m_columns.contains(column) && !complete.contains(column))
            complete.append(column);
    for (BandedColumn* column : m_order)
        if (!complete.contains(column))
            complete.append(column);
    m_order = complete;
    rebuildStructure();
}

// The visible columns of one band, its own and not those of bands under it, stand side by
// side: a column moves among them, and a place outside them is taken as the nearest end.
void BandedTableView::moveColumn(BandedColumn* column, int displayPosition)
{
    const int from = int(m_visible.indexOf(column));
    if (from < 0)
        return;
    int first = from;
    while (first > 0 && m_visible.at(first - 1)->band() == column->band())
        --first;
    int last = from;
    while (last + 1 < int(m_visible.size()) && m_visible.at(last + 1)->band() == column->band())
        ++last;
    // With the band's columns at places 2 to 4, a drop at 7 counts as 4.
    displayPosition = std::clamp(displayPosition, first, last);
    if (displayPosition == from)
        return;
    // The place is found through a neighbour and not by number, since m_order also holds hidden
    // columns and those of other bands.
    BandedColumn* target = m_visible.at(displayPosition);
    ++m_updateDepth;
    m_order.removeOne(column);
    const qsizetype at = m_order.indexOf(target);
    // Moving right inserts behind the target, moving left before it. In A, B, C, moving A to place
    // 2 leaves B, C and inserts behind C, giving B, C, A; moving C to place 0 gives C, A, B.
    m_order.insert(from < displayPosition ? at + 1 : at, column);
    m_structureDirty = true;
    endUpdate();
}

// Walks the band tree depth first, putting a band's own columns before those of its child bands,
// so that all columns under one band lie side by side and a first and last index can describe it.
// A hidden band takes its whole subtree with it.
void BandedTableView::appendBandColumns(int band, int level, QList<QList<int>>& children)
{
    if (!m_bands.at(band)->isVisible())
        return;
    const int first = int(m_visible.size());
    for (BandedColumn* column : m_order)
        if (column->band() == band && column->isVisible())
            m_visible.append(column);
    const int spansBefore = int(m_bandSpans.size());
    for (int child : children[band])
        appendBandColumns(child, level + 1, children);
    const int last = int(m_visible.size()) - 1;
    // A band without a shown column gets no span, so it is not painted and adds no level.
    if (last < first)
        return;
    // No span was added by the children, so nothing is drawn between this band and its columns.
    // For band 0 with column A and child band 1 with B and C, m_visible is A, B, C; band 1 spans 1
    // to 2 and reaches the columns, band 0 spans 0 to 2 and does not.
    const bool reaches = int(m_bandSpans.size()) == spansBefore;
    m_bandSpans.append({band, level, first, last, reaches});
    m_bandLevels = std::max(m_bandLevels, level + 1);
}

void BandedTableView::rebuildStructure()
{
    // The flag is all that is kept: m_visible and the spans stay as they were until the update
    // ends.
    if (m_updateDepth > 0) {
        m_structureDirty = true;
        return;
    }
    m_structureDirty = false;
    m_visible.clear();
    m_bandSpans.clear();
    m_bandLevels = 0;
    const int bands = int(m_bands.size());
    QList<QList<int>> children(bands);
    QList<int> roots;
    for (int b = 0; b < bands; ++b) {
        const int parent = m_bands.at(b)->parentBand();
        // A parent number that is negative, out of range or the band's own makes the band a root,
        // so it is still shown.
        if (parent >= 0 && parent < bands && parent != b)
            children[parent].append(b);
        else
            roots.append(b);
    }
    // Left-fixed bands come first, right-fixed ones last, and the stable sort keeps the given
    // order within each kind. For bands 0 (not fixed), 1 (right) and 2 (left) the result is 2, 0,
    // 1.
    std::stable_sort(roots.begin(), roots.end(), [this](int a, int b) {
        const auto rank = [this](int band) {
            const GridBand::FixedKind kind = m_bands.at(band)->fixed();
            return kind == GridBand::fkLeft ? 0 : kind == GridBand::fkRight ? 2 : 1;
        };
        return rank(a) < rank(b);
    });
    m_fixedColumns = 0;
    for (int root : roots) {
        appendBandColumns(root, 0, children);
        // The left-fixed roots lead, so the size of m_visible after the last of them is the number
        // of fixed columns, those of their child bands included. Two such bands with 2 and 1
        // columns give 3.
        if (m_bands.at(root)->fixed() == GridBand::fkLeft)
            m_fixedColumns = int(m_visible.size());
    }
    if (bands == 0)
        for (BandedColumn* column : m_order)
            if (column->isVisible())
                m_visible.append(column);
    // Spans were appended children first; order them by level, then left to right.
    std::stable_sort(
        m_bandSpans.begin(), m_bandSpans.end(), [](const BandSpan& a, const BandSpan& b) {
            return a.level != b.level ? a.level < b.level : a.firstColumn < b.firstColumn;
        });
    m_model->resetAll();
    m_selectionOrder.clear();
    m_selectedSet.clear();
    emit structureChanged();
    // Comes after m_visible has been filled, because setFocusedRow does nothing while there is no
    // visible column.
    onDataSetCurrentRow(dataSet() ? dataSet()->currentRow() : -1);
}

// --- data ----------------------------------------------------------------------------------

void BandedTableView::setDataSet(db::DataSet* dataSet)
{
    // The old data set must stop reporting before the new one is connected, or its changes would
    // still rebuild this view. Disconnecting an entry that was never connected does no harm.
    for (QMetaObject::Connection& c : m_dataConnections)
        disconnect(c);
    m_data.setDataSet(dataSet);
    if (dataSet) {
        m_dataConnections[0] =
            connect(dataSet, &db::DataSet::dataReset, this, &BandedTableView::rebuildRows);
        m_dataConnections[1] = connect(dataSet, &db::DataSet::currentRowChanged, this,
                                       &BandedTableView::onDataSetCurrentRow);
        m_dataConnections[2] = connect(dataSet, &db::DataSet::valueChanged, this,
                                       &BandedTableView::onDataSetValueChanged);
        m_dataConnections[3] = connect(dataSet, &QObject::destroyed, this, [this] {
            // The pointer is dropped before the rows are rebuilt, so that the rebuild does not
            // read from the data set that is being destroyed.
            m_data.setDataSet(nullptr);
            rebuildRows();
        });
    }
    rebuildRows();
}

QAbstractItemModel* BandedTableView::model() const
{
    return m_model;
}

DataController::Rules BandedTableView::rules() const
{
    DataController::Rules r;
    r.grouped = m_grouped;
    r.sorted = m_sorted;
    // Filters are gathered afresh from all columns, hidden ones included: hiding a column does not
    // lift its filter.
    for (BandedColumn* column : m_columns)
        if (!column->filterValues().isEmpty())
            r.filtered.append(column);
    const OptionsView::GroupFootersMode mode = m_optionsView->groupFooters();
    r.groupFooters = mode != OptionsView::gfInvisible;
    r.groupFootersWhenCollapsed = mode == OptionsView::gfAlwaysVisible;
    return r;
}

void BandedTableView::rebuildRows()
{
    // Set before the call, so that during an open update it outlives this call and the later
    // layout still recomputes the footer.
    m_recordsChanged = true;
    layOutRows();
}

// The footer sums are kept when only the order changed since the last rebuild (a sort):
// no record came or went and no value changed, and summing 100,000 rows again would
// cost more than the sort.
void BandedTableView::layOutRows()
{
    if (m_updateDepth > 0) {
        m_rowsDirty = true;
        return;
    }
    m_rowsDirty = false;
    const DataController::Summaries summaries = m_recordsChanged
                                                    ? DataController::Summaries::Recompute
                                                    : DataController::Summaries::KeepFooter;
    m_recordsChanged = false;
    // Copied first, because the member is cleared below and filled again while reselecting.
    const QList<int> selected = m_selectionOrder;
    m_data.rebuild(rules(), summaries);
    m_model->resetAll();
    // Both must be empty before reselectRecords: selecting reports back through
    // onSelectionChanged, and a record still in m_selectedSet would be taken as known and not
    // entered in the order.
    m_selectionOrder.clear();
    m_selectedSet.clear();
    reselectRecords(selected);
    emit rowsChanged();
    emit summariesChanged();
    onDataSetCurrentRow(dataSet() ? dataSet()->currentRow() : -1);
}

QVariant BandedTableView::value(int row, const BandedColumn* column) const
{
    return m_data.value(m_data.recordOfRow(row), column);
}

QString BandedTableView::displayText(int row, const BandedColumn* column) const
{
    return formatValue(value(row, column), column->numberPattern(), column->datePattern());
}

int BandedTableView::groupLevelOfRow(int row) const
{
    const int group = m_data.groupOfRow(row);
    return group < 0 ? -1 : m_data.group(group).level;
}

QString BandedTableView::groupRowText(int row)
{
    const int group = m_data.groupOfRow(row);
    if (group < 0)
        return QString();
    const DataController::Group& g = m_data.group(group);
    // g.column counts in the grouped columns of m_data. m_grouped would be the wrong list here, as
    // it may already have changed while an update is open.
    const BandedColumn* grouped = m_data.groupedColumns().at(g.column);
    QString text = grouped->caption() + QStringLiteral(" : ") +
                   formatValue(g.value, grouped->numberPattern(), grouped->datePattern());
    QStringList summaries;
    for (const BandedColumn* column : m_visible) {
        const BandedColumn::Summary summary = column->groupSummary();
        if (summary.kind == SummaryKind::None)
            continue;
        const QString value =
            summaryText(m_data.groupSummary(group, column), summary.format, column);
        // A format replaces the built-in prefix. For caption Customer, value A and an unformatted
        // sum of 120 the row reads "Customer : A (合计=120)"; further summaries follow after a
        // comma.
        summaries.append(summary.format.isEmpty() ? summaryDefaultPrefix(summary.kind) + value
                                                  : value);
    }
    if (!summaries.isEmpty())
        text += QStringLiteral(" (") + summaries.join(QStringLiteral(", ")) + u')';
    return text;
}

bool BandedTableView::isGroupExpanded(int row) const
{
    const int group = m_data.groupOfRow(row);
    return group >= 0 && m_data.group(group).expanded;
}

void BandedTableView::setGroupExpanded(int row, bool expanded)
{
    const int group = m_data.groupOfRow(row);
    // Belonging to a group is not enough: group footer rows have one too, and only the group row
    // itself may open or close it.
    if (group < 0 || m_data.rowKind(row) != DataController::RowKind::Group)
        return;
    m_data.setGroupExpanded(group, expanded);
    m_model->resetAll();
    m_selectionOrder.clear();
    m_selectedSet.clear();
    emit rowsChanged();
}

// --- sorting, grouping, filtering ---------------------------------------------------------

void BandedTableView::sortBy(BandedColumn* column, BandedColumn::SortOrder order)
{
    // Holding an update open turns the signals of the setters below into a dirty flag, so the rows
    // are laid out once and not once per column.
    ++m_updateDepth;
    for (BandedColumn* other : m_sorted)
        if (other != column)
            other->setSortOrderInternal(BandedColumn::soNone);
    // Sorting goes by one column at a time: the list ends up with this column alone, or empty for
    // soNone. m_recordsChanged is left alone, which lets the footer sums be kept.
    m_sorted.clear();
    if (order != BandedColumn::soNone)
        m_sorted.append(column);
    column->setSortOrderInternal(order);
    m_rowsDirty = true;
    endUpdate();
}

void BandedTableView::toggleSort(BandedColumn* column)
{
    // An unsorted column starts ascending, then the two directions alternate. Going back to
    // unsorted takes sortBy with soNone.
    sortBy(column, column->sortOrder() == BandedColumn::soAscending ? BandedColumn::soDescending
                                                                    : BandedColumn::soAscending);
}

void BandedTableView::groupBy(BandedColumn* column, int index)
{
    if (!column)
        return;
    ++m_updateDepth;
    // Taken out first, so that grouping by a column already in the list moves it. A negative index
    // or one past the end appends: in A, B, C, grouping by A at 1 gives B, A, C, and at 9 gives B,
    // C, A.
    m_grouped.removeOne(column);
    m_grouped.insert(index < 0 ? m_grouped.size() : std::min<qsizetype>(index, m_grouped.size()),
                     column);
    // Each column's group index must match its place in the list, so all are numbered again;
    // unchanged ones emit nothing.
    for (int i = 0; i < int(m_grouped.size()); ++i)
        m_grouped[i]->setGroupIndexInternal(i);
    m_rowsDirty = true;
    m_recordsChanged = true;
    endUpdate();
}

void BandedTableView::ungroup(BandedColumn* column)
{
    ++m_updateDepth;
    if (m_grouped.removeOne(column))
        column->setGroupIndexInternal(-1);
    // Closes the gap: after A leaves A, B, C, column B gets index 0 and C gets 1.
    for (int i = 0; i < int(m_grouped.size()); ++i)
        m_grouped[i]->setGroupIndexInternal(i);
    m_rowsDirty = true;
    m_recordsChanged = true;
    endUpdate();
}

void BandedTableView::setColumnFilter(BandedColumn* column, const QStringList& values)
{
    // The rebuild comes from the column's changed signal, so setting the same values again costs
    // nothing.
    column->setFilterValues(values);
}

void BandedTableView::clearFilters()
{
    // One update around the loop, so that clearing several filters rebuilds the rows once.
    ++m_updateDepth;
    for (BandedColumn* column : m_columns)
        column->setFilterValues({});
    m_rowsDirty = true;
    m_recordsChanged = true;
    endUpdate();
}

QStringList BandedTableView::distinctTexts(const BandedColumn* column, int limit) const
{
    QSet<QString> seen;
    QStringList texts;
    db::DataSet* data = dataSet();
    const int field = m_data.fieldOf(column);
    if (!data || field < 0)
        return texts;
    // Reads the data set's records and not the rows shown, so texts hidden by the present filter
    // can be chosen again. The limit cuts in record order and the sorting comes afterwards: the
    // result is the first texts met, sorted, not the first of all in sorted order.
    for (int record = 0; record < data->rowCount() && int(texts.size()) < limit; ++record) {
        // Formatted as displayText does it, because filters hold display texts; two values that
        // look the same count as one.
        const QString text =
            formatValue(data->value(record, field), column->numberPattern(), column->datePattern());
        if (!seen.contains(text)) {
            seen.insert(text);
            texts.append(text);
        }
    }
    texts.sort();
    return texts;
}

// --- summaries -----------------------------------------------------------------------------

QVariant BandedTableView::footerValue(const BandedColumn* column)
{
    return m_data.footerSummary(column);
}

QString BandedTableView::footerText(const BandedColumn* column)
{
    if (column->footerSummary().kind == SummaryKind::None)
        return QString();
    return summaryText(footerValue(column), column->footerSummary().format, column);
}

QVariant BandedTableView::groupFooterValue(int row, const BandedColumn* column)
{
    const int group = m_data.groupOfRow(row);
    // Gives a null value for a row outside every group and for a column without a group footer
    // summary, so a caller need not check either.
    if (group < 0 || column->groupFooterSummary().kind == SummaryKind::None)
        return QVariant();
    return m_data.groupFooterSummary(group, column);
}

QString BandedTableView::groupFooterText(int row, const BandedColumn* column)
{
    const int group = m_data.groupOfRow(row);
    if (group < 0 || column->groupFooterSummary().kind == SummaryKind::None)
        return QString();
    return summaryText(m_data.groupFooterSummary(group, column),
                       column->groupFooterSummary().format, column);
}

// --- focus and selection -------------------------------------------------------------------

int BandedTableView::focusedRow() const
{
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? current.row() : -1;
}

BandedColumn* BandedTableView::focusedColumn() const
{
    const QModelIndex current = m_selection->currentIndex();
    if (!current.isValid() || current.column() >= int(m_visible.size()))
        return nullptr;
    return m_visible.at(current.column());
}

void BandedTableView::setFocusedRow(int row)
{
    if (row < 0 || row >= rowCount() || m_visible.isEmpty())
        return;
    const QModelIndex current = m_selection->currentIndex();
    // The focused column is kept, so moving through the rows does not jump sideways; without a
    // focus the first column is taken.
    const QModelIndex target = m_model->index(row, current.isValid() ? current.column() : 0);
    // With multiple selection the focus moves and leaves the selection alone; otherwise the
    // selected row is the focused one.
    const QItemSelectionModel::SelectionFlags flags =
        m_optionsSelection->multiSelect()
            ? QItemSelectionModel::NoUpdate
            : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    m_selection->setCurrentIndex(target, flags);
}

void BandedTableView::selectRow(int row, bool keepOthers)
{
    if (row < 0 || row >= rowCount() || m_visible.isEmpty())
        return;
    const QModelIndex target = m_model->index(row, 0);
    QItemSelectionModel::SelectionFlags flags =
        QItemSelectionModel::Select | QItemSelectionModel::Rows;
    // Keeping other rows needs both the caller's wish and multiple selection; otherwise Clear
    // drops them in the same step.
    if (!keepOthers || !m_optionsSelection->multiSelect())
        flags |= QItemSelectionModel::Clear;
    m_selection->setCurrentIndex(target, flags);
}

void BandedTableView::clearSelection()
{
    m_selection->clearSelection();
}

bool BandedTableView::isRowSelected(int row) const
{
    const int record = recordOfRow(row);
    return record >= 0 && m_selectedSet.contains(record);
}

void BandedTableView::recordSelectionOf(const QItemSelection& selection, bool selected)
{
    QSet<int> removed;
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const int record = recordOfRow(row);
            // Rows without a record, such as group rows, can lie within a selected range but are
            // not counted as selected.
            if (record < 0)
                continue;
            if (selected && !m_selectedSet.contains(record)) {
                m_selectedSet.insert(record);
                m_selectionOrder.append(record);
            } else if (!selected && m_selectedSet.contains(record) &&
                       !m_selection->rowIntersectsSelection(row, QModelIndex())) {
                m_selectedSet.remove(record);
                removed.insert(record);
            }
        }
    }
    // Removed in one pass at the end, since a separate search through the order for each record
    // would be slow for large selections.
    if (!removed.isEmpty())
        m_selectionOrder.removeIf([&removed](int record) { return removed.contains(record); });
}

// A sort, filter or grouping moves records to other rows: the records that were selected
// and are still shown are selected again, in the order the user selected them.
void BandedTableView::reselectRecords(const QList<int>& records)
{
    QVector<int> rows;
    rows.reserve(records.size());
    for (int record : records)
        if (const int row = rowOfRecord(record); row >= 0)
            rows.append(row);
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    const int lastColumn = std::max(0, m_model->columnCount() - 1);
    QItemSelection selection;
    qsizetype first = 0;
    // Joins neighbouring rows into ranges, so that a large block costs one range. Rows 2, 3, 4, 7
    // become 2 to 4 and 7 to 7; the loop runs one step past the end to close the last range.
    for (qsizetype i = 1; i <= rows.size(); ++i) {
        if (i < rows.size() && rows[i] == rows[i - 1] + 1)
            continue;
        selection.select(m_model->index(rows[first], 0), m_model->index(rows[i - 1], lastColumn));
        first = i;
    }
    m_selection->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The selection above was reported from top to bottom, so the user's order is restored from
    // the list passed in. Records 9 and 4, selected in that order and now at rows 5 and 1, come
    // back as 4, 9 and are turned into 9, 4 again.
    QList<int> ordered;
    for (int record : records)
        if (m_selectedSet.contains(record))
            ordered.append(record);
    m_selectionOrder = ordered;
}

void BandedTableView::onSelectionChanged(const QItemSelection& selected,
                                         const QItemSelection& deselected)
{
    recordSelectionOf(deselected, false);
    recordSelectionOf(selected, true);
    emit selectionChanged();
}

void BandedTableView::onCurrentChanged(const QModelIndex& current)
{
    const int record = current.isValid() ? recordOfRow(current.row()) : -1;
    // A row without a record, such as a group row, can take the focus while the data set stays on
    // its current record.
    if (record >= 0 && !m_followingDataSet && dataSet() && dataSet()->currentRow() != record) {
        // setCurrentRow makes the data set report the change back to onDataSetCurrentRow, which
        // returns at once while this flag is set.
        m_followingDataSet = true;
        dataSet()->setCurrentRow(record);
        m_followingDataSet = false;
    }
    emit focusedRowChanged(current.isValid() ? current.row() : -1);
}

void BandedTableView::onDataSetCurrentRow(int record)
{
    if (m_followingDataSet)
        return;
    const int row = rowOfRecord(record);
    // A current record that is not shown leaves the focus where it is.
    if (row < 0 || row == focusedRow())
        return;
    // The other direction of the same guard: moving the focus calls onCurrentChanged, which must
    // not set the data set's row again.
    m_followingDataSet = true;
    setFocusedRow(row);
    m_followingDataSet = false;
}

void BandedTableView::onDataSetValueChanged(int record, int)
{
    // A changed value does not lay the rows out again: the record keeps its row, even if it would
    // now sort or filter differently, until the next layOutRows. Only the sums are dropped.
    m_data.invalidateSummaries();
    m_model->rowChanged(rowOfRecord(record));
    emit summariesChanged();
}

// --- editing -------------------------------------------------------------------------------

bool BandedTableView::isColumnEditable(const BandedColumn* column) const
{
    return m_optionsData->editing() && column->editing();
}

QVariant BandedTableView::editingValue() const
{
    // While an editor is open on the focused column its content counts, even before it is stored;
    // its Qt user property holds that content, whatever kind of widget it is. Otherwise the stored
    // value is returned.
    if (m_editor && m_editorColumn == focusedColumn()) {
        const QMetaProperty user = m_editor->metaObject()->userProperty();
        if (user.isValid())
            return user.read(m_editor);
    }
    const BandedColumn* column = focusedColumn();
    return column ? value(focusedRow(), column) : QVariant();
}

void BandedTableView::setEditingValue(const QVariant& value)
{
    if (!m_editor)
        return;
    const QMetaProperty user = m_editor->metaObject()->userProperty();
    // Blocked so that a value set by code is not reported by the editor as typed by the user; the
    // earlier blocking state is put back afterwards.
    const bool blocked = m_editor->blockSignals(true);
    user.write(m_editor, value);
    m_editor->blockSignals(blocked);
}

void BandedTableView::setValueInFocusedRow(const BandedColumn* column, const QVariant& value)
{
    db::DataSet* data = dataSet();
    const int record = focusedRecord();
    const int field = m_data.fieldOf(column);
    if (!data || record < 0 || field < 0)
        return;
    data->setValue(record, field, value);
    // An editor open on this column would go on showing the old value, so it is updated too.
    // Numbers are handed to it as double and not as the decimal that was stored.
    if (m_editor && m_editorColumn == column)
        setEditingValue(isNumber(value) ? QVariant(toDecimal(value).toDouble()) : value);
}

void BandedTableView::notifyEditValueChanged(BandedColumn* column, QWidget* editor)
{
    // Remembered before the signal, so that a handler calling editingValue already reads from this
    // editor.
    m_editor = editor;
    m_editorColumn = column;
    emit editValueChanged(column);
}

void BandedTableView::notifyEditorClosed(QWidget* editor)
{
    // Compared first, because an earlier editor may close after another has opened, and that must
    // not make the view forget the new one.
    if (m_editor == editor) {
        m_editor = nullptr;
        m_editorColumn = nullptr;
    }
}

// --- painting ------------------------------------------------------------------------------

void BandedTableView::setOnCustomDrawIndicatorCell(IndicatorDrawHandler handler)
{
    m_indicatorHandler = std::move(handler);
    emit appearanceChanged();
}

bool BandedTableView::customDrawIndicatorCell(QPainter* painter, IndicatorCellInfo& cell)
{
    if (!m_indicatorHandler)
        return false;
    // Starts as false, so a handler that does not touch the flag reports the cell as not drawn.
    bool done = false;
    m_indicatorHandler(this, painter, cell, done);
    return done;
}

void BandedTableView::setLookAndFeelPainter(std::unique_ptr<HeaderPainter> painter)
{
    // Passing null brings back the plain painter. m_painter is therefore never null, which the
    // header relies on when it draws without a check.
    m_painter = painter ? std::move(painter) : std::make_unique<HeaderPainter>();
    emit appearanceChanged();
}

} // namespace grid
