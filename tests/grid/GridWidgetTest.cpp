#include "GridFixture.h"

#include "platform/grid/BandedHeader.h"
#include "platform/grid/FooterBar.h"
#include "platform/grid/GroupByBox.h"
#include "platform/grid/TcxGrid.h"

#include <QCoreApplication>
#include <QPainter>
#include <QDoubleSpinBox>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using gridtest::SalesView;

namespace {

struct ShownGrid : SalesView
{
    TcxGrid grid;

    ShownGrid()
    {
        view.optionsView()->setFooter(true);
        grid.setView(&view);
        grid.resize(600, 300);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QPoint headerPoint(const grid::BandedColumn* c)
    {
        grid::BandedHeader* header = grid.bandedHeader();
        const int i = int(view.visibleColumns().indexOf(c));
        return QPoint(header->sectionViewportPosition(i) + 8,
                      header->bandAreaHeight() + header->columnHeaderHeight() / 2);
    }

    QPoint cellPoint(int row, const grid::BandedColumn* c)
    {
        const QModelIndex index = view.model()->index(row, int(view.visibleColumns().indexOf(c)));
        return grid.table()->visualRect(index).center();
    }
};

// A double click as a mouse delivers it: press and release, then the second press.
void doubleClick(QWidget* widget, const QPoint& pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
}

// A drag of a column header, as a mouse does it, from one header point to another.
void dragHeader(QWidget* header, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(header, Qt::LeftButton, {}, from);
    QTest::mouseMove(header, from + QPoint(10, 0));
    QTest::mouseMove(header, to);
    QTest::mouseRelease(header, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
}

// A grid scrolled sideways under its fixed band 人员 (部门, 姓名): 销售 (数量 and the band
// 金额 below it) scrolls and is wider than what shows right of the fixed part.
struct WideGrid : ShownGrid
{
    WideGrid()
    {
        dept->setWidth(120);
        staff->setWidth(120);
        qty->setWidth(300);
        amount->setWidth(300);
        QCoreApplication::processEvents();
    }

    QScrollBar* scroll() const { return grid.table()->horizontalScrollBar(); }
    int fixedEdge() const { return dept->width() + staff->width(); }
    QModelIndex index(int row, const grid::BandedColumn* c) const
    {
        return view.model()->index(row, int(view.visibleColumns().indexOf(c)));
    }
    QRect cellInRows(int row, const grid::BandedColumn* c) const
    {
        return grid.table()->visualRect(index(row, c));
    }
};

} // namespace

TEST(GridWidget, HeaderClickSortsAndBandAreaDoesNot)
{
    ShownGrid g;
    QTest::mouseClick(g.grid.bandedHeader()->viewport(), Qt::LeftButton, {}, g.headerPoint(g.qty));
    EXPECT_EQ(g.qty->sortOrder(), grid::BandedColumn::soAscending);
    EXPECT_EQ(g.view.displayText(0, g.qty), "1");
    QTest::mouseClick(g.grid.bandedHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(g.headerPoint(g.dept).x(), 2));
    EXPECT_EQ(g.dept->sortOrder(), grid::BandedColumn::soNone);
    g.view.optionsCustomize()->setColumnSorting(false);
    QTest::mouseClick(g.grid.bandedHeader()->viewport(), Qt::LeftButton, {}, g.headerPoint(g.dept));
    EXPECT_EQ(g.dept->sortOrder(), grid::BandedColumn::soNone);
}

// A title click sorts and selects nothing: with rows selected one by one the selection
// stays what the user made it, and a grid that selects whole rows does not take the click
// for a click on every row of the column (an approval acts on the selected rows).
TEST(GridWidget, HeaderClickLeavesTheSelectionAsItWas)
{
    for (const bool cellSelect : {false, true}) {
        SCOPED_TRACE(cellSelect ? "cells selected" : "rows selected");
        ShownGrid g;
        g.view.optionsSelection()->setMultiSelect(true);
        g.view.optionsSelection()->setCellSelect(cellSelect);
        QTest::mouseClick(g.grid.table()->viewport(), Qt::LeftButton, {}, g.cellPoint(1, g.qty));
        const QList<int> selected = g.view.selectedRecords();
        ASSERT_EQ(selected.size(), 1);
        for (grid::BandedColumn* column : {g.qty, g.dept}) {
            QTest::mouseClick(g.grid.bandedHeader()->viewport(), Qt::LeftButton, {},
                              g.headerPoint(column));
            EXPECT_EQ(g.view.selectedRecords(), selected);
        }
    }
}

TEST(GridWidget, UserResizeIsTheColumnWidthAndBandsTakeTheirRows)
{
    ShownGrid g;
    grid::BandedHeader* header = g.grid.bandedHeader();
    EXPECT_EQ(header->height(), header->bandAreaHeight() + header->columnHeaderHeight());
    EXPECT_GT(header->bandAreaHeight(), 0);
    header->resizeSection(int(g.view.visibleColumns().indexOf(g.staff)), 133);
    EXPECT_EQ(g.staff->width(), 133);
    g.amount->setWidth(90);
    EXPECT_EQ(header->sectionSize(int(g.view.visibleColumns().indexOf(g.amount))), 90);
    g.view.toggleSort(g.qty); // rebuilt rows keep the widths
    EXPECT_EQ(header->sectionSize(int(g.view.visibleColumns().indexOf(g.staff))), 133);
}

TEST(GridWidget, EditorReportsChangesAndWritesTheField)
{
    ShownGrid g;
    g.amount->setEditing(false);
    g.qty->setEditorKind(grid::BandedColumn::ekSpinEdit);
    int changes = 0;
    QObject::connect(&g.view, &grid::BandedTableView::editValueChanged, &g.view,
                     [&](grid::BandedColumn* c) {
                         EXPECT_EQ(c, g.qty);
                         ++changes;
                     });
    doubleClick(g.grid.table()->viewport(), g.cellPoint(1, g.qty));
    auto* editor = g.grid.table()->viewport()->findChild<QDoubleSpinBox*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "9");
    EXPECT_GT(changes, 0);
    EXPECT_EQ(g.view.editingValue().toDouble(), 9.0);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits and closes after its key press
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g.data.value(1, 3).toLongLong(), 9);

