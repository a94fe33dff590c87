/*
 * Checks a banded grid view from the outside: column order under bands, footers, grouping,
 * sorting, filtering, selection, editing and options set by name. Each test builds its own
 * SalesView, which brings the data set, the view and its columns, so nothing carries over between
 * tests. Changes go in through the view, a column or the data set, and the results are read back
 * mostly from the view. A row is a place in the display and a record a place in the data set;
 * sorting, filtering and grouping change how they match, and recordOfRow and rowOfRecord translate
 * between them.
 */
#include "GridFixture.h"

#include "platform/grid/PropertyAccess.h"

#include <QItemSelectionModel>
#include <QMetaProperty>
#include <functional>
#include <gtest/gtest.h>

using grid::BandedColumn;
using grid::SummaryKind;
using gridtest::SalesView;
using RowKind = grid::DataController::RowKind;

// The spans come level by level, and from left to right within a level. The fixed band has index 2
// yet comes first, which shows that display order does not follow band index.
TEST(BandedView, FixedBandsComeFirstAndChildBandsSitUnderTheirParent)
{
    SalesView s;
    const QList<BandedColumn*> expected = {s.dept, s.staff, s.qty, s.amount};
    EXPECT_EQ(s.view.visibleColumns(), expected);
    ASSERT_EQ(s.view.bandLevelCount(), 2);
    const QList<grid::BandSpan> spans = s.view.bandSpans();
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(spans.size(), 3);
    // Level 0: the fixed band over columns 0-1 reaching down, "销售" over 2-3; level 1: "金额".
    EXPECT_EQ(spans[0].band, 2);
    EXPECT_EQ(spans[0].firstColumn, 0);
    EXPECT_EQ(spans[0].lastColumn, 1);
    EXPECT_TRUE(spans[0].reachesColumns);
    EXPECT_EQ(spans[1].band, 0);
    EXPECT_EQ(spans[1].firstColumn, 2);
    // Band 0 covers its own column Qty and also Amount, which belongs to its child band 1; the
    // child's span therefore starts at column 3.
    EXPECT_EQ(spans[1].lastColumn, 3);
    EXPECT_FALSE(spans[1].reachesColumns);
    EXPECT_EQ(spans[2].band, 1);
    EXPECT_EQ(spans[2].level, 1);
    EXPECT_EQ(spans[2].firstColumn, 3);
}

struct MoveCase
{
    const char* what;
    const char* moved;    // field of the column moved
    // Counted over the whole display, 0 to 4, and not within the band. A place outside the band
    // becomes the nearest one inside it: Day dropped at 0 lands at 2, Dept dropped at 4 lands at
    // 1.
    int displayPosition;  // where it is dropped
    const char* expected; // fields in display order afterwards
};

class MovedColumn : public testing::TestWithParam<MoveCase>
{
};

// Display order before: Dept, Staff (fixed band) | Qty, Day (band "销售") | Amount (its child).
TEST_P(MovedColumn, StaysInItsBand)
{
    SalesView s;
    // Puts a second column into band 0, so that there is an order to change within it. Though
    // added last, it is displayed before Amount, which sits in the child band.
    s.column(QStringLiteral("Day"), QStringLiteral("日期"), 0);
    const MoveCase c = GetParam();
    BandedColumn* moved = s.view.columnByName(QStringLiteral("col") + QString::fromUtf8(c.moved));
    // Remembered because a drop over another band must change the order at most, not the band the
    // column belongs to.
    const int bandBefore = moved->band();
    s.view.moveColumn(moved, c.displayPosition);
    QStringList fields;
    for (const BandedColumn* column : s.view.visibleColumns())
        fields.append(column->fieldName());
    EXPECT_EQ(fields.join(u','), QString::fromUtf8(c.expected)) << c.what;
    EXPECT_EQ(moved->band(), bandBefore) << c.what;
    // Still the three spans of the untouched view: the move has not split a band in two.
    EXPECT_EQ(s.view.bandSpans().size(), 3) << c.what;
}

