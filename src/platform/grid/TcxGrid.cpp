#include "platform/grid/TcxGrid.h"

#include "platform/grid/BandedHeader.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/BandedViewModel.h"
#include "platform/grid/FooterBar.h"
#include "platform/grid/GridCellDelegate.h"
#include "platform/grid/GroupByBox.h"
#include "platform/grid/IndicatorHeader.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

using grid::BandedTableView;

TcxGrid::TcxGrid(QWidget* parent)
    : QWidget(parent), m_table(new QTableView(this)), m_header(new grid::BandedHeader(m_table)),
      m_indicator(new grid::IndicatorHeader(m_table)), m_footer(new grid::FooterBar(m_table, this)),
      m_groupBox(new grid::GroupByBox(this)), m_delegate(new grid::GridCellDelegate(m_table))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footer);
    m_table->setHorizontalHeader(m_header);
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
}

void TcxGrid::setView(BandedTableView* view)
{
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    m_header->setView(view);
    m_indicator->setView(view);
    m_delegate->setView(view);
    m_footer->setView(view);
    m_groupBox->setView(view);
    m_table->setModel(view->model());
    m_table->setSelectionModel(view->selectionModel());
    connect(view, &BandedTableView::structureChanged, this, &TcxGrid::onStructureChanged);
    connect(view, &BandedTableView::rowsChanged, this, &TcxGrid::applyGroupSpans);
    connect(view, &BandedTableView::columnWidthChanged, this, &TcxGrid::applyWidths);
    connect(view, &BandedTableView::optionsChanged, this, &TcxGrid::applyOptions);
    connect(view, &BandedTableView::appearanceChanged, this, [this] {
        m_header->viewport()->update();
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
    m_table->setSelectionBehavior(selection->cellSelect() ? QAbstractItemView::SelectItems
                                                          : QAbstractItemView::SelectRows);
    m_table->setSelectionMode(selection->multiSelect() ? QAbstractItemView::ExtendedSelection
                                                       : QAbstractItemView::SingleSelection);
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
    m_indicator->setVisible(options->indicator());
    m_indicator->setSectionResizeMode(m_view->optionsCustomize()->dataRowSizing()
                                          ? QHeaderView::Interactive
                                          : QHeaderView::Fixed);
    m_indicator->setDefaultSectionSize(options->dataRowHeight() > 0 ? options->dataRowHeight()
                                                                    : fontMetrics().height() + 6);
    m_indicator->setFixedWidth(std::max(8, options->indicatorWidth()));
    m_header->setVisible(options->header() || (options->bandHeaders() && m_view->bandCount() > 0));
    m_header->setFixedHeight(m_header->sizeHint().height());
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
    m_header->setFixedHeight(m_header->sizeHint().height());
    m_header->setVisible(m_view->optionsView()->header() ||
                         (m_view->optionsView()->bandHeaders() && m_view->bandCount() > 0));
    applyWidths();
    applyGroupSpans();
    m_footer->update();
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
        used += width;
        m_header->resizeSection(i, width);
    }
    m_applyingWidths = false;
    m_footer->update();
}

void TcxGrid::applyGroupSpans()
{
    if (!m_view)
        return;
    m_table->clearSpans();
    const int columns = int(m_view->visibleColumns().size());
    if (m_view->groupedColumns().isEmpty() || columns < 2)
        return;
    for (int row = 0; row < m_view->rowCount(); ++row)
        if (m_view->rowKind(row) == grid::DataController::RowKind::Group)
            m_table->setSpan(row, 0, 1, columns);
}

void TcxGrid::onUserResizedSection(int logicalIndex, int newSize)
{
    if (m_applyingWidths || !m_view || m_view->optionsView()->columnAutoWidth())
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
        if (auto* corner = qobject_cast<QWidget*>(watched)) {
            QPainter painter(corner);
            m_indicator->paintCorner(&painter, corner->rect());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TcxGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_view && m_view->optionsView()->columnAutoWidth())
        applyWidths();
}