    doubleClick(g.grid.table()->viewport(), g.cellPoint(1, g.amount));
    EXPECT_EQ(g.grid.table()->viewport()->findChild<QDoubleSpinBox*>(), nullptr);
}

TEST(GridWidget, FixedBandStaysInPlaceWhenRowsScrollSideways)
{
    ShownGrid g;
    for (grid::BandedColumn* c : g.view.visibleColumns())
        c->setWidth(250);
    QTableView* fixed = g.grid.fixedTable();
    ASSERT_TRUE(fixed->isVisible());
    EXPECT_EQ(fixed->width(), 2 * 250 + 1); // the two columns of the fixed band
    EXPECT_TRUE(fixed->isColumnHidden(2));
    EXPECT_FALSE(fixed->isColumnHidden(1));
    EXPECT_EQ(g.amount->width(), 250); // hiding it in the fixed part is no resize
    g.grid.table()->horizontalScrollBar()->setValue(
        g.grid.table()->horizontalScrollBar()->maximum());
    g.grid.table()->verticalScrollBar()->setValue(0);
    EXPECT_EQ(fixed->geometry().left(), g.grid.table()->frameWidth());
    // A click in the fixed part focuses the same row of the data set.
    const QRect cell = fixed->visualRect(g.view.model()->index(3, 0));
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(g.data.currentRow(), g.view.recordOfRow(3));

    g.view.band(2)->setFixed(grid::GridBand::fkNone);
    EXPECT_FALSE(fixed->isVisible());
}

TEST(GridWidget, HeaderDroppedOnGroupByBoxGroupsAndChipClickUngroups)
{
    ShownGrid g;
    QWidget* header = g.grid.bandedHeader()->viewport();
    const QPoint start = g.headerPoint(g.dept);
    const QPoint box = header->mapFromGlobal(g.grid.groupByBox()->mapToGlobal(QPoint(30, 10)));
    QTest::mousePress(header, Qt::LeftButton, {}, start);
    QTest::mouseMove(header, start + QPoint(0, -20));
    QTest::mouseMove(header, box);
    QTest::mouseRelease(header, Qt::LeftButton, {}, box);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.view.groupedColumns(), QList<grid::BandedColumn*>({g.dept}));
    EXPECT_EQ(g.dept->sortOrder(), grid::BandedColumn::soNone); // the drop is no click
    EXPECT_EQ(g.view.rowKind(0), grid::DataController::RowKind::Group);

    QTest::mouseClick(g.grid.groupByBox(), Qt::LeftButton, {},
                      g.grid.groupByBox()->chipRect(0).center());
    EXPECT_TRUE(g.view.groupedColumns().isEmpty());
}

