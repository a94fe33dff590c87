/*
 * Shows the rows of a data source in a table view and keeps both on the same current row.
 * m_columns describes the columns by logical index; widths and visibility are pushed from there to
 * the horizontal header, while the order on screen lives in the header alone. Row changes travel
 * both ways between view and data set, and m_syncingRow stops the echo. A title click becomes a
 * list of sort keys, and sorting reorders the data set itself. An event filter remembers the last
 * mouse press, for the sort's modifier key and for cancelMode().
 */
#include "platform/widgets/TDBGridEh.h"

#include "platform/db/DataSet.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridHeader.h"
#include "platform/widgets/RowSorter.h"
#include "platform/widgets/TMemTableEh.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>

namespace {

constexpr int narrowIndicatorWidth = 12;

// In the layout section a field F has the entries F.Width and F.Visible, beside one list of field
// names that holds the order.
QString widthKey(const QString& field)
{
    return field + QStringLiteral(".Width");
}
QString visibleKey(const QString& field)
{
    return field + QStringLiteral(".Visible");
}
const QString orderKey = QStringLiteral("Columns");

} // namespace

TDBGridEh::TDBGridEh(QWidget* parent)
    : QTableView(parent), m_model(new widgets::DataSetModel(this)),
      m_delegate(new widgets::GridDelegate(this)),
      m_header(new widgets::GridHeader(Qt::Horizontal, this))
{
    m_titleFont = font();
    m_footerFont = font();
    // The headers are replaced before their options are set below: options given to the default
    // headers would be lost with them.
    setHorizontalHeader(m_header);
    setVerticalHeader(new widgets::GridHeader(Qt::Vertical, this));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(4);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGridEh::onHeaderClicked);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
    // Mouse events of a scroll area arrive at its viewport, so the filter sits on the three
    // viewports and not on the view or the headers.
    watchMouse(viewport());
    watchMouse(horizontalHeader()->viewport());
    watchMouse(verticalHeader()->viewport());
    applySelectionMode();
    applyHeaderStyle();
    setRowHeight(m_rowHeight);
    updateIndicatorWidth();
}

TDBGridEh::~TDBGridEh() = default;

// --- data -----------------------------------------------------------------------------

void TDBGridEh::setDataSource(widgets::DataSource* source)
{
    // Cuts only the connections that end in this grid; the model looks after its own. Setting the
    // same source again therefore leaves one connection of each kind.
    if (widgets::DataSource* old = m_model->dataSource())
        disconnect(old, nullptr, this, nullptr);
    // The model gets the source before the grid connects, because Qt calls slots in the order of
    // connection and onDataReset() needs a model that is already up to date.
    m_model->setDataSource(source);
    if (source) {
        connect(source, &widgets::DataSource::dataReset, this, &TDBGridEh::onDataReset);
        connect(source, &widgets::DataSource::currentRowChanged, this,
                &TDBGridEh::followDataSetRow);
        connect(source, &widgets::DataSource::dataSetChanged, this, &TDBGridEh::onDataReset);
    }
    onDataReset();
}

widgets::DataSource* TDBGridEh::dataSource() const
{
    return m_model->dataSource();
}

db::DataSet* TDBGridEh::dataSet() const
{
    return m_model->dataSet();
}

// Null when there is no data set or it is of another class.
TMemTableEh* TDBGridEh::treeTable() const
{
    return qobject_cast<TMemTableEh*>(dataSet());
}

// Brings the view in line with new data: column widths and hidden flags go to the header again,
// the indicator is sized for the new row count, and the data set's current row is selected.
// Without a data set the row is -1, which clears the selection.
void TDBGridEh::onDataReset()
{
    // The model has reset itself first (it connected to the source before us).
    for (int index = 0; index < m_columns.size(); ++index)
        applyColumn(index);
    updateIndicatorWidth();
    const db::DataSet* data = dataSet();
    followDataSetRow(data ? data->currentRow() : -1);
}

void TDBGridEh::followDataSetRow(int row)
{
    // setCurrentIndex below calls currentChanged() before it returns. The flag keeps that call
    // from writing the row back to the data set, and turns away a row signal that comes while
    // currentChanged() is writing.
    if (m_syncingRow)
        return;
    m_syncingRow = true;
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clear();
    } else {
        // The cursor stays in its column if that is shown, and otherwise goes to the leftmost
        // shown one: with column 0 hidden and the screen order 0, 2, 1 it goes to 2. A grid
        // without m_columns skips the search, since columnVisible() is false there for every
        // index.
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        if (!m_columns.isEmpty() && !columnVisible(column)) {
            const QVector<int> order = visualOrder();
            const auto shown = std::find_if(order.begin(), order.end(),
                                            [this](int c) { return columnVisible(c); });
            column = shown == order.end() ? 0 : *shown;
        }
        const QModelIndex target = m_model->index(row, column);
        // The Rows flag goes straight to the selection model, so the whole row is selected even
        // when the grid selects single cells.
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
        scrollTo(target);
    }
    verticalHeader()->viewport()->update();
    m_syncingRow = false;
}

