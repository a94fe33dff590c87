#include "GridFixture.h"

#include "platform/grid/BandedHeader.h"
#include "platform/grid/FooterBar.h"
#include "platform/grid/GroupByBox.h"
#include "platform/grid/TcxGrid.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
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

TEST(GridWidget, AFooterTotalWiderThanItsCellIsElidedAndWholeInTheTooltip)
{
    ShownGrid g;
    g.data.setValue(1, 2, gridtest::money("91041919.43"));
    g.amount->setFooterSummary(grid::SummaryKind::Sum, QStringLiteral("###,###0.00"));
    ASSERT_EQ(g.view.footerText(g.amount), "91,042,019.23");
    grid::FooterBar* footer = g.grid.footerBar();
    const int column = int(g.view.visibleColumns().indexOf(g.amount));
    g.amount->setWidth(60);
    QCoreApplication::processEvents();
    const QString shown = footer->shownText(column);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(QStringLiteral("91,042,019.23").startsWith(shown.chopped(1)));
    QHelpEvent help(QEvent::ToolTip, footer->cellRect(column).center(),
                    footer->mapToGlobal(footer->cellRect(column).center()));
    QCoreApplication::sendEvent(footer, &help);
    EXPECT_EQ(QToolTip::text(), "91,042,019.23");

    g.amount->setWidth(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(footer->shownText(column), "91,042,019.23");
}