TEST(GridWidget, ClickOnGroupRowCollapsesIt)
{
    ShownGrid g;
    g.view.groupBy(g.dept);
    ASSERT_EQ(g.view.rowCount(), 8);
    QTest::mouseClick(g.grid.table()->viewport(), Qt::LeftButton, {}, g.cellPoint(0, g.staff));
    EXPECT_EQ(g.view.rowCount(), 5);
    EXPECT_FALSE(g.view.isGroupExpanded(0));
}

TEST(GridWidget, HeaderDraggedWithinItsBandMovesThatColumnOnlyAndShowsWhatTheViewHolds)
{
    ShownGrid g;
    grid::BandedColumn* day = g.column(QStringLiteral("Day"), QStringLiteral("日期"), 0);
    grid::BandedHeader* header = g.grid.bandedHeader();
    ASSERT_EQ(g.view.visibleColumns(),
              QList<grid::BandedColumn*>({g.dept, g.staff, g.qty, day, g.amount}));
    dragHeader(header->viewport(), g.headerPoint(g.qty), g.headerPoint(day) + QPoint(40, 0));
    EXPECT_EQ(g.view.visibleColumns(),
              QList<grid::BandedColumn*>({g.dept, g.staff, day, g.qty, g.amount}));
    // Section i is display column i again: the header shows the order the view holds.
    for (int i = 0; i < header->count(); ++i)
        EXPECT_EQ(header->visualIndex(i), i);
    EXPECT_EQ(header->model()->headerData(2, Qt::Horizontal).toString(), "日期");
}

// Where the footer cell of every column is on the screen, against where its header is.
TEST(GridWidget, FooterCellsStayUnderTheirColumnsAtEveryScrollPosition)
{
    ShownGrid g;
    for (grid::BandedColumn* c : g.view.visibleColumns())
        c->setWidth(170);
    g.qty->setFooterSummary(grid::SummaryKind::Sum, QString());
    g.amount->setFooterSummary(grid::SummaryKind::Sum, QString());
    QCoreApplication::processEvents();
    grid::FooterBar* footer = g.grid.footerBar();
    QScrollBar* scroll = g.grid.table()->horizontalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    const int fixedColumns = g.view.fixedColumnCount();
    for (int value = 0; value <= scroll->maximum(); value += 25) {
        scroll->setValue(value);
        QCoreApplication::processEvents();
        for (int i = 0; i < int(g.view.visibleColumns().size()); ++i) {
            const QHeaderView* header =
                i < fixedColumns ? g.grid.fixedTable()->horizontalHeader() : g.grid.bandedHeader();
            const int headerLeft =
                header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(i), 0)).x();
            EXPECT_EQ(footer->mapToGlobal(footer->cellRect(i).topLeft()).x(), headerLeft)
                << "column " << i << " at scroll " << value;
        }
        // A scrolled cell under the fixed columns is not where the footer answers for it.
        const QRect fixedPart = footer->cellRect(0).united(footer->cellRect(fixedColumns - 1));
        EXPECT_LT(footer->columnAt(QPoint(fixedPart.right() - 2, 5)), fixedColumns);
    }
}

TEST(GridWidget, AClickOnAFixedCellSelectsItsRowAndLeavesTheSidewaysScroll)
{
    WideGrid g;
    QTableView* fixed = g.grid.fixedTable();
    const int maximum = g.scroll()->maximum();
    ASSERT_GT(maximum, 100);
    int row = 0;
    for (const int value : {1, maximum / 2, maximum}) {
        for (const grid::BandedColumn* c : {g.dept, g.staff}) {
            row = (row + 1) % g.view.rowCount(); // a new row each time: the focus moves
            g.scroll()->setValue(value);
            QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {},
                              fixed->visualRect(g.index(row, c)).center());
            EXPECT_EQ(g.scroll()->value(), value) << c->caption().toStdString();
            EXPECT_EQ(g.view.focusedRow(), row);
            EXPECT_TRUE(g.view.isRowSelected(row));
        }
    }
}