void TDBGridEh::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    verticalHeader()->viewport()->update();
    viewport()->update();
    db::DataSet* data = dataSet();
    // A move within the row leaves the data set alone. For another row the flag is held while the
    // data set is told, so that its signal does not come back through followDataSetRow().
    if (m_syncingRow || !data || !current.isValid() || current.row() == data->currentRow())
        return;
    m_syncingRow = true;
    data->setCurrentRow(current.row());
    m_syncingRow = false;
}

// --- columns --------------------------------------------------------------------------

int TDBGridEh::addColumn(const widgets::GridColumn& column)
{
    m_columns.append(column);
    // The default only switches the flag on; when it is off, the column keeps the flag it brought.
    if (m_defaultTitleButton)
        m_columns.last().titleButton = true;
    rebuildModelColumns();
    return int(m_columns.size()) - 1;
}

int TDBGridEh::addColumn(const QString& fieldName, const QString& title, int width,
                         Qt::Alignment alignment)
{
    widgets::GridColumn column;
    column.fieldName = fieldName;
    column.title = title;
    column.width = width;
    column.alignment = alignment;
    return addColumn(column);
}

void TDBGridEh::setColumns(const QVector<widgets::GridColumn>& columns)
{
    m_columns = columns;
    if (m_defaultTitleButton) {
        for (widgets::GridColumn& column : m_columns)
            column.titleButton = true;
    }
    // Sort keys hold column indexes, which would point at other columns in the new set.
    // addColumn() can keep them, as it appends and leaves earlier indexes unchanged.
    m_sortKeys.clear();
    rebuildModelColumns();
}

void TDBGridEh::clearColumns()
{
    setColumns({});
}

void TDBGridEh::setColumn(int index, const widgets::GridColumn& column)
{
    // Compared before the old column is overwritten. A full rebuild puts the columns back in
    // logical order, so it is kept for a change of field; other changes leave the user's order
    // alone. The index must be valid.
    const bool fieldChanged = m_columns.at(index).fieldName != column.fieldName;
    m_columns[index] = column;
    if (fieldChanged)
        rebuildModelColumns();
    else
        applyColumn(index);
}

