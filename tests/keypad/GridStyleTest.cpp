// The settings forms' grid look and title-click sorting, on product rows loaded from
// the venue database.
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/TDBGridEh.h"
#include "shell/UnitDefineAndInit.h"
#include "support/TestDatabase.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Each member points at the one declared before it, so the declaration order matters: destruction
// runs backwards and the grid goes before its source, query and connection. SetUp loads no rows,
// so a test that checks only style or sort keys never calls loadProducts().
struct StyledGrid : ::testing::Test
{
    db::Connection connection;
    db::Query products{&connection};
    widgets::DataSource source{&products};
    TDBGridEh grid;

    void SetUp() override
    {
        widgets::installFontFallbacks();
        grid.addColumn(QStringLiteral("MaterialID"), QStringLiteral("编号"), 70);
        // The name starts left-aligned and the price right-aligned, so the centring test sees a
        // real change in these columns.
        grid.addColumn(QStringLiteral("MaterialName"), QStringLiteral("商品名称"), 160,
                       Qt::AlignLeft | Qt::AlignVCenter);
        grid.addColumn(QStringLiteral("Price"), QStringLiteral("单价"), 90,
                       Qt::AlignRight | Qt::AlignVCenter);
        grid.setDataSource(&source);
        grid.resize(420, 400);
    }

    void loadProducts()
    {
        connection.open(testsupport::suiteDatabase().connectionString());
        products.setSql(QStringLiteral(
            "SELECT MaterialID, MaterialName, Price FROM KQ_TBL_Material ORDER BY MaterialID"));
        products.open();
        // The picture check samples rows 0 to 2, so it needs three products. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_GE(products.rowCount(), 3);
    }

    // Clicks the middle of the title, in the coordinates of the header's viewport, which is the
    // widget that receives the mouse. The middle keeps clear of the section borders, where a press
    // would begin a column resize instead of a sort.
    void clickTitle(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QHeaderView* header = grid.horizontalHeader();
        const QPoint middle(header->sectionViewportPosition(column) +
                                header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, middle);
    }

    // Reads the query's rows in their present order and not the cells of the grid, so a sort shows
    // here only when the loaded rows themselves have moved.
    QVector<double> prices() const
    {
        QVector<double> values;
        const int field = products.requireField(u"Price");
        for (int row = 0; row < products.rowCount(); ++row)
            values.append(products.value(row, field).toString().toDouble());
        return values;
    }
};

// QFontInfo reports the family that was really resolved, so the expected name depends on whether
// the machine has the first choice installed.
QString cjkFamilyOnThisMachine()
{
    const QString songTi = QStringLiteral("宋体");
    return QFontDatabase::hasFamily(songTi) ? songTi
                                            : QString::fromLatin1(widgets::cjkFallbackFamily);
}

TEST_F(StyledGrid, HasLargeRowsTitlesWithoutGridLines)
{
    REQUIRE_TEST_DATABASE();
    loadProducts();
    StyleGrid(&grid, false);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    EXPECT_EQ(grid.verticalHeader()->sectionSize(0), 35);
    // The distance between two row tops must equal the section height, so nothing is added between
    // rows.
    EXPECT_EQ(grid.rowViewportPosition(1) - grid.rowViewportPosition(0), 35);
    EXPECT_EQ(grid.horizontalHeader()->height(), 30);

    // No line along the bottom or the right edge of any drawn cell.
    const QImage picture = grid.viewport()->grab().toImage();
    const QColor line = grid.lineColor();
    for (int row = 0; row < 3; ++row) {
        // QRect::bottom() and right() are the last pixels inside the cell: a row 35 high starting
        // at 0 has its bottom at 34. The offset of 4 moves the sample away from the corner, where
        // both edges meet.
        const QRect cell = grid.visualRect(grid.model()->index(row, 0));
        EXPECT_NE(picture.pixelColor(cell.left() + 4, cell.bottom()), line) << "row " << row;
        EXPECT_NE(picture.pixelColor(cell.right(), cell.top() + 4), line) << "row " << row;
    }
    // The second row carries the alternate background; the sample lies near its corner, away from
    // the centred text.
    EXPECT_EQ(picture.pixelColor(4, grid.rowViewportPosition(1) + 2), QColor(249, 249, 249));
}