// Arrow keys from the fixed part into the scrolling columns and back, from scroll
// positions where the next column is partly or wholly under the fixed part.
TEST(GridWidget, AKeyMovingIntoAScrollingColumnShowsItWholeRightOfTheFixedPart)
{
    WideGrid g;
    QTableView* rows = g.grid.table();
    const int maximum = g.scroll()->maximum();
    for (const int value : {g.qty->width() / 2, maximum}) {
        g.scroll()->setValue(value);
        rows->setCurrentIndex(g.index(0, g.staff));
        ASSERT_EQ(g.scroll()->value(), value);
        QTest::keyClick(rows, Qt::Key_Right);
        ASSERT_EQ(g.view.focusedColumn(), g.qty);
        EXPECT_EQ(g.cellInRows(0, g.qty).left(), g.fixedEdge()) << "from scroll " << value;
        QTest::keyClick(rows, Qt::Key_Right);
        ASSERT_EQ(g.view.focusedColumn(), g.amount);
        EXPECT_GE(g.cellInRows(0, g.amount).left(), g.fixedEdge()) << "from scroll " << value;
        EXPECT_LE(g.cellInRows(0, g.amount).right(), rows->viewport()->width());
        const int shown = g.scroll()->value();
        QTest::keyClick(rows, Qt::Key_Left);
        QTest::keyClick(rows, Qt::Key_Left);
        ASSERT_EQ(g.view.focusedColumn(), g.staff);
        // 数量 came back into view whole on the way; the fixed column moved nothing.
        EXPECT_EQ(g.cellInRows(0, g.qty).left(), g.fixedEdge());
        EXPECT_LE(g.scroll()->value(), shown);
    }
}

