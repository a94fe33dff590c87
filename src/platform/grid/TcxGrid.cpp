#include "platform/grid/TcxGrid.h"

#include "platform/grid/BandedHeader.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/BandedViewModel.h"
#include "platform/grid/FixedPart.h"
#include "platform/grid/FooterBar.h"
#include "platform/grid/GridCellDelegate.h"
#include "platform/grid/GroupByBox.h"
#include "platform/grid/IndicatorHeader.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

using grid::BandedTableView;

namespace {

// A press on a column title is the title's own (it sorts, moves or sizes the column). The
// table wires it to selecting the whole column, which, as rows are selected whole, would
// select every row, and an approval acts on the selected rows.
void keepTitlePressesFromSelecting(QTableView* table)
{
    QHeaderView* header = table->horizontalHeader();
    QObject::disconnect(header, &QHeaderView::sectionPressed, table, nullptr);
    QObject::disconnect(header, &QHeaderView::sectionEntered, table, nullptr);
}

} // namespace

TcxGrid::TcxGrid(QWidget* parent)
    : QWidget(parent), m_table(new grid::RowsTable(this)), m_fixed(new QTableView(m_table)),
      m_header(new grid::BandedHeader(m_table)), m_fixedHeader(new grid::BandedHeader(m_fixed)),
      m_indicator(new grid::IndicatorHeader(m_table)), m_footer(new grid::FooterBar(m_table, this)),
      m_groupBox(new grid::GroupByBox(this)), m_delegate(new grid::GridCellDelegate(m_table)),
      m_fixedDelegate(new grid::GridCellDelegate(m_fixed))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footer);
    m_table->setHorizontalHeader(m_header);
    keepTitlePressesFromSelecting(m_table);
    m_table->setVerticalHeader(m_indicator);
    m_table->setItemDelegate(m_delegate);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setWordWrap(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_footer->hide();
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_popupMenu)
            m_popupMenu->exec(m_table->viewport()->mapToGlobal(pos));
    });
    connect(m_table, &QAbstractItemView::clicked, this, &TcxGrid::onRowClicked);
    connect(m_header, &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { onUserResizedSection(logical, size); });
    if (auto* corner = m_table->findChild<QAbstractButton*>())
        corner->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    setUpFixedTable();
    const auto dropIntoGroupBox = [this](grid::BandedColumn* column, const QPoint& globalPos) {
        if (!m_view || !m_groupBox->isVisible() ||
            !m_groupBox->rect().contains(m_groupBox->mapFromGlobal(globalPos)) ||
            !m_view->optionsCustomize()->columnGrouping() || !column->grouping())
            return false;
        m_view->groupBy(column);
        return true;
    };
    m_header->setDropTarget(dropIntoGroupBox);
    m_fixedHeader->setDropTarget(dropIntoGroupBox);
}

void TcxGrid::setUpFixedTable()
{
    m_fixed->setHorizontalHeader(m_fixedHeader);
    keepTitlePressesFromSelecting(m_fixed);
    m_fixed->setItemDelegate(m_fixedDelegate);
    m_fixed->verticalHeader()->hide();
    m_fixed->setFocusPolicy(Qt::NoFocus);
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setFrameShape(QFrame::NoFrame);
    m_fixed->setWordWrap(false);
    m_fixed->setContextMenuPolicy(Qt::CustomContextMenu);
    m_fixed->hide();
    m_fixed->viewport()->installEventFilter(this);
    connect(m_fixed, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_popupMenu)
            m_popupMenu->exec(m_fixed->viewport()->mapToGlobal(pos));
    });
    connect(m_fixed, &QAbstractItemView::clicked, this, &TcxGrid::onRowClicked);
    connect(m_fixedHeader, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding the columns that are not fixed resizes them to 0: that is no user's change.
        if (!m_fixedHeader->isSectionHidden(logical))
            onUserResizedSection(logical, size);
    });
    // The two tables scroll their rows together.
    connect(m_table->verticalScrollBar(), &QAbstractSlider::valueChanged,
            m_fixed->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(m_fixed->verticalScrollBar(), &QAbstractSlider::valueChanged,
            m_table->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(m_header, &QHeaderView::geometriesChanged, this, &TcxGrid::placeFixedTable);
    // The band captions over the scrolling columns are placed in what shows of their
    // bands: a sideways scroll moves them by other than the scrolled distance, so the band
    // rows are drawn anew instead of shifted.
    connect(m_table->horizontalScrollBar(), &QAbstractSlider::valueChanged, this, [this] {
        m_header->viewport()->update(0, 0, m_header->viewport()->width(),
                                     m_header->bandAreaHeight());
    });
    // A row the user resizes in the indicator has that height in the fixed part too; a new
    // default height (which announces every row) is set on both directly.
    connect(m_indicator, &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (!m_applyingRowHeight)
            m_fixed->verticalHeader()->resizeSection(row, size);
    });
}

