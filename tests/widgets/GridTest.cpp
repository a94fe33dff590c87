/*
 * Drives a TDBGridEh with synthetic mouse and key events and checks both the grid and the data set
 * beneath it. The fixture holds a data set, a data source pointing at it and a grid. A test opens
 * rows, lays out the columns with build, shows the grid where clicks or painting matter, then
 * acts. Sorting is checked by reading the data set back, because a sort reorders its rows and the
 * grid only follows. The layout tests put a second grid on the same source to see what an ini file
 * brings back.
 */
#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/TDBGridEh.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The order matters: tests name fields by position (0, 1, 2), and build adds the columns in the
// same order, so a field's number is also its column's number.
const QList<db::Field> itemFields = {{QStringLiteral("ItemID"), db::FieldType::Integer},
                                     {QStringLiteral("ItemName"), db::FieldType::Text},
                                     {QStringLiteral("Amount"), db::FieldType::Numeric}};

// Reads the amount from text so that even a 38-digit value arrives exactly. The text must be a
// valid decimal, since the parse result is dereferenced directly.
db::Decimal money(const char* text)
{
    return *db::Decimal::parse(QString::fromLatin1(text));
}

// A grid over a data set built in code, laid out as a settings form lays out its grids.
struct GridFixture : ::testing::Test
{
    // The source takes the address of data, so data is declared before it. Destruction runs the
    // other way: first the grid, then the source, then the data.
    db::DataSet data;
    widgets::DataSource source{&data};
    TDBGridEh grid;

    // Takes the grid as a parameter so that a test can lay out a second one just like the
    // fixture's. Both then share the one source.
    void build(TDBGridEh& target)
    {
        target.addColumn(QStringLiteral("ItemID"), QStringLiteral("编号"), 60);
        target.addColumn(QStringLiteral("ItemName"), QStringLiteral("名称"), 120);
        target.addColumn(QStringLiteral("Amount"), QStringLiteral("金额"), 80,
                         Qt::AlignRight | Qt::AlignVCenter);
        target.setDataSource(&source);
        // The three widths add up to 260, which leaves room within 400, so clickTitle can reach
        // the titles without scrolling.
        target.resize(400, 300);
    }

    // ItemID is the row's number, so it identifies a record after a sort. Names come from 20
    // values and amounts from 0 to 49, so a large fill has many ties. The amount is null at rows
    // 0, 97, 194 and so on: 11 nulls in 1000 rows, and one even in a fill of 3.
    void fill(int rows)
    {
        QVector<QVector<QVariant>> content;
        // The values differ from run to run, so tests that use fill check properties of the order,
        // not fixed names or amounts.
        auto* random = QRandomGenerator::global();
        for (int i = 0; i < rows; ++i) {
            const QVariant amount =
                i % 97 == 0 ? QVariant()
                            : QVariant::fromValue(db::Decimal::fromInteger(random->bounded(50)));
            content.append({i, QStringLiteral("品%1").arg(random->bounded(20)), amount});
        }
        data.open(itemFields, content);
    }

    // The column is a logical index, which stays the same when columns are moved. The click goes
    // to the header's viewport, whose coordinates sectionViewportPosition uses, and to the middle
    // of the section, away from the edges that start a resize. Column 1 as built starts at 60 and
    // is 120 wide, so x is 120.
    void clickTitle(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QHeaderView* header = grid.horizontalHeader();
        const QPoint middle(header->sectionViewportPosition(column) +
                                header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, middle);
    }

    QVector<QVariant> columnValues(int field) const
    {
        QVector<QVariant> values;
        for (int row = 0; row < data.rowCount(); ++row)
            values.append(data.value(row, field));
        return values;
    }
};