// Dropping Qty at 4, on Amount, takes it to the end of its own band, behind Day. Amount is alone
// in its band, so dropping it at 1 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Drops, MovedColumn,
    testing::Values(MoveCase{"within the band", "Qty", 3, "Dept,Staff,Day,Qty,Amount"},
                    MoveCase{"within the fixed band", "Staff", 0, "Staff,Dept,Qty,Day,Amount"},
                    MoveCase{"onto a band to the left", "Day", 0, "Dept,Staff,Day,Qty,Amount"},
                    MoveCase{"onto the child band", "Qty", 4, "Dept,Staff,Day,Qty,Amount"},
                    MoveCase{"out of the child band", "Amount", 1, "Dept,Staff,Qty,Day,Amount"},
                    MoveCase{"out of the fixed band", "Dept", 4, "Staff,Dept,Qty,Day,Amount"}));

TEST(BandedView, HiddenColumnLeavesTheDisplay)
{
    SalesView s;
    // The column object lives on after this; it just drops out of the list that gives the display
    // order.
    s.amount->setVisible(false);
    EXPECT_FALSE(s.view.visibleColumns().contains(s.amount));
}

// One summary kind and format applied to both columns, with the footer text expected for each. An
// empty format shows the value with its own decimals.
struct SummaryCase
{
    SummaryKind kind;
    const char* format;
    const char* amount; // footer text of the numeric column with a null in it
    const char* qty;
};

class FooterSummary : public testing::TestWithParam<SummaryCase>
{
};

// Amount holds one null among six records and Qty none, so the same summary shows both how nulls
// are treated and the plain result.
TEST_P(FooterSummary, IsExactAndSkipsNulls)
{
    SalesView s;
    const SummaryCase c = GetParam();
    s.amount->setFooterSummary(c.kind, QString::fromUtf8(c.format));
    s.qty->setFooterSummary(c.kind, QString::fromUtf8(c.format));
    EXPECT_EQ(s.view.footerText(s.amount), QString::fromUtf8(c.amount));
    EXPECT_EQ(s.view.footerText(s.qty), QString::fromUtf8(c.qty));
}

// The null is left out of the divisor too: 1300.30 / 5 = 260.06, where six records would give
// about 216.72. Qty gives 21 / 6 = 3.50. Text in a format, such as 合计:, is kept in front of the
// number, and kind None stays blank even with a format.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FooterSummary,
    testing::Values(SummaryCase{SummaryKind::Sum, "", "1300.30", "21"},
                    SummaryCase{SummaryKind::Sum, "###,###0.00", "1,300.30", "21.00"},
                    SummaryCase{SummaryKind::Sum, "###,###0", "1,300", "21"},
                    SummaryCase{SummaryKind::Average, "0.00", "260.06", "3.50"},
                    SummaryCase{SummaryKind::Count, "", "5", "6"},
                    SummaryCase{SummaryKind::Max, "", "1200.50", "6"},
                    SummaryCase{SummaryKind::Min, "合计:0.00", "合计:0.10", "合计:1.00"},
                    SummaryCase{SummaryKind::None, "0.00", "", ""}));

TEST(BandedView, FooterFollowsEditedValues)
{
    SalesView s;
    s.amount->setFooterSummary(SummaryKind::Sum, QString());
    EXPECT_EQ(s.view.footerText(s.amount), "1300.30");
    // Record 4 holds the null amount, so the sum grows by the full 0.05. The view is not told of
    // the change; it has to follow the data set.
    s.data.setValue(4, 2, gridtest::money("0.05"));
    EXPECT_EQ(s.view.footerText(s.amount), "1300.35");
}

