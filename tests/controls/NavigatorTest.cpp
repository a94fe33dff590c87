/*
 * Checks the record navigator: which kinds of button are available, how a press reaches the
 * handler and the data set, and how the editing state begins and ends. Most tests use a fixture
 * with five rows in memory and press through ClickButton, whose result tells whether the action
 * ran; some send real mouse clicks to cover that path too. Only the refresh test needs a database,
 * since it takes a query that can be read again.
 */
#include "platform/controls/TZorvanNavigator.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/widgets/ActionAborted.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/TsuiButton.h"
#include "support/TestDatabase.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using Kind = TZorvanNavigateBtn;

// A navigator over five rows, recording every OnClick it calls.
struct NavigatorFixture : ::testing::Test
{
    // The order of these members matters: the source points to the data and the navigator to the
    // source, so they are destroyed in reverse, users first.
    db::DataSet data;
    widgets::DataSource source{&data};
    TZorvanNavigator navigator;
    QVector<Kind> clicks;

    NavigatorFixture()
    {
        QVector<QVector<QVariant>> rows;
        for (int id = 1; id <= 5; ++id)
            rows.append({id, QStringLiteral("项目%1").arg(id)});
        data.open({{QStringLiteral("UDFItemID"), db::FieldType::Integer},
                   {QStringLiteral("UDFItemName"), db::FieldType::Text}},
                  rows);
        navigator.setDataSource(&source);
        // Records the kind of each call. A test that sets its own handler replaces this one, and
        // clicks then stops growing.
        navigator.setOnClick([this](TZorvanNavigator&, Kind kind) { clicks.append(kind); });
    }
};

TEST_F(NavigatorFixture, KindsKeepTheirOrdinalsAndNames)
{
    // The ordinals are spelled out so that inserting or moving a kind fails here. The button's
    // object name is built from the same name, as in btnFirst.
    const struct
    {
        Kind kind;
        int ordinal;
        const char* name;
    } cases[] = {{Kind::First, 0, "First"},
                 {Kind::Prior, 1, "Prior"},
                 {Kind::Next, 2, "Next"},
                 {Kind::Last, 3, "Last"},
                 {Kind::Insert, 4, "Insert"},
                 {Kind::Delete, 5, "Delete"},
                 {Kind::Edit, 6, "Edit"},
                 {Kind::Save, 7, "Save"},
                 {Kind::Cancel, 8, "Cancel"},
                 {Kind::Refresh, 9, "Refresh"},
                 {Kind::BatchEdit, 10, "BatchEdit"},
                 {Kind::SwitchBrowse, 11, "SwitchBrowse"}};
    for (const auto& c : cases) {
        EXPECT_EQ(int(c.kind), c.ordinal);
        EXPECT_EQ(navigateBtnName(c.kind), QLatin1String(c.name));
        EXPECT_EQ(navigator.button(c.kind)->objectName(), QStringLiteral("btn") + c.name);
    }
}

TEST_F(NavigatorFixture, MovesTheCurrentRowAfterTellingTheHandler)
{
    // The steps build on each other over row indexes 0 to 4: Last goes to 4, Prior to 3, First to
    // 0 and Next to 1.
    const struct
    {
        Kind kind;
        int expectedRow;
    } steps[] = {{Kind::Last, 4}, {Kind::Prior, 3}, {Kind::First, 0}, {Kind::Next, 1}};
    for (const auto& step : steps) {
        ASSERT_TRUE(navigator.ClickButton(step.kind));
        EXPECT_EQ(data.currentRow(), step.expectedRow) << navigateBtnName(step.kind).toStdString();
    }
    EXPECT_EQ(clicks, QVector<Kind>({Kind::Last, Kind::Prior, Kind::First, Kind::Next}));
}