TEST_F(GridFixture, CurrentRowFollowsTheDataSetBothWays)
{
    fill(50);
    build(grid);
    grid.show();
    // From data set to grid first; the click below then goes the other way.
    data.setCurrentRow(7);
    EXPECT_EQ(grid.currentIndex().row(), 7);

    const QRect cell = grid.visualRect(grid.model()->index(3, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(data.currentRow(), 3);

    data.last();
    EXPECT_EQ(grid.currentIndex().row(), 49);
    // With no rows there is no current record, so the grid must give up its index and not keep row
    // 49.
    data.open(itemFields, {});
    EXPECT_FALSE(grid.currentIndex().isValid());
}

TEST_F(GridFixture, TitleClicksSortTheRowsTheGridHolds)
{
    fill(1000);
    build(grid);
    grid.setTitleSorting(true);
    grid.setMultiColumnSorting(true);
    grid.setDefaultTitleButton(true);
    grid.show();
    data.setCurrentRow(500);
    // Remembers the record by its ID, because row 500 may hold another record once the rows are
    // sorted.
    const QVariant currentId = data.value(500, 0);

    clickTitle(2);
    QVector<QVariant> amounts = columnValues(2);
    EXPECT_TRUE(std::is_sorted(amounts.begin(), amounts.end(), [](const auto& a, const auto& b) {
        return db::compareValues(a, b) < 0;
    }));
    // Row 0 of a fill has a null amount, so there is at least one null to find here.
    EXPECT_TRUE(amounts.first().isNull()) << "nulls come first";
    EXPECT_EQ(data.value(data.currentRow(), 0), currentId) << "the current record stays current";
    EXPECT_EQ(grid.currentIndex().row(), data.currentRow());

    // A second plain click on the same title turns the order round.
    clickTitle(2);
    amounts = columnValues(2);
    EXPECT_TRUE(std::is_sorted(amounts.begin(), amounts.end(), [](const auto& a, const auto& b) {
        return db::compareValues(a, b) > 0;
    }));
    EXPECT_EQ(grid.sortKeys(), (QVector<TDBGridEh::SortKey>{{2, Qt::DescendingOrder}}));

    // Name first, then amount within each name.
    clickTitle(1);
    // The plain click on the name dropped the descending amount key. Ctrl adds the amount as a
    // second key, and it starts ascending again.
    clickTitle(2, Qt::ControlModifier);
    EXPECT_EQ(grid.sortKeys(),
              (QVector<TDBGridEh::SortKey>{{1, Qt::AscendingOrder}, {2, Qt::AscendingOrder}}));
    // Compares neighbours only, which is enough for the whole order. Amounts count only where the
    // names are equal, and ASSERT stops at the first bad pair instead of reporting hundreds.
    for (int row = 1; row < data.rowCount(); ++row) {
        const int byName = db::compareValues(data.value(row - 1, 1), data.value(row, 1));
        ASSERT_LE(byName, 0) << "row " << row;
        if (byName == 0) {
            ASSERT_LE(db::compareValues(data.value(row - 1, 2), data.value(row, 2)), 0)
                << "row " << row;
        }
    }
}

// Takes the two conditions one at a time: first neither is set, then sorting is on but the column
// is still no title button.
TEST_F(GridFixture, TitleClicksNeedSortingAndATitleButton)
{
    fill(20);
    build(grid);
    grid.show();
    const QVector<QVariant> before = columnValues(1);
    clickTitle(1);
    EXPECT_EQ(columnValues(1), before) << "sorting is off";
    grid.setTitleSorting(true);
    clickTitle(1);
    EXPECT_EQ(columnValues(1), before) << "the column is no title button";
}

TEST_F(GridFixture, SortsNumbersAsNumbersAndKeepsEqualRowsInOrder)
{
    // As text, "10.5" and "100" would come before "9.75". As numbers the order is null, 9.75,
    // 10.5, 100, which gives IDs 4, 1, 3, 2.
    data.open(itemFields, {{3, QStringLiteral("b"), QVariant::fromValue(money("10.5"))},
                           {1, QStringLiteral("a"), QVariant::fromValue(money("9.75"))},
                           {2, QStringLiteral("b"), QVariant::fromValue(money("100"))},
                           {4, QStringLiteral("a"), QVariant()}});
    build(grid);
    grid.sortByKeys({{2, Qt::AscendingOrder}});
    EXPECT_EQ(columnValues(0), (QVector<QVariant>{4, 1, 3, 2}));
    // The sort starts from the order the last one left. By then 4 and 1 (both "a") stand before 3
    // and 2 (both "b"), so nothing moves. Starting from the rows as opened would give 1, 4, 3, 2.
    grid.sortByKeys({{1, Qt::AscendingOrder}});
    EXPECT_EQ(columnValues(0), (QVector<QVariant>{4, 1, 3, 2})) << "a stable sort";
    grid.sortByKeys({{0, Qt::DescendingOrder}});
    EXPECT_EQ(columnValues(0), (QVector<QVariant>{4, 3, 2, 1}));
    grid.sortByKeys({{2, Qt::DescendingOrder}});
    EXPECT_EQ(columnValues(0), (QVector<QVariant>{2, 3, 1, 4})) << "nulls last when descending";
    // Within "a", 9.75 comes before the null, giving 1, 4; within "b", 100 comes before 10.5,
    // giving 2, 3.
    grid.sortByKeys({{1, Qt::AscendingOrder}, {2, Qt::DescendingOrder}});
    EXPECT_EQ(columnValues(0), (QVector<QVariant>{1, 4, 2, 3}));
}

// 38 digits at scale 0 do not fit beside a value at scale 2: such a column compares its
// values as decimals, nulls still first.
TEST_F(GridFixture, SortsDecimalsTooLongForOneScale)
{
    // Bringing a 38-digit integer to scale 2 would take 40 digits. The ascending order is null,
    // the large negative, -0.25, 0.05, the large positive. No two values are equal, so descending
    // is the exact reverse.
    data.open(itemFields,
              {{1, QStringLiteral("a"), QVariant::fromValue(money("12345678901234567890123456789012345678"))},
               {2, QStringLiteral("b"), QVariant::fromValue(money("-0.25"))},
               {3, QStringLiteral("c"), QVariant()},
               {4, QStringLiteral("d"), QVariant::fromValue(money("-12345678901234567890123456789012345678"))},
               {5, QStringLiteral("e"), QVariant::fromValue(money("0.05"))}});
    build(grid);
    grid.sortByKeys({{2, Qt::AscendingOrder}});
    EXPECT_EQ(columnValues(0), (QVector<QVariant>{3, 4, 2, 5, 1}));
    grid.sortByKeys({{2, Qt::DescendingOrder}});
    EXPECT_EQ(columnValues(0), (QVector<QVariant>{1, 5, 2, 4, 3}));
}

TEST_F(GridFixture, SortsTextsThatShareALongBeginning)
{
    // Eight characters long. Row 4 holds the first seven of them and row 2 all eight, and a text
    // sorts before a longer one that begins with it, hence 4 before 2. Rows 1 and 3 differ only in
    // the ninth character.
    const QString shared = QStringLiteral("销售经理提成明细");
    data.open(itemFields, {{1, QString(shared + "乙"), QVariant()},
                           {2, shared, QVariant()},
                           {3, QString(shared + "甲"), QVariant()},
                           {4, shared.left(7), QVariant()},
                           {5, QStringLiteral("A"), QVariant()}});
    build(grid);
    grid.sortByKeys({{1, Qt::AscendingOrder}});
    QVector<QVariant> names = columnValues(1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return db::compareValues(a, b) < 0;
    }));
    EXPECT_EQ(columnValues(0), (QVector<QVariant>{5, 4, 2, 1, 3}))
        << "乙 (U+4E59) before 甲 (U+7532)";
}