void TcxGrid::placeFixedTable()
{
    const int fixedColumns = fixedPartColumns(m_view);
    const int columns = m_view ? int(m_view->visibleColumns().size()) : 0;
    if (fixedColumns == 0) {
        m_fixed->hide();
        return;
    }
    m_applyingWidths = true;
    for (int i = 0; i < columns; ++i)
        m_fixed->setColumnHidden(i, i >= fixedColumns);
    m_applyingWidths = false;
    const int width = fixedPartWidth(m_view, m_header);
    const int left = m_table->frameWidth() + (m_indicator->isHidden() ? 0 : m_indicator->width());
    m_fixed->setGeometry(left, m_table->frameWidth(), width + 1,
                         m_table->viewport()->height() +
                             (m_header->isHidden() ? 0 : m_header->height()));
    m_fixed->show();
    m_fixed->raise();
}

void TcxGrid::setView(BandedTableView* view)
{
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    m_header->setView(view);
    m_fixedHeader->setView(view);
    m_indicator->setView(view);
    m_table->setView(view);
    m_delegate->setView(view);
    m_fixedDelegate->setView(view);
    m_footer->setView(view);
    m_groupBox->setView(view);
    m_table->setModel(view->model());
    m_table->setSelectionModel(view->selectionModel());
    m_fixed->setModel(view->model());
    m_fixed->setSelectionModel(view->selectionModel());
    connect(view, &BandedTableView::structureChanged, this, &TcxGrid::onStructureChanged);
    // A model reset lays the header sections out afresh: widths and spans are set again.
    connect(view, &BandedTableView::rowsChanged, this, &TcxGrid::onStructureChanged);
    connect(view, &BandedTableView::columnWidthChanged, this, &TcxGrid::applyWidths);
    // New totals may need wider columns.
    connect(view, &BandedTableView::summariesChanged, this, &TcxGrid::applyWidths);
    connect(view, &BandedTableView::optionsChanged, this, &TcxGrid::applyOptions);
    connect(view, &BandedTableView::appearanceChanged, this, [this] {
        m_header->viewport()->update();
        m_fixedHeader->viewport()->update();
        m_fixed->viewport()->update();
        m_table->viewport()->update();
        m_indicator->viewport()->update();
    });
    connect(view, &BandedTableView::selectionChanged, m_indicator->viewport(),
            qOverload<>(&QWidget::update));
    connect(view, &BandedTableView::focusedRowChanged, m_indicator->viewport(),
            qOverload<>(&QWidget::update));
    applyOptions();
    onStructureChanged();
}