// Gives the first match, ignoring case, or -1.
int TDBGridEh::columnByField(const QString& fieldName) const
{
    for (int index = 0; index < m_columns.size(); ++index) {
        if (m_columns.at(index).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

void TDBGridEh::rebuildModelColumns()
{
    QStringList fields;
    for (const widgets::GridColumn& column : m_columns)
        fields << column.fieldName;
    // A new set of columns starts in its own order.
    m_model->setFieldNames(fields);
    QHeaderView* header = horizontalHeader();
    // Places are settled from the left. From the screen order 2, 0, 1 the first move gives 0, 2, 1
    // and the second 0, 1, 2; a later move never disturbs a settled place, because its section
    // comes from further right.
    for (int logical = 0; logical < header->count(); ++logical)
        header->moveSection(header->visualIndex(logical), logical);
    for (int index = 0; index < m_columns.size(); ++index)
        applyColumn(index);
    onDataReset();
}

void TDBGridEh::applyColumn(int index)
{
    const widgets::GridColumn& column = m_columns.at(index);
    // The width goes first: the header remembers the size of a hidden section and uses it when the
    // section is shown.
    horizontalHeader()->resizeSection(index, column.width);
    horizontalHeader()->setSectionHidden(index, !column.visible);
}

void TDBGridEh::setColumnWidthOf(int index, int width)
{
    m_columns[index].width = width;
    applyColumn(index);
}

int TDBGridEh::columnWidthOf(int index) const
{
    // The user may have dragged the width: the header knows the shown width.
    const int shown = horizontalHeader()->sectionSize(index);
    // A hidden section measures 0 in the header, so the stored width answers for it.
    return columnVisible(index) && shown > 0 ? shown : m_columns.at(index).width;
}

void TDBGridEh::setColumnVisible(int index, bool visible)
{
    // Keeps a dragged width over the time the column is hidden: stored as 80 and dragged to 120,
    // it is stored as 120 here and comes back so. A column that is hidden already keeps its stored
    // width.
    if (!visible && columnVisible(index))
        m_columns[index].width = columnWidthOf(index);
    m_columns[index].visible = visible;
    applyColumn(index);
}

// An index out of range counts as not visible, so callers may pass one unchecked.
bool TDBGridEh::columnVisible(int index) const
{
    return index >= 0 && index < m_columns.size() && m_columns.at(index).visible;
}

void TDBGridEh::setColumnAlignment(int index, Qt::Alignment alignment)
{
    m_columns[index].alignment = alignment;
    viewport()->update();
}

void TDBGridEh::setColumnTitleAlignment(int index, Qt::Alignment alignment)
{
    m_columns[index].titleAlignment = alignment;
    horizontalHeader()->viewport()->update();
}

// Logical indexes from left to right, hidden columns included: a first entry of 2 means that
// column 2 stands leftmost.
QVector<int> TDBGridEh::visualOrder() const
{
    QVector<int> order;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        order.append(header->logicalIndex(visual));
    return order;
}

void TDBGridEh::moveColumn(int fromVisual, int toVisual)
{
    horizontalHeader()->moveSection(fromVisual, toVisual);
}

// --- options --------------------------------------------------------------------------

void TDBGridEh::setRowSelect(bool wholeRow)
{
    m_rowSelect = wholeRow;
    applySelectionMode();
}

void TDBGridEh::setMultiSelect(bool several)
{
    m_multiSelect = several;
    applySelectionMode();
}

void TDBGridEh::applySelectionMode()
{
    setSelectionBehavior(m_rowSelect ? QAbstractItemView::SelectRows
                                     : QAbstractItemView::SelectItems);
    setSelectionMode(m_multiSelect ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
}

// Gives each row once, in ascending order, however many of its cells are selected. With nothing
// selected the data set's current row stands in, so the result is empty only if there is no such
// row either.
QVector<int> TDBGridEh::selectedRows() const
{
    QVector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && dataSet() && dataSet()->currentRow() >= 0)
        rows.append(dataSet()->currentRow());
    return rows;
}

void TDBGridEh::setRowNumbersVisible(bool visible)
{
    m_rowNumbers = visible;
    updateIndicatorWidth();
}

void TDBGridEh::setIndicatorWidth(int width)
{
    m_indicatorWidth = width;
    updateIndicatorWidth();
}

void TDBGridEh::setPreferredWidth(int width)
{
    m_preferredWidth = width;
    // Makes a surrounding layout ask for sizeHint() again.
    updateGeometry();
}

QSize TDBGridEh::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    if (m_preferredWidth > 0)
        hint.setWidth(m_preferredWidth);
    return hint;
}

void TDBGridEh::updateIndicatorWidth()
{
    // Sized from the number of digits of the row count, never by measuring rows.
    int width = m_indicatorWidth;
    // A negative width asks for an automatic one. With row numbers and 1500 rows that is the width
    // of "8888" plus 16 pixels; without row numbers it is the narrow constant.
    if (width < 0) {
        width = narrowIndicatorWidth;
        if (m_rowNumbers) {
            const int rows = qMax(1, m_model->rowCount());
            const QString widest(QString::number(rows).size(), QLatin1Char('8'));
            width = fontMetrics().horizontalAdvance(widest) + 16;
        }
    }
    verticalHeader()->setFixedWidth(width);
}

void TDBGridEh::setTitleHeight(int height)
{
    m_titleHeight = height;
    applyHeaderStyle();
}

void TDBGridEh::setRowHeight(int height)
{
    m_rowHeight = height;
    // The minimum has to give way first: a height of 20 leaves it at 4, a height of 3 lowers it to
    // 3, so that the header does not hold the rows above the height asked for.
    verticalHeader()->setMinimumSectionSize(qMin(height, 4));
    verticalHeader()->setDefaultSectionSize(height);
}

void TDBGridEh::setTitleFont(const QFont& font)
{
    m_titleFont = font;
    applyHeaderStyle();
}

void TDBGridEh::setDataColor(const QColor& color)
{
    m_dataColor = color;
    // Changes a copy of the viewport's palette, so its other colours stay. Base also fills the
    // area that no cell covers.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, color);
    viewport()->setPalette(palette);
    viewport()->update();
}

void TDBGridEh::setDataTextColor(const QColor& color)
{
    m_dataTextColor = color;
    viewport()->update();
}

void TDBGridEh::setTitleTextColor(const QColor& color)
{
    m_titleTextColor = color;
    applyHeaderStyle();
}

void TDBGridEh::setFixedColor(const QColor& color)
{
    m_fixedColor = color;
    applyHeaderStyle();
}

void TDBGridEh::setEvenRowColor(const QColor& color)
{
    m_evenRowColor = color;
    viewport()->update();
}

void TDBGridEh::setColumnLinesVisible(bool visible)
{
    m_columnLines = visible;
    viewport()->update();
}

void TDBGridEh::setRowLinesVisible(bool visible)
{
    m_rowLines = visible;
    viewport()->update();
}

void TDBGridEh::setLineColor(const QColor& color)
{
    m_lineColor = color;
    viewport()->update();
    applyHeaderStyle();
}

void TDBGridEh::setMultiTitle(bool multiLine)
{
    m_multiTitle = multiLine;
    applyHeaderStyle();
}

void TDBGridEh::setFlat(bool flat)
{
    setFrameShape(flat ? QFrame::Box : QFrame::StyledPanel);
    setLineWidth(1);
}

// Passes on the font and the height only; for a colour its callers need just the repaint.
void TDBGridEh::applyHeaderStyle()
{
    horizontalHeader()->setFont(m_titleFont);
    horizontalHeader()->setFixedHeight(m_titleHeight);
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

// --- sorting --------------------------------------------------------------------------

void TDBGridEh::setTitleSorting(bool enabled)
{
    m_titleSorting = enabled;
    // Switching off forgets the keys but does not sort back: the rows stay as the last sort left
    // them.
    if (!enabled) {
        m_sortKeys.clear();
        horizontalHeader()->viewport()->update();
    }
}

// Unlike the flag in addColumn(), this works both ways on the columns already present: false takes
// the button away from them.
void TDBGridEh::setDefaultTitleButton(bool titleButton)
{
    m_defaultTitleButton = titleButton;
    for (widgets::GridColumn& column : m_columns)
        column.titleButton = titleButton;
}

void TDBGridEh::onHeaderClicked(int logicalIndex)
{
    // Sent before the sort, and also for titles that do not sort, so a slot still finds the old
    // keys and row order.
    emit titleClicked(logicalIndex);
    // sectionClicked carries no modifiers; these are the ones the event filter saw at the press.
    const bool addKey = m_pressModifiers & Qt::ControlModifier;
    titleClick(logicalIndex, addKey);
}

void TDBGridEh::titleClick(int column, bool addKey)
{
    if (!m_titleSorting || column < 0 || column >= m_columns.size() ||
        !m_columns.at(column).titleButton)
        return;
    // A working copy: the grid's keys stay as they are until sortByKeys() takes the new list.
    QVector<SortKey> keys = m_sortKeys;
    const auto existing = std::find_if(
        keys.begin(), keys.end(), [column](const SortKey& key) { return key.column == column; });
    const auto flip = [](Qt::SortOrder order) {
        return order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    };
    // Starting from A ascending, a click on A gives A descending and a click on B gives B
    // ascending alone. Ctrl and a click on A then add A as second key, and doing so again turns A
    // around. A plain click on either of two keys starts over with that column ascending. Without
    // m_multiSort, Ctrl changes nothing.
    if (addKey && m_multiSort) {
        if (existing != keys.end())
            existing->order = flip(existing->order);
        else
            keys.append({column, Qt::AscendingOrder});
    } else if (keys.size() == 1 && existing != keys.end()) {
        existing->order = flip(existing->order);
    } else {
        keys = {{column, Qt::AscendingOrder}};
    }
    sortByKeys(keys);
}

void TDBGridEh::sortByKeys(const QVector<SortKey>& keys)
{
    // Stored before the checks, so the keys are kept even when there is no open data set or too
    // few rows to sort.
    m_sortKeys = keys;
    horizontalHeader()->viewport()->update();
    db::DataSet* data = dataSet();
    if (!data || !data->isOpen() || data->rowCount() < 2)
        return;
    QVector<widgets::FieldSortKey> fieldKeys;
    for (const SortKey& key : keys) {
        // A key whose column has no field in the data set is left out, and the remaining keys keep
        // their rank.
        const int field = m_model->fieldIndex(key.column);
        if (field >= 0)
            fieldKeys.append({field, key.order});
    }
    if (fieldKeys.isEmpty())
        return;
    // Rows that tie keep their present order, so sorting by A and then by B leaves rows with equal
    // B in the order of A.
    data->reorderRows(widgets::sortedRowOrder(*data, fieldKeys, locale()));
}

// --- layout ---------------------------------------------------------------------------

void TDBGridEh::saveLayout(const QString& iniFile, const QString& section) const
{
    QSettings settings(iniFile, QSettings::IniFormat);
    settings.beginGroup(section);
    QStringList order;
    for (int index : visualOrder()) {
        const widgets::GridColumn& column = m_columns.at(index);
        // Without a field name there is nothing to find the column by later.
        if (column.fieldName.isEmpty())
            continue;
        order << column.fieldName;
        settings.setValue(widthKey(column.fieldName), columnWidthOf(index));
        settings.setValue(visibleKey(column.fieldName), column.visible);
    }
    settings.setValue(orderKey, order);
    settings.endGroup();
    // Writes the file now and does not leave it to the destructor.
    settings.sync();
}

void TDBGridEh::restoreLayout(const QString& iniFile, const QString& section)
{
    QSettings settings(iniFile, QSettings::IniFormat);
    settings.beginGroup(section);
    const QStringList saved = settings.value(orderKey).toStringList();
    // The places of the shared columns, in the order shown now, get the shared
    // columns in the file's order; the others keep their places.
    QVector<int> sharedInFileOrder;
    for (const QString& field : saved) {
        // Fields the grid no longer has are passed over, and a repeated name counts once.
        const int index = columnByField(field);
        if (index >= 0 && !sharedInFileOrder.contains(index))
            sharedInFileOrder.append(index);
    }
    QVector<int> order = visualOrder();
    int next = 0;
    // With A, B, C, D on screen and D, X, A in the file, the shared columns are D, A. A's place
    // gets D and D's place gets A, which gives D, B, C, A. Each shared column has one place in the
    // order, so next stays within the list.
    for (int& place : order) {
        if (sharedInFileOrder.contains(place))
            place = sharedInFileOrder.at(next++);
    }
    QHeaderView* header = horizontalHeader();
    // Filled from the left, as in rebuildModelColumns(), so each move leaves the places before it
    // alone.
    for (int visual = 0; visual < order.size(); ++visual)
        header->moveSection(header->visualIndex(order.at(visual)), visual);
    for (int index : sharedInFileOrder) {
        widgets::GridColumn& column = m_columns[index];
        bool ok = false;
        const int width = settings.value(widthKey(column.fieldName)).toInt(&ok);
        // A missing, unreadable or zero width leaves the column's own, and a missing visible entry
        // leaves its present state.
        if (ok && width > 0)
            column.width = width;
        column.visible = settings.value(visibleKey(column.fieldName), column.visible).toBool();
        applyColumn(index);
    }
    settings.endGroup();
}

// --- mouse ----------------------------------------------------------------------------

void TDBGridEh::watchMouse(QWidget* widget)
{
    widget->installEventFilter(this);
}

// Only takes notes: each event still goes on to QTableView. The position is in the watched
// widget's coordinates, which cancelMode() relies on, and moves count only in the widget where the
// press began.
bool TDBGridEh::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressedIn = qobject_cast<QWidget*>(watched);
        m_pressedAt = static_cast<QMouseEvent*>(event)->position().toPoint();
        m_pressModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressedIn = nullptr;
    } else if (event->type() == QEvent::MouseMove && m_pressedIn == watched) {
        m_pressedAt = static_cast<QMouseEvent*>(event)->position().toPoint();
    }
    return QTableView::eventFilter(watched, event);
}

void TDBGridEh::cancelMode()
{
    // A release where the pointer last was lets the header or the view end its own
    // drag (section move or resize, drag selection) the normal way.
    if (QWidget* pressed = m_pressedIn.data()) {
        // Cleared before the release is sent, so that a cancelMode() called while it is handled
        // does not send a second one.
        m_pressedIn = nullptr;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(m_pressedAt),
                            QPointF(pressed->mapToGlobal(m_pressedAt)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pressed, &release);
    }
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        // A mouse grab held by a widget outside the grid is left alone.
        if (grabber == this || isAncestorOf(grabber))
            grabber->releaseMouse();
    }
    // Ends scrolling and any drag state that is left, also when no press was on record.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
}

void TDBGridEh::keyPressEvent(QKeyEvent* event)
{
    int key = event->key();
    emit keyDown(key, event->modifiers());
    // The key is looked at again after the signal: at 0 the event ends here and the table does not
    // see it. Any other value has no effect on the table, which gets the original event.
    if (key == 0) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGridEh::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double click beside the cells has no valid index and sends no signal.
    if (index.isValid())
        emit cellDoubleClicked(index.row(), index.column());
}