TEST_F(GridFixture, SortsAColumnOfMixedTypesAsTheDataSetComparesThem)
{
    // A text field given integers, a text and a null. The test leaves the order of numbers against
    // texts to compareValues and fixes only that the null row, ID 4, comes first.
    data.open(itemFields, {{1, 10, QVariant()},
                           {2, QStringLiteral("b"), QVariant()},
                           {3, 2, QVariant()},
                           {4, QVariant(), QVariant()}});
    build(grid);
    grid.sortByKeys({{1, Qt::AscendingOrder}});
    const QVector<QVariant> values = columnValues(1);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end(), [](const auto& a, const auto& b) {
        return db::compareValues(a, b) < 0;
    }));
    EXPECT_EQ(columnValues(0).first(), 4);
}

TEST_F(GridFixture, LayoutIsSavedAndRestoredOnARebuiltGrid)
{
    fill(10);
    build(grid);
    grid.show();
    grid.moveColumn(2, 0);                          // Amount, ItemID, ItemName
    // Goes through the header as a drag would, not through the grid, so saveLayout has to pick up
    // a width the grid was never told of.
    grid.horizontalHeader()->resizeSection(1, 150); // the user drags ItemName wider
    // Column 0 is still ItemID, although Amount now stands first: column numbers do not follow the
    // visual order.
    grid.setColumnVisible(0, false);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("module.ini"));
    grid.saveLayout(ini, QStringLiteral("WineDeductSetForm.dbgrdhMaterialInfo"));

    TDBGridEh rebuilt;
    build(rebuilt);
    rebuilt.show();
    EXPECT_EQ(rebuilt.visualOrder(), (QVector<int>{0, 1, 2})) << "designed order first";
    rebuilt.restoreLayout(ini, QStringLiteral("WineDeductSetForm.dbgrdhMaterialInfo"));
    EXPECT_EQ(rebuilt.visualOrder(), (QVector<int>{2, 0, 1}));
    EXPECT_EQ(rebuilt.columnWidthOf(1), 150);
    EXPECT_FALSE(rebuilt.columnVisible(0));
    EXPECT_TRUE(rebuilt.columnVisible(1));

    // Reopening the data set keeps the restored layout.
    fill(5);
    // Both grids hang on the reopened data set, so the restored one has been told of new contents
    // by now.
    EXPECT_EQ(rebuilt.visualOrder(), (QVector<int>{2, 0, 1}));
    EXPECT_EQ(rebuilt.columnWidthOf(1), 150);
    EXPECT_FALSE(rebuilt.columnVisible(0));
}