void TcxGrid::applyOptions()
{
    if (!m_view)
        return;
    const grid::OptionsView* options = m_view->optionsView();
    const grid::OptionsSelection* selection = m_view->optionsSelection();
    // Records are selected whole, a row-number click and Shift or Ctrl included; cell
    // selection only lets a single cell take the focus (the one that is edited).
    for (QTableView* table : std::initializer_list<QTableView*>{m_table, m_fixed}) {
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(selection->multiSelect() ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
        table->setShowGrid(options->gridLines() == grid::OptionsView::glBoth);
    }
    m_table->setEditTriggers(
        m_view->optionsData()->editing()
            ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
            : QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(options->gridLines() == grid::OptionsView::glBoth);
    QPalette palette = m_table->palette();
    const QPalette standard = QWidget::palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     selection->hideSelection()
                         ? standard.color(QPalette::Base)
                         : standard.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     selection->hideSelection()
                         ? standard.color(QPalette::Text)
                         : standard.color(QPalette::Active, QPalette::HighlightedText));
    m_table->setPalette(palette);
    m_fixed->setPalette(palette);
    m_fixed->setEditTriggers(m_table->editTriggers());
    m_indicator->setVisible(options->indicator());
    m_indicator->setSectionResizeMode(m_view->optionsCustomize()->dataRowSizing()
                                          ? QHeaderView::Interactive
                                          : QHeaderView::Fixed);
    m_applyingRowHeight = true;
    m_indicator->setDefaultSectionSize(options->dataRowHeight() > 0 ? options->dataRowHeight()
                                                                    : fontMetrics().height() + 6);
    m_indicator->setFixedWidth(std::max(8, options->indicatorWidth()));
    m_fixed->verticalHeader()->setDefaultSectionSize(m_indicator->defaultSectionSize());
    m_applyingRowHeight = false;
    applyHeaderHeight();
    m_fixedHeader->setSectionResizeMode(m_view->optionsCustomize()->columnHorzSizing()
                                            ? QHeaderView::Interactive
                                            : QHeaderView::Fixed);
    m_header->setSectionResizeMode(m_view->optionsCustomize()->columnHorzSizing()
                                       ? QHeaderView::Interactive
                                       : QHeaderView::Fixed);
    m_groupBox->setVisible(options->groupByBox());
    m_footer->setVisible(options->footer());
    m_footer->setFixedHeight(m_footer->sizeHint().height());
    applyWidths();
}

void TcxGrid::onStructureChanged()
{
    applyHeaderHeight();
    applyWidths();
    applyGroupSpans();
    placeFixedTable();
    m_footer->update();
}

// Both headers, the one over the rows and the one over the fixed columns, are shown or
// hidden together, also before the grid itself is first shown.
void TcxGrid::applyHeaderHeight()
{
    const grid::OptionsView* options = m_view->optionsView();
    const bool shown = options->header() || (options->bandHeaders() && m_view->bandCount() > 0);
    const int height = m_header->sizeHint().height();
    for (grid::BandedHeader* header : {m_header, m_fixedHeader}) {
        header->setVisible(shown);
        header->setFixedHeight(height);
    }
}

void TcxGrid::applyWidths()
{
    if (!m_view)
        return;
    const QList<grid::BandedColumn*>& columns = m_view->visibleColumns();
    int total = 0;
    for (const grid::BandedColumn* column : columns)
        total += column->width();
    const int available = m_table->viewport()->width();
    const bool fit = m_view->optionsView()->columnAutoWidth() && total > 0 && available > 0;
    m_applyingWidths = true;
    int used = 0;
    for (int i = 0; i < int(columns.size()); ++i) {
        int width = columns.at(i)->width();
        if (fit)
            width = i + 1 == int(columns.size()) ? std::max(1, available - used)
                                                 : std::max(1, width * available / total);
        width = std::max(width, leastWidth(i));
        used += width;
        m_header->resizeSection(i, width);
        m_fixedHeader->resizeSection(i, width);
    }
    m_applyingWidths = false;
    placeFixedTable();
    m_footer->update();
}

// A footer total is never cut on screen: its column is at least as wide as the total.
// The column's own width (what the layout stores and the print uses) stays as it is.
int TcxGrid::leastWidth(int displayColumn) const
{
    return m_view && m_view->optionsView()->footer() ? m_footer->wholeWidth(displayColumn) : 0;
}

void TcxGrid::applyGroupSpans()
{
    if (!m_view)
        return;
    m_table->clearSpans();
    m_fixed->clearSpans();
    const int columns = int(m_view->visibleColumns().size());
    if (m_view->groupedColumns().isEmpty() || columns < 2)
        return;
    for (int row = 0; row < m_view->rowCount(); ++row)
        if (m_view->rowKind(row) == grid::DataController::RowKind::Group)
            m_table->setSpan(row, 0, 1, columns);
    // In the fixed columns a group row spans only them (the hidden columns are not shown).
    const int fixedColumns = m_view->fixedColumnCount();
    if (fixedColumns > 1)
        for (int row = 0; row < m_view->rowCount(); ++row)
            if (m_view->rowKind(row) == grid::DataController::RowKind::Group)
                m_fixed->setSpan(row, 0, 1, fixedColumns);
}

void TcxGrid::onUserResizedSection(int logicalIndex, int newSize)
{
    if (m_applyingWidths || !m_view)
        return;
    // A column dragged narrower than its footer total stops at the total.
    const int least = leastWidth(logicalIndex);
    if (newSize < least) {
        newSize = least;
        m_applyingWidths = true;
        m_header->resizeSection(logicalIndex, least);
        m_fixedHeader->resizeSection(logicalIndex, least);
        m_applyingWidths = false;
    }
    if (m_view->optionsView()->columnAutoWidth())
        return;
    if (grid::BandedColumn* column = m_view->visibleColumns().value(logicalIndex)) {
        m_applyingWidths = true;
        column->setWidth(newSize);
        m_applyingWidths = false;
    }
}

void TcxGrid::onRowClicked(const QModelIndex& index)
{
    if (m_view && index.isValid() &&
        m_view->rowKind(index.row()) == grid::DataController::RowKind::Group)
        m_view->setGroupExpanded(index.row(), !m_view->isGroupExpanded(index.row()));
}

bool TcxGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        if (auto* corner = qobject_cast<QAbstractButton*>(watched)) {
            QPainter painter(corner);
            m_indicator->paintCorner(&painter, corner->rect());
            return true;
        }
    }
    if (event->type() == QEvent::Wheel &&
        static_cast<QWheelEvent*>(event)->modifiers() == Qt::ShiftModifier) {
        scrollSideways(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Shift with the wheel, over the rows or the fixed part, scrolls the rows sideways: the
// turn goes to the horizontal scroll bar as a plain turn (with Shift it would page).
void TcxGrid::scrollSideways(const QWheelEvent* wheel)
{
    QWheelEvent plain(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(),
                      wheel->angleDelta(), wheel->buttons(), Qt::NoModifier, wheel->phase(),
                      wheel->inverted(), wheel->source());
    QCoreApplication::sendEvent(m_table->horizontalScrollBar(), &plain);
}

void TcxGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_view && m_view->optionsView()->columnAutoWidth())
        applyWidths();
    placeFixedTable();
}
