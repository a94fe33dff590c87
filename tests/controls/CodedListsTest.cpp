/*
 * Checks the controls that offer coded rows for choice, a drop-down and a lookup edit, against
 * real tables, and the message list on its own. The suite creates its tables once over one shared
 * connection, and the tests only read them, so they can run in any order. The lookup tests build a
 * LookupHost each, type into its edit with simulated keys and then look at the listed rows, the
 * chosen value and the selected signal.
 */
#include "platform/controls/TComboBoxCode.h"
#include "platform/controls/TCustomMsgList.h"
#include "platform/controls/TDictionaryExEdit.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Departments and staff with pinyin codes in tables of this suite's own.
class CodedListsTest : public ::testing::Test
{
protected:
    // Returns early without a database and leaves the connection null, so each test has to check
    // again in SetUp before it uses it.
    static void SetUpTestSuite()
    {
        if (!testsupport::TestDatabase::available())
            return;
        connection = new db::Connection;
        // This suite creates objects of its own, which only the owner may.
        connection->open(testsupport::suiteDatabase().ownerConnectionString());
        connection->run(QStringLiteral("CREATE TABLE coded_dept (DeptID integer, DeptName text)"));
        // The rows go in out of DeptID order, so the 1, 3, 7 expected later shows that the query's
        // own ordering is kept.
        connection->run(QStringLiteral(
            "INSERT INTO coded_dept VALUES (3, '吧台'), (1, '前厅'), (7, '包厢部')"));
        connection->run(QStringLiteral(
            "CREATE TABLE coded_staff (StaffID integer, StaffName text, StaffSpellCode text)"));
        // The codes are picked for their overlaps: Z is in ZS and ZXS, S is in ZS, LS and ZXS,
        // while ZS as a run of letters is only in the first.
        connection->run(QStringLiteral("INSERT INTO coded_staff VALUES (11, '张三', 'ZS'), "
                                       "(12, '李四', 'LS'), (13, '张小山', 'ZXS'), "
                                       "(14, '王五', 'WW')"));
    }
    static void TearDownTestSuite()
    {
        delete connection;
        connection = nullptr;
    }
    void SetUp() override { REQUIRE_TEST_DATABASE(); }

    // Shared by the whole suite and owned by it: created in SetUpTestSuite, deleted in
    // TearDownTestSuite.
    static db::Connection* connection;
};

db::Connection* CodedListsTest::connection = nullptr;

TEST_F(CodedListsTest, CodedDropDownPutsTheAllEntryFirstThenTheRows)
{
    TComboBoxCode combo;
    combo.SetConnection(connection);
    combo.ExceSQL(QStringLiteral("select DeptID, DeptName from coded_dept order by DeptID"), true);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("全部"));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.GetCodeValue(), QString()) << "the all entry has an empty code";
    // The all entry takes index 0, so the rows start at 1 and the third one, DeptID 7, is at index
    // 3.
    const QStringList codes{combo.codeAt(1), combo.codeAt(2), combo.codeAt(3)};
    EXPECT_EQ(codes, QStringList({"1", "3", "7"}));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("吧台"));

    // The spy is attached after the first fill, so it counts from the choice made on the next
    // line.
    QSignalSpy changes(&combo, &TComboBoxCode::change);
    combo.setCurrentIndex(3);
    EXPECT_EQ(combo.GetCodeValue(), QStringLiteral("7"));
    EXPECT_EQ(changes.count(), 1);

    // Filling again without the all entry moves the choice from code 7 to the first row, code 1,
    // yet the count of changes must stay at 1.
    combo.ExceSQL(QStringLiteral("select DeptID, DeptName from coded_dept order by DeptID"), false);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.GetCodeValue(), QStringLiteral("1"));
    EXPECT_EQ(changes.count(), 1) << "filling sends no change";
}

TEST_F(CodedListsTest, CodedDropDownIsLeftEmptyWhenItsQueryFails)
{
    TComboBoxCode combo;
    combo.SetConnection(connection);
    // Fills the list with four entries first, so that the zero count below shows the failed query
    // removed the old ones.
    combo.ExceSQL(QStringLiteral("select DeptID, DeptName from coded_dept"), true);
    EXPECT_THROW(combo.ExceSQL(QStringLiteral("select nothing from no_such_table"), true),
                 db::Error);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.GetCodeValue(), QString());
}