TEST_F(GridFixture, RestoreChangesOnlyTheColumnsTheFileAndGridShare)
{
    fill(3);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("module.ini"));
    {
        // The inner scope destroys the QSettings object, which writes the file out before the grid
        // reads it.
        QSettings file(ini, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Form.grid"));
        // Amount and ItemID are the names both sides know, and they stand at places 2 and 0. Those
        // two places are dealt out again in the file's order: Amount gets 0 and ItemID gets 2,
        // while ItemName stays at 1.
        file.setValue(QStringLiteral("Columns"),
                      QStringList{"Amount", "Gone", "ItemID"}); // ItemName is not in the file
        file.setValue(QStringLiteral("Amount.Width"), 99);
        file.setValue(QStringLiteral("Gone.Width"), 10);
    }
    build(grid);
    grid.restoreLayout(ini, QStringLiteral("Form.grid"));
    // ItemID and Amount swap places; ItemName keeps its place and width.
    EXPECT_EQ(grid.visualOrder(), (QVector<int>{2, 1, 0}));
    EXPECT_EQ(grid.columnWidthOf(2), 99);
    EXPECT_EQ(grid.columnWidthOf(1), 120);
    EXPECT_EQ(grid.columnWidthOf(0), 60);

    TDBGridEh untouched;
    build(untouched);
    // A file that does not exist leaves the grid as it was designed.
    untouched.restoreLayout(dir.filePath(QStringLiteral("missing.ini")),
                            QStringLiteral("Form.grid"));
    EXPECT_EQ(untouched.visualOrder(), (QVector<int>{0, 1, 2}));
}