TEST_F(NavigatorFixture, EditingStateIsEndedBySaveAndByCancel)
{
    // Before any edit there is nothing to save, so the button is disabled and a press through code
    // is refused as well.
    EXPECT_FALSE(navigator.ReadSaveEnabled());
    EXPECT_FALSE(navigator.ReadCancelEnabled());
    EXPECT_FALSE(navigator.ClickButton(Kind::Save));

    // The second pass uses the same navigator, so it also shows that editing can begin again after
    // a save.
    for (Kind ending : {Kind::Save, Kind::Cancel}) {
        ASSERT_TRUE(navigator.ClickButton(Kind::Edit));
        EXPECT_TRUE(navigator.isEditing());
        EXPECT_TRUE(navigator.ReadSaveEnabled());
        EXPECT_TRUE(navigator.ReadCancelEnabled());
        EXPECT_FALSE(navigator.ReadEditEnabled());
        EXPECT_FALSE(navigator.ReadInsertEnabled());
        // Moving between records stays possible while editing.
        EXPECT_TRUE(navigator.ClickButton(Kind::Next));
        ASSERT_TRUE(navigator.ClickButton(ending));
        EXPECT_FALSE(navigator.isEditing());
        EXPECT_FALSE(navigator.ReadSaveEnabled());
        EXPECT_TRUE(navigator.ReadEditEnabled());
    }
    // Insert starts the editing state too, not only Edit.
    EXPECT_TRUE(navigator.ClickButton(Kind::Insert));
    EXPECT_TRUE(navigator.isEditing());
}

TEST_F(NavigatorFixture, AWithdrawnKindCannotBePressedAnyMore)
{
    navigator.setCheck(Kind::Edit, false);
    EXPECT_FALSE(navigator.ReadEditEnabled());
    EXPECT_FALSE(navigator.ClickButton(Kind::Edit));
    EXPECT_TRUE(clicks.isEmpty()) << "the handler is not called for a withdrawn kind";
    EXPECT_FALSE(navigator.isEditing());

    // A data change re-enables the other kinds, never the withdrawn one.
    data.setCurrentRow(2);
    // QWidget::setEnabled is not virtual, so a call through the base pointer bypasses anything the
    // button class declares under that name. The button has to stay disabled even then.
    QWidget* asWidget = navigator.button(Kind::Edit);
    asWidget->setEnabled(true);
    EXPECT_FALSE(navigator.button(Kind::Edit)->isEnabled());
    QTest::mouseClick(navigator.button(Kind::Edit), Qt::LeftButton);
    EXPECT_TRUE(clicks.isEmpty());
    // Withdrawing one kind must leave its neighbours usable.
    EXPECT_TRUE(navigator.button(Kind::Next)->isEnabled());
}

TEST_F(NavigatorFixture, AMouseClickRunsTheHandlerWithItsKind)
{
    navigator.show();
    QTest::mouseClick(navigator.button(Kind::Last), Qt::LeftButton);
    EXPECT_EQ(clicks, QVector<Kind>({Kind::Last}));
    // The mouse leads to the same result as ClickButton: handler called once, then the last of
    // five rows.
    EXPECT_EQ(data.currentRow(), 4);
}

TEST_F(NavigatorFixture, AnAbortInTheHandlerDropsTheAction)
{
    ASSERT_TRUE(navigator.ClickButton(Kind::Edit));
    // Only Save is refused, so Cancel can still end the editing state further down.
    navigator.setOnClick([](TZorvanNavigator&, Kind kind) {
        if (kind == Kind::Save)
            throw widgets::ActionAborted();
    });
    // The abort is swallowed and shows up as false, unlike other exceptions, which the next test
    // expects to pass through.
    EXPECT_FALSE(navigator.ClickButton(Kind::Save));
    EXPECT_TRUE(navigator.isEditing()) << "the save was dropped, so editing goes on";

    // From the mouse as well, with nothing escaping the click.
    navigator.show();
    QTest::mouseClick(navigator.button(Kind::Save), Qt::LeftButton);
    EXPECT_TRUE(navigator.isEditing());
    EXPECT_TRUE(navigator.ClickButton(Kind::Cancel));
    EXPECT_FALSE(navigator.isEditing());
}

