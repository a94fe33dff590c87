/*
 * Checks how a tree table orders and links its rows when a driver feeds it flat records of key and
 * parent key. The tests build the chain from provider through driver to table, open the table, and
 * then compare row order and node properties or expect an error. The provider must be open before
 * the table is opened.
 */
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/TDataSetDriverEh.h"
#include "platform/widgets/TMemTableEh.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The tree table fed by a driver from a provider, as the settings forms wire it.
struct TreeParts
{
    // Declared before the table so that it is destroyed after it, since the table is handed this
    // driver's address.
    TDataSetDriverEh driver;
    TMemTableEh table;

    explicit TreeParts(db::DataSet* provider)
    {
        driver.setProviderDataSet(provider);
        table.setDataDriver(&driver);
        table.setTreeKeyField(QStringLiteral("MaterialSortID"));
        table.setTreeParentField(QStringLiteral("FatherMaterialSortID"));
    }

    QVector<int> keys() const
    {
        QVector<int> ids;
        for (int row = 0; row < table.rowCount(); ++row)
            ids.append(table.value(row, table.fieldIndex(u"MaterialSortID")).toInt());
        return ids;
    }
};

TEST(TreeTable, BuildsTheCategoryTreeFromAQueryWithTheTopNodeFirst)
{
    REQUIRE_TEST_DATABASE();
    db::Connection connection;
    // This suite creates objects of its own, which only the owner may.
    connection.open(testsupport::suiteDatabase().ownerConnectionString());
    connection.run(QStringLiteral("CREATE TABLE tree_sorts (MaterialSortID integer, "
                                  "FatherMaterialSortID integer, MaterialSortName text)"));
    // The top node "全部类别" (-1) comes last from the query on purpose.
    connection.run(QStringLiteral(
        "INSERT INTO tree_sorts VALUES (1, -1, '酒水'), (2, -1, '小吃'), (11, 1, '啤酒'), "
        "(12, 1, '洋酒'), (111, 11, '扎啤'), (21, 2, '果盘'), (-1, -2, '全部类别')"));
    db::Query query(&connection);
    query.setSql(QStringLiteral("SELECT * FROM tree_sorts ORDER BY MaterialSortID DESC"));
    query.open();

    TreeParts tree(&query);
    widgets::DataSource source(&tree.table);
    // The spy has to be attached before the table opens, or signals sent during opening would go
    // uncounted.
    QSignalSpy changes(&source, &widgets::DataSource::dataChange);
    tree.table.open();

    EXPECT_EQ(tree.keys(), (QVector<int>{-1, 2, 21, 1, 12, 11, 111}))
        << "depth first, children in the query's order";
    EXPECT_EQ(tree.table.currentRow(), 0) << "opening makes the first node current";
    EXPECT_EQ(tree.table.fieldText(u"MaterialSortName"), QStringLiteral("全部类别"));
    EXPECT_GE(changes.count(), 1) << "the category change runs on opening";

    // The parent column holds a row number, not a key, with -1 for no parent. Row 5 is key 11: it
    // hangs under row 3 (key 1), is the last child because 12 comes before it, and has 111 below.
    const struct
    {
        int row, level;
        bool children, last;
        int parent;
    } nodes[] = {{0, 0, true, true, -1}, {1, 1, true, false, 0},  {2, 2, false, true, 1},
                 {3, 1, true, true, 0},  {4, 2, false, false, 3}, {5, 2, true, true, 3},
                 {6, 3, false, true, 5}};
    for (const auto& node : nodes) {
        EXPECT_EQ(tree.table.nodeLevel(node.row), node.level) << node.row;
        EXPECT_EQ(tree.table.nodeHasChildren(node.row), node.children) << node.row;
        EXPECT_EQ(tree.table.nodeIsLastChild(node.row), node.last) << node.row;
        EXPECT_EQ(tree.table.parentRow(node.row), node.parent) << node.row;
    }
    // 果盘 (row 2) sits below 小吃, which has a sibling below it: the line of level 1
    // passes by; 扎啤 (row 6) is under the last children only.
    EXPECT_TRUE(tree.table.nodeLineContinues(2, 1));
    EXPECT_FALSE(tree.table.nodeLineContinues(6, 1));
    EXPECT_FALSE(tree.table.nodeLineContinues(6, 2));

    // Reopening takes the provider's new rows.
    connection.run(QStringLiteral("INSERT INTO tree_sorts VALUES (3, -1, '香烟')"));
    // The query runs again first, so that the reopened table finds the added row and seven nodes
    // become eight.
    query.open();
    tree.table.close();
    tree.table.open();
    EXPECT_EQ(tree.table.rowCount(), 8);
    EXPECT_EQ(tree.keys().first(), -1);
}

TEST(TreeTable, PlacesOrphansAndCyclesOnceEach)
{
    db::DataSet provider;
    // Key 5 names an absent parent and 9 a null one, so both become roots, with 8 under 5. Keys 6
    // and 7 name each other: 6, the first given, becomes a root after the others and 7 its child.
    provider.open({{QStringLiteral("MaterialSortID"), db::FieldType::Integer},
                   {QStringLiteral("FatherMaterialSortID"), db::FieldType::Integer}},
                  {{5, 99}, {6, 7}, {7, 6}, {8, 5}, {9, QVariant()}});
    TreeParts tree(&provider);
    tree.table.open();
    EXPECT_EQ(tree.keys(), (QVector<int>{5, 8, 9, 6, 7}));
    EXPECT_EQ(tree.table.nodeLevel(1), 1);
    EXPECT_EQ(tree.table.nodeLevel(3), 0);
}

TEST(TreeTable, RefusesToOpenWithoutAnOpenProviderOrTreeFields)
{
    TMemTableEh alone;
    EXPECT_THROW(alone.open(), db::Error);

    db::DataSet provider;
    // This provider was never opened, so the table must refuse although its driver and field names
    // are set.
    TreeParts closed(&provider);
    EXPECT_THROW(closed.table.open(), db::Error);

    provider.open({{QStringLiteral("ID"), db::FieldType::Integer}}, {{1}});
    // The provider is open by now, but its only field is ID, so neither tree field exists.
    TreeParts wrongFields(&provider);
    EXPECT_THROW(wrongFields.table.open(), db::Error);
}

} // namespace
