/*
 * Applies rows of property paths and text values to a table view and checks the resulting options.
 * openStyles() builds the two-field data set that ApplyViewStyle() reads row by row. A path such
 * as OptionsView.Footer leads through object properties to the owner of its last segment, and
 * ResolvePropertyOwner() is also tested alone for that walk. A MessageRecorder stands ready
 * wherever a style is applied, as a bad row brings up a modal message.
 */
#include "ReportGridFixture.h"

#include "framework/UnitPub.h"

#include <gtest/gtest.h>

using reportgrid::MessageRecorder;

namespace {

// Values are text whatever the target property's type, so converting them is left to
// ApplyViewStyle(). Calling this again on the same set replaces its rows.
void openStyles(db::DataSet& data, const QVector<QVector<QVariant>>& rows)
{
    data.open({{QStringLiteral("PropertyPath"), db::FieldType::Text},
               {QStringLiteral("PropertyValue"), db::FieldType::Text}},
              rows);
}

} // namespace

TEST(ApplyViewStyle, SetsOptionsByDottedPathWithTheirTypes)
{
    MessageRecorder messages;
    grid::BandedTableView view;
    db::DataSet styles;
    // The rows cover booleans, integers, enumerators given by name, and a string. The first path
    // has blanks around it, which must not keep it from being found.
    openStyles(
        styles,
        {{QStringLiteral(" OptionsView.Footer "), QStringLiteral("True")},
         {QStringLiteral("OptionsView.GroupByBox"), QStringLiteral("False")},
         {QStringLiteral("OptionsView.GroupFooters"), QStringLiteral("gfVisibleWhenExpanded")},
         {QStringLiteral("OptionsView.Indicator"), QStringLiteral("True")},
         {QStringLiteral("OptionsView.IndicatorWidth"), QStringLiteral("40")},
         {QStringLiteral("OptionsView.GridLines"), QStringLiteral("glVertical")},
         {QStringLiteral("OptionsView.DataRowHeight"), QStringLiteral("26")},
         {QStringLiteral("OptionsSelection.MultiSelect"), QStringLiteral("True")},
         {QStringLiteral("OptionsSelection.CellSelect"), QStringLiteral("False")},
         {QStringLiteral("OptionsData.Editing"), QStringLiteral("False")},
         {QStringLiteral("OptionsCustomize.ColumnFiltering"), QStringLiteral("False")},
         {QStringLiteral("OptionsCustomize.DataRowSizing"), QStringLiteral("True")},
         {QStringLiteral("objectName"), QStringLiteral("cxgrdTableView1")}});
    ASSERT_TRUE(ApplyViewStyle(&view, &styles));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(view.optionsView()->footer());
    EXPECT_FALSE(view.optionsView()->groupByBox());
    EXPECT_EQ(view.optionsView()->groupFooters(), grid::OptionsView::gfVisibleWhenExpanded);
    EXPECT_TRUE(view.optionsView()->indicator());
    EXPECT_EQ(view.optionsView()->indicatorWidth(), 40);
    EXPECT_EQ(view.optionsView()->gridLines(), grid::OptionsView::glVertical);
    EXPECT_EQ(view.optionsView()->dataRowHeight(), 26);
    EXPECT_TRUE(view.optionsSelection()->multiSelect());
    EXPECT_FALSE(view.optionsSelection()->cellSelect());
    EXPECT_FALSE(view.optionsData()->editing());
    EXPECT_FALSE(view.optionsCustomize()->columnFiltering());
    EXPECT_TRUE(view.optionsCustomize()->dataRowSizing());
    EXPECT_EQ(view.objectName(), "cxgrdTableView1"); // one segment: the view's own property
}

// Rows are applied one at a time without rollback. The first sets the footer, the second names an
// unknown property and ends the run, and the third is not reached, so the indicator stays off.
TEST(ApplyViewStyle, StopsAtTheFirstBadRowKeepingEarlierOnes)
{
    MessageRecorder messages;
    grid::BandedTableView view;
    db::DataSet styles;
    openStyles(styles, {{QStringLiteral("OptionsView.Footer"), QStringLiteral("True")},
                        {QStringLiteral("OptionsView.Sparkles"), QStringLiteral("True")},
                        {QStringLiteral("OptionsView.Indicator"), QStringLiteral("True")}});
    EXPECT_FALSE(ApplyViewStyle(&view, &styles));
    EXPECT_EQ(messages.messages, QStringList({"异常"}));
    EXPECT_TRUE(view.optionsView()->footer());
    EXPECT_FALSE(view.optionsView()->indicator());

    // The recorder keeps adding to its list, so it is emptied before the next case to count that
    // case's message alone.
    messages.messages.clear();
    // Here the property exists but the text is no integer, which is reported in the same way as an
    // unknown name.
    openStyles(styles, {{QStringLiteral("OptionsView.IndicatorWidth"), QStringLiteral("wide")}});
    EXPECT_FALSE(ApplyViewStyle(&view, &styles));
    EXPECT_EQ(messages.messages, QStringList({"异常"}));

    messages.messages.clear();
    // A closed set also gives false, but quietly: there is no bad row to report.
    styles.close();
    EXPECT_FALSE(ApplyViewStyle(&view, &styles));
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The last segment names the property itself and is not walked through, so the result is the
// object that holds it. With a single segment there is nothing to walk and the view is returned.
TEST(ResolvePropertyOwner, WalksObjectPropertiesUpToTheLastSegment)
{
    grid::BandedTableView view;
    EXPECT_EQ(ResolvePropertyOwner(&view, QStringLiteral("OptionsView.Footer")),
              view.optionsView());
    EXPECT_EQ(ResolvePropertyOwner(&view, QStringLiteral("Footer")), &view);
    // Footer is a boolean, so the path cannot continue through it to X.
    EXPECT_THROW(ResolvePropertyOwner(&view, QStringLiteral("OptionsView.Footer.X")),
                 std::exception);
    // The first segment has to match a property; the beginning of a longer name is not enough.
    EXPECT_THROW(ResolvePropertyOwner(&view, QStringLiteral("Options.Footer")), std::exception);
}