// A lookup edit for staff, in upper case, matched on the pinyin code.
struct LookupHost
{
    // Has to be declared before the edit, whose initializer takes its address as the parent. The
    // window owns the edit and deletes it, so there is no destructor here.
    QWidget window;
    TDictionaryExEdit* edit = new TDictionaryExEdit(&window);

    explicit LookupHost(db::Connection* connection)
    {
        window.resize(400, 300);
        edit->setObjectName(QStringLiteral("edtSearchSellmanager"));
        edit->setGeometry(10, 10, 160, 24);
        edit->SetConnection(connection);
        edit->setSql(QStringLiteral(
            "SELECT StaffName, StaffID, StaffSpellCode FROM coded_staff ORDER BY StaffID"));
        edit->setColumns({{QStringLiteral("StaffName"), QStringLiteral("销售经理"), 100, true},
                          {QStringLiteral("StaffSpellCode"), QStringLiteral("拼音"), 72, true},
                          {QStringLiteral("StaffID"), QString(), 40, false}});
        // Typed text is matched against the spell code, while the value handed out is the StaffID:
        // choosing ZS yields 11.
        edit->setIndexFieldName(QStringLiteral("StaffSpellCode"));
        edit->setValueFieldName(QStringLiteral("StaffID"));
        edit->setCharCase(TDictionaryExEdit::CharCase::Upper);
        window.show();
    }
};

TEST_F(CodedListsTest, LookupEditNarrowsByPinyinCodeAndReportsTheChosenValue)
{
    LookupHost host(connection);
    QSignalSpy selected(host.edit, &TDictionaryExEdit::selected);

    // Typed in lower case on purpose: the edit turns it into Z, which is also what the codes in
    // the table hold.
    QTest::keyClicks(host.edit, QStringLiteral("z"));
    EXPECT_EQ(host.edit->text(), QStringLiteral("Z"));
    EXPECT_TRUE(host.edit->isDroppedDown());
    EXPECT_EQ(host.edit->listedRows().size(), 2) << "ZS and ZXS";

    QTest::keyClicks(host.edit, QStringLiteral("s"));
    EXPECT_EQ(host.edit->text(), QStringLiteral("ZS"));
    // An assertion, not an expectation, because the next line dereferences the first cell and
    // would crash on an empty list.
    ASSERT_EQ(host.edit->listedRows().size(), 1);
    EXPECT_EQ(host.edit->dropDown()->item(0, 0)->text(), QStringLiteral("张三"));

    // No arrow key is pressed before Return, so the single row left must be taken as it stands.
    QTest::keyClick(host.edit, Qt::Key_Return);
    EXPECT_FALSE(host.edit->isDroppedDown());
    EXPECT_EQ(host.edit->SelectedValue(), QStringLiteral("11"));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), QStringLiteral("11"));

    // Clearing has to drop the chosen value along with the text, or a caller would go on filtering
    // by staff 11.
    host.edit->Clear();
    EXPECT_TRUE(host.edit->text().isEmpty());
    EXPECT_TRUE(host.edit->SelectedValue().isEmpty());
}

TEST_F(CodedListsTest, LookupEditMovesWithTheArrowKeys)
{
    LookupHost host(connection);
    QSignalSpy selected(host.edit, &TDictionaryExEdit::selected);
    QTest::keyClicks(host.edit, QStringLiteral("s"));
    ASSERT_EQ(host.edit->listedRows().size(), 3) << "ZS, LS and ZXS hold an S";
    // The moves run to the third row, ZXS, and one step back to LS. The keypad's Enter then
    // chooses it, as Return does in the test above.
    QTest::keyClick(host.edit, Qt::Key_Down);
    QTest::keyClick(host.edit, Qt::Key_Down);
    QTest::keyClick(host.edit, Qt::Key_Down);
    QTest::keyClick(host.edit, Qt::Key_Up);
    QTest::keyClick(host.edit, Qt::Key_Enter);
    EXPECT_EQ(host.edit->SelectedValue(), QStringLiteral("12")) << "the second match, 李四";

    // Escape only closes the list; nothing is chosen.
    host.edit->Clear();
    // W matches only WW, a row that Return would take. The signal count therefore stays at the 1
    // left by the earlier choice.
    QTest::keyClicks(host.edit, QStringLiteral("w"));
    ASSERT_TRUE(host.edit->isDroppedDown());
    QTest::keyClick(host.edit, Qt::Key_Escape);
    EXPECT_FALSE(host.edit->isDroppedDown());
    EXPECT_EQ(selected.count(), 1);
}