TEST_F(GridFixture, CancelModeEndsAColumnResizeInProgress)
{
    fill(3);
    build(grid);
    grid.show();
    QHeaderView* header = grid.horizontalHeader();
    // The last pixel of the first section, 59 for a width of 60, lies in the strip where a press
    // starts a resize.
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 30, y));
    const int dragged = header->sectionSize(0);
    EXPECT_GT(dragged, 60) << "the resize is under way";

    grid.cancelMode();
    // No button release was sent, so it is the cancel that must have ended the drag; otherwise the
    // section would grow with this move.
    QTest::mouseMove(header->viewport(), QPoint(edge + 80, y));
    EXPECT_EQ(header->sectionSize(0), dragged) << "the drag ended with the cancel";
}

TEST_F(GridFixture, SelectsSeveralWholeRows)
{
    fill(20);
    build(grid);
    grid.setMultiSelect(true);
    grid.show();
    const auto click = [this](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers,
                          grid.visualRect(grid.model()->index(row, 0)).center());
    };
    // The plain click starts the selection, and each Ctrl click adds a row to it. The current
    // record goes with the last click, to row 9.
    click(2, Qt::NoModifier);
    click(5, Qt::ControlModifier);
    click(9, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedRows(), (QVector<int>{2, 5, 9}));
    EXPECT_EQ(data.currentRow(), 9);
}

TEST_F(GridFixture, CellEventsChangeWhatIsDrawn)
{
    fill(4);
    build(grid);
    grid.setEvenRowColor(QColor(249, 249, 249));
    QVector<int> askedRows;
    // The handlers get their arguments by reference, and what they change is what the grid paints.
    // They are connected before the first painting.
    QObject::connect(&grid, &TDBGridEh::getCellParams, [&](widgets::CellParams& params) {
        askedRows.append(params.row);
        if (params.row == 1 && params.column == 1)
            params.text = QStringLiteral("改");
    });
    QObject::connect(&grid, &TDBGridEh::drawColumnCell, [](widgets::CellDrawArgs& args) {
        if (args.row == 2)
            args.background = QColor(255, 0, 0);
    });
    grid.show();
    // Grabbing paints the viewport at once, so askedRows is filled when the next line reads it.
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_TRUE(askedRows.contains(3));
    const QRect redRow = grid.visualRect(grid.model()->index(2, 2));
    // Three pixels in from the corner misses the grid lines, and the amounts are right-aligned, so
    // the pixel shows plain background.
    EXPECT_EQ(image.pixelColor(redRow.left() + 3, redRow.top() + 3), QColor(255, 0, 0));
    // Row index 3 is the fourth row, hence an even one when counted from 1.
    const QRect evenRow = grid.visualRect(grid.model()->index(3, 2));
    EXPECT_EQ(image.pixelColor(evenRow.left() + 3, evenRow.top() + 3), QColor(249, 249, 249));
}

} // namespace

TEST_F(GridFixture, KeyDownHearsKeysFirstAndMayConsumeThem)
{
    fill(10);
    build(grid);
    grid.show();
    data.setCurrentRow(2);
    QList<int> heard;
    // The key comes by reference, and setting it to 0 keeps it from the grid. It is noted before
    // that, so the list shows Return as well. Only Down reaches the grid, which moves from row 2
    // to 3.
    QObject::connect(&grid, &TDBGridEh::keyDown, [&](int& key, Qt::KeyboardModifiers) {
        heard << key;
        if (key == Qt::Key_Return)
            key = 0;
    });
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(heard, (QList<int>{Qt::Key_Return, Qt::Key_Down}));
    EXPECT_EQ(data.currentRow(), 3) << "a key left alone is the grid's";
}