// A wheel turn with Shift, as a mouse sends it over the rows or over the fixed part.
TEST(GridWidget, ShiftWithTheWheelScrollsTheRowsSideways)
{
    WideGrid g;
    g.grid.resize(600, 150); // some rows below too: a plain turn would scroll down
    QCoreApplication::processEvents();
    QScrollBar* down = g.grid.table()->verticalScrollBar();
    ASSERT_GT(down->maximum(), 0);
    for (QWidget* under : {g.grid.table()->viewport(), g.grid.fixedTable()->viewport()}) {
        g.scroll()->setValue(0);
        const QPoint pos(40, 40);
        QWheelEvent turn(pos, under->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(under, &turn);
        EXPECT_GT(g.scroll()->value(), 0) << under->parent()->metaObject()->className();
        EXPECT_EQ(down->value(), 0);
    }
}

namespace {

// Records each band caption the headers draw: on which header, the cell and the clip.
struct BandCaptionRecorder : grid::HeaderPainter
{
    struct Drawn
    {
        const QPaintDevice* device;
        Cell cell;
        QRect clip;
    };

    QStringList captions;
    QList<Drawn>* drawn;

    void drawHeader(QPainter* painter, const Cell& cell) override
    {
        if (captions.contains(cell.text))
            drawn->append({painter->device(), cell, painter->clipBoundingRect().toAlignedRect()});
        grid::HeaderPainter::drawHeader(painter, cell);
    }
};

} // namespace

// Where every band's caption is drawn as the rows scroll sideways: those of the scrolling
// bands right of the fixed part, inside what shows of their band and wide enough to read;
// the fixed band's over its own columns, in the same place at every scroll.
TEST(GridWidget, BandCaptionsStayInTheShownPartOfTheirBandsAtEveryScrollPosition)
{
    WideGrid g;
    QList<BandCaptionRecorder::Drawn> drawn;
    auto recorder = std::make_unique<BandCaptionRecorder>();
    recorder->captions = {QStringLiteral("销售"), QStringLiteral("金额"), QStringLiteral("人员")};
    recorder->drawn = &drawn;
    g.view.setLookAndFeelPainter(std::move(recorder));
    grid::BandedHeader* header = g.grid.bandedHeader();
    QHeaderView* fixedHeader = g.grid.fixedTable()->horizontalHeader();
    const int shownRight = header->viewport()->width();
    const int captionWidth = header->fontMetrics().horizontalAdvance(QStringLiteral("销售"));
    const QRect fixedBand(0, 0, g.fixedEdge(), header->bandAreaHeight());
    for (int value = 0; value <= g.scroll()->maximum(); value += 25) {
        g.scroll()->setValue(value);
        drawn.clear();
        header->viewport()->repaint();
        fixedHeader->viewport()->repaint();
        QSet<QString> seen;
        for (const BandCaptionRecorder::Drawn& d : std::as_const(drawn)) {
            if (d.cell.bounds.top() >= header->bandAreaHeight())
                continue; // the column caption 金额
            const std::string where = d.cell.text.toStdString() + " at scroll " +
                                      std::to_string(value);
            if (d.cell.text == QStringLiteral("人员")) {
                if (d.device == fixedHeader->viewport()) {
                    EXPECT_EQ(d.cell.bounds, fixedBand) << where;
                }
                continue;
            }
            ASSERT_EQ(d.device, header->viewport()) << where;
            seen.insert(d.cell.text);
            const grid::BandedColumn* first = d.cell.text == QStringLiteral("销售") ? g.qty
                                                                                    : g.amount;
            const int bandRight = header->sectionViewportPosition(header->count() - 1) +
                                  header->sectionSize(header->count() - 1);
            const int bandLeft =
                header->sectionViewportPosition(int(g.view.visibleColumns().indexOf(first)));
            EXPECT_EQ(d.cell.bounds.left(), std::max(bandLeft, g.fixedEdge())) << where;
            EXPECT_EQ(d.cell.bounds.right() + 1, bandRight) << where;
            EXPECT_GE(d.clip.left(), g.fixedEdge()) << where;
            EXPECT_GE(d.cell.textArea.left(), g.fixedEdge()) << where;
            EXPECT_LE(d.cell.textArea.right(), std::min(bandRight, shownRight)) << where;
            EXPECT_GE(d.cell.textArea.width(), captionWidth) << where;
        }
        EXPECT_EQ(seen, QSet<QString>({QStringLiteral("销售"), QStringLiteral("金额")}))
            << "at scroll " << value;
    }
}

// A total wider than its column widens the column on screen, so that it shows whole;
// the column keeps its own width (the layout stores it, the print uses it), and a drag
// narrower than the total stops at the total.
TEST(GridWidget, AFooterTotalWiderThanItsColumnWidensTheColumnOnScreen)
{
    ShownGrid g;
    const QString total = QStringLiteral("376,132,038.44");
    g.amount->setFooterSummary(grid::SummaryKind::Sum, QStringLiteral("###,###0.00"));
    g.amount->setWidth(60);
    g.data.setValue(1, 2, gridtest::money("376131938.64"));
    QCoreApplication::processEvents();
    ASSERT_EQ(g.view.footerText(g.amount), total);
    grid::FooterBar* footer = g.grid.footerBar();
    grid::BandedHeader* header = g.grid.bandedHeader();
    const int column = int(g.view.visibleColumns().indexOf(g.amount));
    const int textWidth = footer->fontMetrics().horizontalAdvance(total);

    EXPECT_EQ(footer->shownText(column), total);
    EXPECT_GT(footer->cellRect(column).width() - 8, textWidth);
    EXPECT_EQ(header->sectionSize(column), footer->cellRect(column).width());
    EXPECT_EQ(g.amount->width(), 60) << "the column's own width stays";

    const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    const int y = header->height() - 5;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge - 30, y));
    QTest::mouseMove(header->viewport(), QPoint(edge - 60, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge - 60, y));
    QCoreApplication::processEvents();
    EXPECT_GT(footer->cellRect(column).width() - 8, textWidth) << "dragged narrower";
    EXPECT_EQ(footer->shownText(column), total);

    g.amount->setFooterSummary(grid::SummaryKind::None, QString());
    g.amount->setWidth(40);
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(column), 40) << "without a total the column's width holds";
}