// A quick-locate box often sits at the bottom of its dialog: the list opens where all of
// it shows inside the window, under the box when there is room, else above it, and it is
// pulled in from the window's right edge.
TEST_F(CodedListsTest, LookupListShowsWhollyInsideItsWindow)
{
    // One position of the edit in the 400 by 300 window, and the side of it on which the list is
    // expected.
    struct Case
    {
        const char* where;
        QRect edit;
        bool below;
    };
    // At y 270 the 24-pixel edit leaves 6 pixels beneath it, so the list has to go above; at y 10
    // it is the other way round. At x 300 only 100 pixels remain to the right edge.
    const Case cases[] = {
        {"top left", QRect(10, 10, 160, 24), true},
        {"bottom left", QRect(10, 270, 160, 24), false},
        {"bottom right", QRect(300, 270, 90, 24), false},
        {"top right", QRect(300, 10, 90, 24), true},
    };
    for (const Case& c : cases) {
        // A new host for each case, so the edit is already in place when its list opens for the
        // first time.
        LookupHost host(connection);
        host.edit->setGeometry(c.edit);
        // S gives three rows in each position, so the list has the same content to fit in all four
        // cases.
        QTest::keyClicks(host.edit, QStringLiteral("s"));
        ASSERT_TRUE(host.edit->isDroppedDown()) << c.where;
        ASSERT_EQ(host.edit->listedRows().size(), 3) << c.where;
        const QRect list = host.edit->dropDown()->geometry();
        EXPECT_TRUE(host.window.rect().contains(list)) << c.where;
        // QRect's bottom is the last row of pixels inside it. The edit at y 10 ends at 33 and the
        // list starts at 34; the edit at y 270 has the list ending at 269.
        if (c.below)
            EXPECT_EQ(list.top(), c.edit.bottom() + 1) << c.where;
        else
            EXPECT_EQ(list.bottom(), c.edit.top() - 1) << c.where;
    }
}

TEST_F(CodedListsTest, LookupEditTakesANewQueryText)
{
    LookupHost host(connection);
    QTest::keyClicks(host.edit, QStringLiteral("z"));
    EXPECT_EQ(host.edit->listedRows().size(), 2);
    host.edit->Clear();
    host.edit->setSql(QStringLiteral("SELECT StaffName, StaffID, StaffSpellCode FROM coded_staff "
                                     "WHERE StaffID > 12 ORDER BY StaffID"));
    // The new query leaves staff 13 and 14, of whom only ZXS holds a Z. Two rows here would mean
    // that the rows of the old query were still in use.
    QTest::keyClicks(host.edit, QStringLiteral("z"));
    ASSERT_EQ(host.edit->listedRows().size(), 1);
    EXPECT_EQ(host.edit->dropDown()->item(0, 0)->text(), QStringLiteral("张小山"));
}

// Needs no database and so stands outside the fixture.
TEST(CustomMsgList, FindsItemsByName)
{
    TCustomMsgList list;
    list.Items().add(QStringLiteral("GetMaterialSort"), QStringLiteral("获取物品类别失败"));
    list.Items().add(QStringLiteral("ADDAllMaterial"), QStringLiteral("确定要全部添加吗？"));
    ASSERT_NE(list.Items().ItemByName(QStringLiteral("GetMaterialSort")), nullptr);
    EXPECT_EQ(list.Items().ItemByName(QStringLiteral("GetMaterialSort"))->Caption,
              QStringLiteral("获取物品类别失败"));
    // An unknown name gives null rather than an exception, so callers have to test the pointer.
    EXPECT_EQ(list.Items().ItemByName(QStringLiteral("Missing")), nullptr);
}

} // namespace