// A sort keeps the footer sums it does not change; whatever changes the records or
// their values before the sort is summed anew.
TEST(BandedView, FooterSumsStayRightAcrossSortsAfterEveryKindOfChange)
{
    struct Case
    {
        const char* change;
        // Makes the change on a fresh view, between the first reading of the footer and the first
        // sort.
        std::function<void(SalesView&)> apply;
        const char* sum;
    };
    const Case cases[] = {
        {"nothing", [](SalesView&) {}, "1300.30"},
        {"a filter", [](SalesView& s) { s.view.setColumnFilter(s.dept, {QStringLiteral("吧台")}); },
         "0.30"},
        {"an edited value", [](SalesView& s) { s.data.setValue(4, 2, gridtest::money("0.05")); },
         "1300.35"},
        {"new rows", [](SalesView& s) { s.data.open(s.data.fields(), {}); }, "0.00"},
        {"a grouping", [](SalesView& s) { s.view.groupBy(s.dept); }, "1300.30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        SalesView s;
        s.amount->setFooterSummary(SummaryKind::Sum, QStringLiteral("0.00"));
        // Reading the footer before the change matters: it gives the view a sum that would be out
        // of date if a later sort simply kept it.
        EXPECT_EQ(s.view.footerText(s.amount), "1300.30");
        c.apply(s);
        // Sorts by another column first and then by the summed column itself; neither may alter
        // the sum. For the case without rows the format turns the empty sum into 0.00.
        s.view.toggleSort(s.qty);
        EXPECT_EQ(s.view.footerText(s.amount), QString::fromUtf8(c.sum));
        s.view.toggleSort(s.amount);
        EXPECT_EQ(s.view.footerText(s.amount), QString::fromUtf8(c.sum));
    }
}

// The group row and the group footer have separate summaries: one stands in brackets after the
// group's name, the other in a row of its own below the records.
TEST(BandedView, GroupsWithGroupRowSummariesAndGroupFooters)
{
    SalesView s;
    s.amount->setGroupSummary(SummaryKind::Sum, QStringLiteral("0.00"));
    s.amount->setGroupFooterSummary(SummaryKind::Sum, QString());
    s.qty->setGroupFooterSummary(SummaryKind::Count, QString());
    s.view.optionsView()->setGroupFooters(grid::OptionsView::gfVisibleWhenExpanded);
    s.view.groupBy(s.dept);
    // 包 (U+5305) sorts before 吧 (U+5427): group, 3 rows, footer, twice.
    ASSERT_EQ(s.view.rowCount(), 10);
    EXPECT_EQ(s.view.rowKind(0), RowKind::Group);
    EXPECT_EQ(s.view.groupRowText(0), QStringLiteral("部门 : 包厢 (1300.00)"));
    EXPECT_EQ(s.view.rowKind(4), RowKind::GroupFooter);
    EXPECT_EQ(s.view.groupFooterText(4, s.amount), "1300.00");
    EXPECT_EQ(s.view.groupFooterText(4, s.qty), "3");
    EXPECT_EQ(s.view.groupRowText(5), QStringLiteral("部门 : 吧台 (0.30)"));
    EXPECT_EQ(s.view.groupFooterText(9, s.amount), "0.30");

    // Row 0 is the group row. Collapsing it takes away three records and one footer, 10 - 4 = 6.
    s.view.setGroupExpanded(0, false);
    EXPECT_EQ(s.view.rowCount(), 6); // collapsed group hides its rows and its footer
    s.view.optionsView()->setGroupFooters(grid::OptionsView::gfAlwaysVisible);
    EXPECT_EQ(s.view.rowCount(), 7); // the collapsed group stays collapsed, its footer shows
    // With its records hidden, the footer of the collapsed group moves up to directly below its
    // group row.
    EXPECT_EQ(s.view.rowKind(1), RowKind::GroupFooter);
}

TEST(BandedView, SortsFiltersAndKeepsRecordsApart)
{
    SalesView s;
    // The first toggle sorts ascending, the second descending. The largest quantity, 6, belongs to
    // record 5, which is then shown in row 0.
    s.view.toggleSort(s.qty);
    EXPECT_EQ(s.columnTexts(s.qty), QStringList({"1", "2", "3", "4", "5", "6"}));
    s.view.toggleSort(s.qty);
    EXPECT_EQ(s.columnTexts(s.qty).first(), "6");
    EXPECT_EQ(s.view.recordOfRow(0), 5);
    EXPECT_EQ(s.view.rowOfRecord(5), 0);

    s.amount->setFooterSummary(SummaryKind::Sum, QString());
    // Filtering narrows the footer as well: it sums the three remaining records and not the whole
    // data set.
    s.view.setColumnFilter(s.dept, {QStringLiteral("吧台")});
    EXPECT_EQ(s.view.rowCount(), 3);
    EXPECT_EQ(s.view.footerText(s.amount), "0.30");
    // A record hidden by the filter has no row, and -1 says so; callers must check for it before
    // using the result as a row.
    EXPECT_EQ(s.view.rowOfRecord(1), -1);
    // The list still offers 包厢, whose records the filter has just hidden, so a user can choose it
    // again.
    EXPECT_EQ(s.view.distinctTexts(s.dept, 10), QStringList({"包厢", "吧台"}));
    s.view.clearFilters();
    EXPECT_EQ(s.view.rowCount(), 6);
}

TEST(BandedView, SelectedRecordsComeInSelectionOrderAndFocusFollowsTheDataSet)
{
    SalesView s;
    // Selection goes by whole rows, several at a time.
    s.view.optionsSelection()->setMultiSelect(true);
    s.view.optionsSelection()->setCellSelect(false);
    s.view.toggleSort(s.qty); // rows differ from records: row r shows record of qty r+1
    // Clears whatever is selected so far, so that the list below holds exactly the three rows
    // picked here, in the order 3, 0, 5.
    s.view.clearSelection();
    s.view.selectRow(3, true);
    s.view.selectRow(0, true);
    s.view.selectRow(5, true);
    // Kept as records, because that is what selectedRecords returns; after the sort the row
    // numbers would be a different thing.
    const QList<int> expected = {s.view.recordOfRow(3), s.view.recordOfRow(0),
                                 s.view.recordOfRow(5)};
    EXPECT_EQ(s.view.selectedRecords(), expected);
    EXPECT_TRUE(s.view.isRowSelected(0));
    EXPECT_FALSE(s.view.isRowSelected(1));

    // Focusing rows of the selection one by one moves the data set and keeps the selection.
    for (int record : expected) {
        s.data.setCurrentRow(record);
        EXPECT_EQ(s.view.focusedRecord(), record);
    }
    EXPECT_EQ(s.view.selectedRecords(), expected);
    // The other direction: focusing a row in the view moves the data set's current record.
    s.view.setFocusedRow(2);
    EXPECT_EQ(s.data.currentRow(), s.view.recordOfRow(2));

    // Deselects through Qt's own selection model, as a mouse click would, and not through the
    // view's methods. Row 0 was picked second, so the first and third records remain, in their old
    // order.
    s.view.selectionModel()->select(s.view.model()->index(0, 0),
                                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(s.view.selectedRecords(), QList<int>({expected[0], expected[2]}));
    // Opening the data set without rows must not leave records selected that no longer exist.
    s.data.open(s.data.fields(), {});
    EXPECT_TRUE(s.view.selectedRecords().isEmpty());
}

// A sort moves the selected records to other rows; they stay selected, in the order the
// user selected them, and the focused record stays focused.
TEST(BandedView, SortKeepsTheSelectedRecordsAndTheFocus)
{
    SalesView s;
    s.view.optionsSelection()->setMultiSelect(true);
    s.view.optionsSelection()->setCellSelect(false);
    s.view.clearSelection();
    s.view.selectRow(4, true);
    s.view.selectRow(1, true);
    s.view.setFocusedRow(1);
    const QList<int> selected = s.view.selectedRecords();
    // Nothing is sorted yet, so rows 4 and 1 are records 4 and 1. The later checks rely on these
    // numbers, hence the assertion.
    ASSERT_EQ(selected, QList<int>({4, 1}));
    // Two toggles cover both the ascending and the descending order.
    for (int click = 0; click < 2; ++click) {
        s.view.toggleSort(s.qty);
        EXPECT_EQ(s.view.selectedRecords(), selected) << "click " << click;
        EXPECT_TRUE(s.view.isRowSelected(s.view.rowOfRecord(4))) << "click " << click;
        // Record 0 was never selected, so selecting too much fails as well as losing a record.
        EXPECT_FALSE(s.view.isRowSelected(s.view.rowOfRecord(0))) << "click " << click;
        EXPECT_EQ(s.view.focusedRecord(), 1) << "click " << click;
    }
}

TEST(BandedView, EditsOnlyColumnsTheFormOpens)
{
    SalesView s;
    s.amount->setEditing(false);
    s.qty->setEditing(true);
    // Looks the column up by its place among the visible columns, because the model numbers its
    // columns in display order.
    const auto flags = [&](BandedColumn* c) {
        return s.view.model()->flags(
            s.view.model()->index(0, int(s.view.visibleColumns().indexOf(c))));
    };
    EXPECT_FALSE(flags(s.amount) & Qt::ItemIsEditable);
    EXPECT_TRUE(flags(s.qty) & Qt::ItemIsEditable);
    // The switch of the whole view outranks the column's own: Qty is still open for editing but
    // loses the flag.
    s.view.optionsData()->setEditing(false);
    EXPECT_FALSE(flags(s.qty) & Qt::ItemIsEditable);
}

struct PropertyCase
{
    const char* owner; // "" for the view itself
    const char* name;
    QVariant value;
    QVariant expected; // invalid: must fail
};

class PropertyByName : public testing::TestWithParam<PropertyCase>
{
};

TEST_P(PropertyByName, ConvertsToThePropertyTypeOrFails)
{
    SalesView s;
    const PropertyCase c = GetParam();
    // Takes the same two steps as a caller with a path: first find the object that holds the
    // option, then set the option on it by name.
    QObject* owner = QByteArray(c.owner).isEmpty()
                         ? static_cast<QObject*>(&s.view)
                         : grid::objectPropertyByName(&s.view, QString::fromLatin1(c.owner));
    // A value that cannot be converted and a name that does not exist both end in the same
    // exception type, after which there is nothing to read back.
    if (!c.expected.isValid()) {
        EXPECT_THROW(grid::setPropertyByName(owner, QString::fromLatin1(c.name), c.value),
                     std::invalid_argument);
        return;
    }
    grid::setPropertyByName(owner, QString::fromLatin1(c.name), c.value);
    QVariant actual = owner->property(c.name);
    // An enumeration property reads back as a variant of the enum type while the table holds plain
    // integers, so it is converted before comparing.
    if (owner->metaObject()->property(owner->metaObject()->indexOfProperty(c.name)).isEnumType())
        actual = actual.toInt();
    EXPECT_EQ(actual, c.expected) << c.owner << "." << c.name;
}

// Boolean words count in any of the letter cases tried, and the number 1 counts as true, but "yes"
// is refused. Enumerations are given by the name of the value, so gfSometimes fails.
INSTANTIATE_TEST_SUITE_P(
    Paths, PropertyByName,
    testing::Values(
        PropertyCase{"OptionsView", "Footer", QStringLiteral("True"), true},
        PropertyCase{"OptionsView", "GroupByBox", QStringLiteral("false"), false},
        PropertyCase{"OptionsView", "Indicator", 1, true},
        PropertyCase{"OptionsView", "IndicatorWidth", QStringLiteral("40"), 40},
        PropertyCase{"OptionsView", "GroupFooters", QStringLiteral("gfAlwaysVisible"),
                     int(grid::OptionsView::gfAlwaysVisible)},
        PropertyCase{"OptionsView", "GridLines", QStringLiteral("glHorizontal"),
                     int(grid::OptionsView::glHorizontal)},
        PropertyCase{"OptionsSelection", "MultiSelect", QStringLiteral("True"), true},
        PropertyCase{"OptionsCustomize", "DataRowSizing", QStringLiteral("TRUE"), true},
        PropertyCase{"OptionsData", "Editing", QStringLiteral("False"), false},
        PropertyCase{"OptionsView", "Footer", QStringLiteral("yes"), QVariant()},
        PropertyCase{"OptionsView", "IndicatorWidth", QStringLiteral("wide"), QVariant()},
        PropertyCase{"OptionsView", "GroupFooters", QStringLiteral("gfSometimes"), QVariant()},
        PropertyCase{"OptionsView", "NoSuchOption", QStringLiteral("True"), QVariant()}));

// Footer exists but holds a boolean, not an object, so it cannot be a step on the way to another
// property. It fails in the same way as the unknown name OptionsNone.
TEST(PropertyByName, OnlyObjectPropertiesLeadFurther)
{
    SalesView s;
    EXPECT_EQ(grid::objectPropertyByName(&s.view, QStringLiteral("OptionsView")),
              s.view.optionsView());
    EXPECT_THROW(grid::objectPropertyByName(s.view.optionsView(), QStringLiteral("Footer")),
                 std::invalid_argument);
    EXPECT_THROW(grid::objectPropertyByName(&s.view, QStringLiteral("OptionsNone")),
                 std::invalid_argument);
}