TEST_F(StyledGrid, CentresEveryColumnInTheCjkFont)
{
    StyleGrid(&grid, true);

    for (int column = 0; column < grid.columnCount(); ++column) {
        EXPECT_EQ(grid.column(column).alignment, Qt::AlignCenter) << column;
        EXPECT_EQ(grid.column(column).titleAlignment, Qt::AlignCenter) << column;
    }
    EXPECT_TRUE(grid.multiTitle());
    const QFontInfo data(grid.font());
    EXPECT_EQ(data.family(), cjkFamilyOnThisMachine());
    EXPECT_EQ(data.pointSize(), 9);
    EXPECT_FALSE(data.bold());
    const QFontInfo title(grid.titleFont());
    EXPECT_EQ(title.family(), cjkFamilyOnThisMachine());
    EXPECT_EQ(title.pointSize(), 11);
    EXPECT_TRUE(title.bold());
    EXPECT_EQ(grid.titleTextColor(), QColor(51, 51, 51));
    EXPECT_EQ(grid.dataTextColor(), QColor(51, 51, 51));
    EXPECT_EQ(grid.fixedColor(), QColor(244, 244, 244));
}

TEST_F(StyledGrid, BaseStyleKeepsTheSizes)
{
    // Neither 24 nor 13 is a value StyleGrid sets (35 and 9), so an overwrite by the base style
    // would show.
    grid.setRowHeight(24);
    grid.setFont(widgets::makePointFont(QStringLiteral("宋体"), 13));
    StyleGridBase(&grid, false);

    EXPECT_EQ(grid.rowHeight(), 24);
    EXPECT_EQ(QFontInfo(grid.font()).pointSize(), 13);
    EXPECT_EQ(grid.titleHeight(), 30);
    EXPECT_FALSE(grid.evenRowColor().isValid());
}

TEST_F(StyledGrid, TitleClickSortsTheLoadedRowsWithoutAQuery)
{
    REQUIRE_TEST_DATABASE();
    loadProducts();
    StyleGrid(&grid, false);
    SetGridSortable(&grid);
    grid.show();
    // Loading and showing may query the database; the count starts here so that it covers the two
    // title clicks alone.
    connection.resetRoundTrips();

    clickTitle(2);
    QVector<double> ascending = prices();
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    // With equal prices throughout, both order checks would pass without any sorting; different
    // ends rule that out.
    EXPECT_NE(ascending.front(), ascending.back());

    clickTitle(2);
    QVector<double> descending = prices();
    // Reading from the back turns a descending list into an ascending one, which is what is_sorted
    // expects.
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    EXPECT_EQ(connection.roundTrips(), 0);
}

TEST_F(StyledGrid, CtrlClickAddsASortKeyAndLaterColumnsSortToo)
{
    StyleGrid(&grid, false);
    SetGridSortable(&grid);
    // Added after SetGridSortable on purpose: a column that arrives later must answer title clicks
    // as well.
    const int unit = grid.addColumn(QStringLiteral("MaterialUnit"), QStringLiteral("单位"), 60);
    grid.show();

    clickTitle(2);
    clickTitle(unit, Qt::ControlModifier);
    // The keys stand in click order: the plain click begins the list and the Ctrl click appends to
    // it, both ascending at first.
    const QVector<TDBGridEh::SortKey> keys{{2, Qt::AscendingOrder}, {unit, Qt::AscendingOrder}};
    EXPECT_EQ(grid.sortKeys(), keys);
}

} // namespace