TEST_F(NavigatorFixture, OtherFailuresOfTheHandlerPassToTheCaller)
{
    navigator.setOnClick([](TZorvanNavigator&, Kind) { throw std::runtime_error("boom"); });
    EXPECT_THROW(navigator.ClickButton(Kind::Next), std::runtime_error);
    // Next would have moved from row 0 to 1, so an unchanged row proves that the handler's failure
    // came before the move.
    EXPECT_EQ(data.currentRow(), 0) << "the action did not run";
}

TEST_F(NavigatorFixture, WithoutRowsOnlyInsertAndSwitchBrowseAreAvailable)
{
    // Opens the set again with the same fields and no rows, while the navigator stays attached, so
    // the buttons have to follow the change.
    data.open(data.fields(), {});
    for (Kind kind : {Kind::First, Kind::Prior, Kind::Next, Kind::Last, Kind::Edit, Kind::Delete,
                      Kind::BatchEdit, Kind::Save, Kind::Cancel})
        EXPECT_FALSE(navigator.isKindEnabled(kind)) << navigateBtnName(kind).toStdString();
    EXPECT_TRUE(navigator.ReadInsertEnabled());
    EXPECT_TRUE(navigator.ReadSwitchBrowseEnabled());
    EXPECT_FALSE(navigator.ReadRefreshEnabled()) << "a plain data set cannot be re-read";
}

TEST_F(NavigatorFixture, CaptionsAndHintsAreReadable)
{
    // Caption and hint are stored separately, and the hint also becomes the button's tool tip as
    // long as hints are shown.
    navigator.setCaption(Kind::Edit, QStringLiteral("[F3]"));
    navigator.setHint(Kind::Edit, QStringLiteral("修改记录[F3]"));
    EXPECT_EQ(navigator.caption(Kind::Edit), QStringLiteral("[F3]"));
    EXPECT_EQ(navigator.hint(Kind::Edit), QStringLiteral("修改记录[F3]"));
    EXPECT_EQ(navigator.button(Kind::Edit)->toolTip(), QStringLiteral("修改记录[F3]"));
    navigator.setShowHints(false);
    EXPECT_TRUE(navigator.button(Kind::Edit)->toolTip().isEmpty());
    // A kind that was given no caption keeps its default one.
    EXPECT_EQ(navigator.caption(Kind::First), QStringLiteral("首条"));

    // The list replaces the set of visible buttons, so Save, which is not named, disappears.
    navigator.setVisibleButtons({Kind::First, Kind::Edit});
    EXPECT_TRUE(navigator.isButtonVisible(Kind::Edit));
    EXPECT_FALSE(navigator.isButtonVisible(Kind::Save));
}

TEST(NavigatorOnQuery, RefreshReadsTheQueryAgainAndKeepsThePosition)
{
    // Comes before anything is opened, since this test stands outside the fixture and has no other
    // check.
    REQUIRE_TEST_DATABASE();
    db::Connection connection;
    // This suite creates objects of its own, which only the owner may.
    connection.open(testsupport::suiteDatabase().ownerConnectionString());
    connection.run(QStringLiteral("CREATE TABLE nav_items (id integer, name text)"));
    connection.run(QStringLiteral("INSERT INTO nav_items VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
    db::Query query(&connection);
    query.setSql(QStringLiteral("SELECT id, name FROM nav_items ORDER BY id"));
    query.open();
    widgets::DataSource source(&query);
    TZorvanNavigator navigator;
    navigator.setDataSource(&source);
    // Moves off the first row, so that a refresh falling back to row 0 would be noticed.
    query.setCurrentRow(1);

    // Added after the query was opened, so the fourth row can only appear through a new read. The
    // position stays at index 1, which is still the row with id 2.
    connection.run(QStringLiteral("INSERT INTO nav_items VALUES (4, 'd')"));
    ASSERT_TRUE(navigator.ReadRefreshEnabled());
    ASSERT_TRUE(navigator.ClickButton(TZorvanNavigateBtn::Refresh));
    EXPECT_EQ(query.rowCount(), 4);
    EXPECT_EQ(query.currentRow(), 1);
}

} // namespace
