/*
 * Paints the band rows and column captions of a banded view and turns mouse input on them into
 * sorting, filtering, grouping and moving. Heights, columns and options are read from m_view on
 * each use, so nothing here has to be kept in step with them. Section i stands for display column
 * i, and a drag that breaks this is undone after the move has been passed to the view. A press is
 * sorted out in mousePressEvent; what reaches the base class comes back as sectionClicked or
 * sectionMoved during the release, where m_droppedOutside can still suppress it.
 */
#include "platform/grid/BandedHeader.h"

#include "platform/grid/BandedTableView.h"
#include "platform/grid/FixedPart.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace grid {

namespace {
constexpr int filterButtonWidth = 14;
// Upper bound on the texts listed in a filter menu; values beyond it can still be in the column's
// filter, which showFilterMenu takes care to keep.
constexpr int distinctFilterLimit = 500;
} // namespace

BandedHeader::BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QHeaderView::sectionClicked, this, &BandedHeader::onSectionClicked);
    connect(this, &QHeaderView::sectionMoved, this, &BandedHeader::onSectionMoved);
}

void BandedHeader::setView(BandedTableView* view)
{
    m_view = view;
    updateGeometry();
}

// This is also the y at which the column captions begin, so with the band rows switched off it is
// 0 and the captions move up to the top.
int BandedHeader::bandAreaHeight() const
{
    if (!m_view || !m_view->optionsView()->bandHeaders())
        return 0;
    // A height of 0 or less in the options means automatic: the font's height plus 8 pixels.
    const int rowHeight = m_view->optionsView()->bandHeaderHeight() > 0
                              ? m_view->optionsView()->bandHeaderHeight()
                              : fontMetrics().height() + 8;
    return rowHeight * m_view->bandLevelCount();
}

int BandedHeader::columnHeaderHeight() const
{
    if (!m_view || !m_view->optionsView()->header())
        return 0;
    return m_view->optionsView()->headerHeight() > 0 ? m_view->optionsView()->headerHeight()
                                                     : fontMetrics().height() + 8;
}

// The table reads only the height of its column header: the captions' widths are not
// measured (the header's own hint reads up to 200 captions, anew after every change).
QSize BandedHeader::sizeHint() const
{
    // At least one pixel high, even when both the band rows and the column header are switched
    // off.
    return QSize(defaultSectionSize(), std::max(1, bandAreaHeight() + columnHeaderHeight()));
}

// Needs m_view to be set, as do the painting helpers that use it; paintSection checks that first.
// The division is exact, since the area is a whole number of rows, and gives 0 when the band rows
// are hidden.
int BandedHeader::bandRowHeight() const
{
    const int levels = m_view->bandLevelCount();
    return levels == 0 ? 0 : bandAreaHeight() / levels;
}

// A band of the columns that scroll shows only right of the fixed part, which lies over
// the left of the rows and of this header: its cell begins at the fixed part's edge and
// its caption is centred in what shows of the band, so that it stays readable while any
// of the band is in sight. Bands of the fixed part keep their place.
HeaderPainter::Cell BandedHeader::bandCell(const BandSpan& span) const
{
    const int top = span.level * bandRowHeight();
    // A band with no band shown under it stretches down to the captions. With three rows of 20
    // pixels, such a band at level 1 starts at 20 and is 40 high, while one with bands under it is
    // 20 high.
    const int height = span.reachesColumns ? bandAreaHeight() - top : bandRowHeight();
    const int left = sectionViewportPosition(span.firstColumn);
    const int right = sectionViewportPosition(span.lastColumn) + sectionSize(span.lastColumn);
    const bool scrolls = span.firstColumn >= fixedPartColumns(m_view);
    const int shownLeft = scrolls ? std::max(left, fixedPartWidth(m_view, this)) : left;
    const int shownRight = scrolls ? std::min(right, viewport()->width()) : right;
    HeaderPainter::Cell cell;
    // Only the text area is cut at the right edge of the viewport; the cell keeps its true end.
    // With a fixed part of 100 pixels, a viewport of 250 and a scrolling band from 60 to 300, the
    // cell runs from 100 to 300 and the caption is centred between 100 and 250. A band wholly
    // behind the fixed part gets width 0, and paintBands skips it.
    cell.bounds = QRect(shownLeft, top, std::max(0, right - shownLeft), height);
    cell.textArea = QRect(shownLeft, top, std::max(0, shownRight - shownLeft), height)
                        .adjusted(2, 1, -2, -1);
    cell.text = m_view->band(span.band)->caption();
    cell.endEllipsis = true;
    return cell;
}

// The base class paints section by section, so a band over three columns is drawn three times,
// each time with the geometry of the whole band but clipped to one section. The pieces join into
// one cell with one caption.
void BandedHeader::paintBands(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (bandRowHeight() == 0)
        return;
    for (const BandSpan& span : m_view->bandSpans()) {
        if (logicalIndex < span.firstColumn || logicalIndex > span.lastColumn)
            continue;
        const HeaderPainter::Cell cell = bandCell(span);
        const QRect clip = QRect(rect.left(), cell.bounds.top(), rect.width(), cell.bounds.height())
                               .intersected(cell.bounds);
        if (clip.isEmpty())
            continue;
        painter->save();
        painter->setClipRect(clip);
        m_view->lookAndFeelPainter()->drawHeader(painter, cell);
        painter->restore();
    }
}

bool BandedHeader::filterButtonShown(int logicalIndex) const
{
    // value() gives null for an index out of range, so a section without a column simply has no
    // button.
    const BandedColumn* column = m_view->visibleColumns().value(logicalIndex);
    return column && column->filtering() && m_view->optionsCustomize()->columnFiltering();
}

QRect BandedHeader::filterButtonRect(int logicalIndex) const
{
    const int right = sectionViewportPosition(logicalIndex) + sectionSize(logicalIndex);
    // Both the painting and the hit test in mousePressEvent use this rectangle, so the arrow and
    // the spot that reacts to a click stay together.
    return QRect(right - filterButtonWidth - 1, bandAreaHeight() + 1, filterButtonWidth,
                 columnHeaderHeight() - 2);
}

void BandedHeader::paintColumnHeader(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const BandedColumn* column = m_view->visibleColumns().value(logicalIndex);
    if (!column || columnHeaderHeight() == 0)
        return;
    HeaderPainter::Cell cell;
    cell.bounds = QRect(rect.left(), bandAreaHeight(), rect.width(), columnHeaderHeight());
    const bool filter = filterButtonShown(logicalIndex);
    // With a filter button the caption ends 16 pixels before the right edge instead of 3, so that
    // it does not run under the arrow.
    cell.textArea = cell.bounds.adjusted(3, 1, filter ? -filterButtonWidth - 2 : -3, -1);
    cell.text = column->caption();
    cell.alignment = column->headerAlignment();
    cell.endEllipsis = true;
    cell.textColor = column->headerTextColor();
    painter->save();
    painter->setClipRect(cell.bounds);
    m_view->lookAndFeelPainter()->drawHeader(painter, cell);
    // The sort mark starts 26 pixels before the right edge, and 28 before it when there is a
    // filter button. In a section 100 wide that is x 72, clear of the button, which covers 85 to
    // 98.
    const QRect mark = cell.bounds.adjusted(cell.bounds.width() - filterButtonWidth - 12, 0, 0, 0);
    painter->setPen(palette().color(QPalette::ButtonText));
    if (column->sortOrder() != BandedColumn::soNone)
        painter->drawText(filter ? mark.translated(-filterButtonWidth + 12, 0) : mark,
                          Qt::AlignVCenter | Qt::AlignLeft,
                          column->sortOrder() == BandedColumn::soAscending ? QStringLiteral("▲")
                                                                           : QStringLiteral("▼"));
    if (filter) {
        const QRect button = filterButtonRect(logicalIndex);
        // The arrow takes the highlight colour while the column has a filter, which is how the
        // user sees that rows may be missing.
        painter->setPen(column->filterValues().isEmpty() ? palette().color(QPalette::Mid)
                                                         : palette().color(QPalette::Highlight));
        painter->drawText(button, Qt::AlignCenter, QStringLiteral("▾"));
    }
    painter->restore();
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!m_view)
        return;
    paintBands(painter, rect, logicalIndex);
    paintColumnHeader(painter, rect, logicalIndex);
}

void BandedHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    if (!m_view || logical < 0) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    // Presses on the bands are swallowed here: passed on, they would click, drag or resize the
    // column section underneath.
    if (pos.y() < bandAreaHeight()) {
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        showColumnMenu(logical, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (filterButtonShown(logical) && filterButtonRect(logical).contains(pos)) {
        showFilterMenu(logical, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    const BandedColumn* column = m_view->visibleColumns().value(logical);
    // Set before the base class sees the press, because it decides there whether a drag may start;
    // this makes one header-wide switch act per column.
    setSectionsMovable(m_view->optionsCustomize()->columnMoving() && column && column->moving());
    m_pressedColumn = event->button() == Qt::LeftButton ? logical : -1;
    QHeaderView::mousePressEvent(event);
}

void BandedHeader::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    BandedColumn* column = m_view ? m_view->visibleColumns().value(m_pressedColumn) : nullptr;
    m_pressedColumn = -1;
    // The flag must be set before the base class handles the release, as that is when it emits
    // sectionClicked and sectionMoved. The drop target is asked last, only for a left release
    // outside the viewport, because asking it already hands over the column.
    m_droppedOutside = column && m_dropTarget && event->button() == Qt::LeftButton &&
                       !viewport()->rect().contains(pos) &&
                       m_dropTarget(column, event->globalPosition().toPoint());
    QHeaderView::mouseReleaseEvent(event);
    m_droppedOutside = false;
}

void BandedHeader::showFilterMenu(int logicalIndex, const QPoint& globalPos)
{
    BandedColumn* column = m_view->visibleColumns().value(logicalIndex);
    if (!column)
        return;
    QMenu menu(this);
    QAction* all = menu.addAction(QStringLiteral("(全部)"));
    menu.addSeparator();
    const QStringList chosen = column->filterValues();
    for (const QString& text : m_view->distinctTexts(column, distinctFilterLimit)) {
        QAction* action = menu.addAction(text.isEmpty() ? QStringLiteral("(空白)") : text);
        action->setData(text);
        action->setCheckable(true);
        action->setChecked(chosen.contains(text));
    }
    QAction* picked = menu.exec(globalPos);
    if (!picked)
        return;
    if (picked == all) {
        m_view->setColumnFilter(column, {});
        return;
    }
    // The new list starts from the old filter and not from the ticked entries, so chosen values
    // that the limit kept out of the menu survive. With A and B chosen, picking B leaves A, and
    // picking C gives A, B and C. Removing the last value leaves an empty list, which lets every
    // row through.
    QStringList values = chosen;
    const QString text = picked->data().toString();
    if (values.contains(text))
        values.removeAll(text);
    else
        values.append(text);
    m_view->setColumnFilter(column, values);
}

void BandedHeader::showColumnMenu(int logicalIndex, const QPoint& globalPos)
{
    BandedColumn* column = m_view->visibleColumns().value(logicalIndex);
    if (!column)
        return;
    QMenu menu(this);
    const OptionsCustomize* customize = m_view->optionsCustomize();
    if (customize->columnSorting() && column->sorting()) {
        menu.addAction(QStringLiteral("升序排列"), this,
                       [this, column] { m_view->sortBy(column, BandedColumn::soAscending); });
        menu.addAction(QStringLiteral("降序排列"), this,
                       [this, column] { m_view->sortBy(column, BandedColumn::soDescending); });
        menu.addAction(QStringLiteral("取消排序"), this,
                       [this, column] { m_view->sortBy(column, BandedColumn::soNone); });
    }
    if (customize->columnGrouping() && column->grouping()) {
        menu.addSeparator();
        if (column->groupIndex() < 0)
            menu.addAction(QStringLiteral("按此列分组"), this,
                           [this, column] { m_view->groupBy(column); });
        else
            menu.addAction(QStringLiteral("取消按此列分组"), this,
                           [this, column] { m_view->ungroup(column); });
    }
    if (!column->filterValues().isEmpty()) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("清除筛选"), this,
                       [this, column] { m_view->setColumnFilter(column, {}); });
    }
    // A column that may be neither sorted nor grouped and has no filter yields no entries, and
    // then no empty menu pops up.
    if (!menu.isEmpty())
        menu.exec(globalPos);
}

void BandedHeader::onSectionClicked(int logicalIndex)
{
    BandedColumn* column = m_view ? m_view->visibleColumns().value(logicalIndex) : nullptr;
    if (!m_droppedOutside && column && m_view->optionsCustomize()->columnSorting() &&
        column->sorting())
        m_view->toggleSort(column);
}

void BandedHeader::onSectionMoved(int logicalIndex, int, int newVisual)
{
    // The view keeps the order: it takes the move, and the header's sections go back to
    // their places (section i shows display column i) once the header has finished
    // handling the drag. A moved section left in place would show the move twice.
    QPointer<BandedTableView> view = m_view;
    // The work is put off to the event loop, by which time the view or the column may be gone; the
    // guarded pointers turn null then. The flag is copied now because mouseReleaseEvent clears it
    // before the timer fires.
    QPointer<BandedColumn> column = m_view ? m_view->visibleColumns().value(logicalIndex) : nullptr;
    const bool move = !m_droppedOutside;
    QTimer::singleShot(0, this, [this, view, column, newVisual, move] {
        // Runs even when the move is not wanted, since the base class has already moved its
        // section.
        restoreSectionOrder();
        if (!view || !column)
            return;
        if (move)
            view->moveColumn(column, newVisual);
        // Passing the current order changes no position, but it goes through rebuildStructure even
        // when moveColumn found nothing to do or was skipped.
        view->setColumnOrder(view->columnOrder());
    });
}

void BandedHeader::restoreSectionOrder()
{
    // Without the blocker each moveSection would emit sectionMoved and start onSectionMoved again.
    const QSignalBlocker blocker(this);
    // After step i the places 0 to i hold the sections 0 to i, so later steps leave them alone.
    // For sections standing as 1, 2, 0, the first step moves section 0 from place 2 to place 0,
    // which already gives 0, 1, 2.
    for (int logical = 0; logical < count(); ++logical)
        if (visualIndex(logical) != logical)
            moveSection(visualIndex(logical), logical);
}

} // namespace grid
