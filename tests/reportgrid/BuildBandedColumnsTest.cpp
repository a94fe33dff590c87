/*
 * Checks how BuildBandedColumns turns rows of band and column definitions into the bands and
 * columns of a grid view. A test fills ColumnDefs, opens it into a data set, runs the build on a
 * fresh view and then looks at the view, with MessageRecorder catching the messages shown. The
 * parameterized tests map the numeric codes of the definitions to editors, alignments, filters and
 * summaries. The rest cover rebuilding and failures, where the build returns false and, unless the
 * definitions are closed, shows one "异常" message.
 */
#include "ReportGridFixture.h"

#include "framework/UnitPub.h"

#include <gtest/gtest.h>

using grid::BandedColumn;
using reportgrid::ColumnDefs;
using reportgrid::MessageRecorder;

namespace {

// One form with an empty view and the definitions to build it from, made anew in each test so that
// component names from one test can't collide with those of another.
struct Built
{
    QObject form; // the owner of the grid's components
    // Owned by form, which deletes it, so form has to be declared first and nothing else may
    // delete the view.
    grid::BandedTableView* view = new grid::BandedTableView(&form);
    db::DataSet defs;

    // Opens the rows into defs before building, so it can be called again on the same view. The
    // defaults clear what an earlier build made and leave out the thousands patterns.
    bool build(const ColumnDefs& rows, bool thousands = false, bool clearFirst = true)
    {
        rows.openInto(defs);
        return BuildBandedColumns(view, &defs, clearFirst, QStringLiteral("cxgcol"), thousands);
    }

    BandedColumn* column(const char* field) const
    {
        // Uses the same "cxgcol" prefix that build() passes on; a column's object name is that
        // prefix plus its field name.
        return view->columnByName(QStringLiteral("cxgcol") + QLatin1String(field));
    }
};

// Everything a build decides, as text, to compare two builds.
QString describe(const grid::BandedTableView& view)
{
    // Bands are listed by position and columns in the view's order, so a moved column changes the
    // text as well as a changed property. Group summaries are not part of it.
    QStringList lines;
    for (int b = 0; b < view.bandCount(); ++b)
        lines << QStringLiteral("band %1 %2 parent=%3 fixed=%4 width=%5")
                     .arg(b)
                     .arg(view.band(b)->caption())
                     .arg(view.band(b)->parentBand())
                     .arg(int(view.band(b)->fixed()))
                     .arg(view.band(b)->width());
    for (const BandedColumn* c : view.columnOrder())
        lines << QStringLiteral("column %1 %2 band=%3 width=%4 editor=%5 format=%6 footer=%7/%8")
                     .arg(c->objectName(), c->caption())
                     .arg(c->band())
                     .arg(c->width())
                     .arg(int(c->editorKind()))
                     .arg(c->displayFormat())
                     .arg(int(c->footerSummary().kind))
                     .arg(c->footerSummary().format);
    return lines.join(u'\n');
}

} // namespace

TEST(BuildBandedColumns, KeysMapToPositionsAndColumnsLandUnderNestedBands)
{
    MessageRecorder messages;
    Built b;
    ASSERT_TRUE(b.build(reportgrid::reportDefs()));
    // A successful build shows no message.
    EXPECT_TRUE(messages.messages.isEmpty());
    ASSERT_EQ(b.view->bandCount(), 3);
    EXPECT_EQ(b.view->band(0)->parentBand(), -1);
    EXPECT_EQ(b.view->band(1)->parentBand(), 0); // key 10 is position 0
    EXPECT_EQ(b.view->band(2)->fixed(), grid::GridBand::fkLeft);
    EXPECT_EQ(b.column("StaffName")->band(), 2);
    EXPECT_EQ(b.column("RealCommissionMoney")->band(), 1); // key 20 is position 1
    EXPECT_EQ(b.column("CheckoutTime")->band(), 0);
    // Shown: the fixed band first; "提成" with its own column, then "金额" under it.
    const QList<BandedColumn*> shown = {b.column("StaffName"), b.column("CheckoutTime"),
                                        b.column("RealCommissionMoney")};
    EXPECT_EQ(b.view->visibleColumns(), shown);
    EXPECT_EQ(b.view->bandLevelCount(), 2);

    const BandedColumn* staff = b.column("StaffName");
    EXPECT_EQ(staff->caption(), "销售经理"); // trimmed
    EXPECT_EQ(staff->fieldName(), "StaffName");
    EXPECT_EQ(staff->width(), 120);
    EXPECT_FALSE(staff->editing());
    EXPECT_TRUE(staff->moving());
    EXPECT_TRUE(staff->filtering());
    EXPECT_EQ(staff->headerAlignment(), Qt::AlignCenter);
}

// One use type code with the editor and display format it must lead to; thousands is the switch
// handed to the build.
struct CellCase
{
    int useType;
    bool thousands;
    BandedColumn::EditorKind editor;
    const char* format;
};

class EditorKind : public testing::TestWithParam<CellCase>
{
};

TEST_P(EditorKind, FollowsUseType)
{
    const CellCase c = GetParam();
    Built b;
    ColumnDefs defs;
    defs.band(1, QStringLiteral("b"), 100, -1)
        .column({QStringLiteral("c"), QStringLiteral("F"), 1, 80, c.useType});
    ASSERT_TRUE(b.build(defs, c.thousands));
    EXPECT_EQ(b.column("F")->editorKind(), c.editor);
    EXPECT_EQ(b.column("F")->displayFormat(), QString::fromLatin1(c.format));
}

// The thousands pattern goes only to type 1, and only when asked for: type 2 stays without a
// format even with the switch on. Type 3 brings its own time pattern, and a code without an editor
// of its own, such as 7, falls back to the label like 0.
INSTANTIATE_TEST_SUITE_P(UseTypes, EditorKind,
                         testing::Values(CellCase{0, true, BandedColumn::ekLabel, ""},
                                         CellCase{1, false, BandedColumn::ekSpinEdit, ""},
                                         CellCase{1, true, BandedColumn::ekSpinEdit, "###,###0"},
                                         CellCase{2, true, BandedColumn::ekCalcEdit, ""},
                                         CellCase{3, false, BandedColumn::ekDateEdit,
                                                  "yyyy-mm-dd hh:nn:ss.zzz"},
                                         CellCase{7, true, BandedColumn::ekLabel, ""}));

// Pairs of a code from the definitions and the setting expected for it. The four codes are
// independent of each other and share a case only to save builds.
struct CodeCase
{
    int fixedKind;
    grid::GridBand::FixedKind fixed;
    int alignHorz;
    Qt::Alignment horizontal;
    int alignVert;
    Qt::Alignment vertical;
    int useFilter;
    bool filtering;
};

class Codes : public testing::TestWithParam<CodeCase>
{
};

TEST_P(Codes, FixAlignAndFilterAsCoded)
{
    const CodeCase c = GetParam();
    Built b;
    ColumnDefs defs;
    // Only caption, field and band key are given here; the codes under test are set below and the
    // other members keep their defaults.
    ColumnDefs::Column column{QStringLiteral("c"), QStringLiteral("F"), 1};
    column.alignHorz = c.alignHorz;
    column.alignVert = c.alignVert;
    column.useFilter = c.useFilter;
    defs.band(1, QStringLiteral("b"), 100, -1, c.fixedKind).column(column);
    ASSERT_TRUE(b.build(defs));
    EXPECT_EQ(b.view->band(0)->fixed(), c.fixed);
    EXPECT_EQ(b.column("F")->cellAlignment(), c.horizontal | c.vertical);
    EXPECT_EQ(b.column("F")->filtering(), c.filtering);
}

// The last case holds the fallbacks: fixed kind 5 means not fixed, and alignment 9 gives centred
// in both directions. The filter code works in reverse, 0 turning filtering on while 1 and -1 turn
// it off.
INSTANTIATE_TEST_SUITE_P(
    Values, Codes,
    testing::Values(
        CodeCase{1, grid::GridBand::fkLeft, 0, Qt::AlignLeft, 0, Qt::AlignTop, 0, true},
        CodeCase{2, grid::GridBand::fkNone, 1, Qt::AlignRight, 1, Qt::AlignVCenter, 1, false},
        CodeCase{0, grid::GridBand::fkNone, 2, Qt::AlignHCenter, 2, Qt::AlignBottom, 0, true},
        CodeCase{5, grid::GridBand::fkNone, 9, Qt::AlignHCenter, 9, Qt::AlignVCenter, -1, false}));

// A footer kind and format as defined, with the summary kind and format that the column ends up
// with.
struct FooterCase
{
    bool thousands;
    int footerKind;
    const char* footerFormat;
    grid::SummaryKind kind;
    const char* format;
};

class FooterFormat : public testing::TestWithParam<FooterCase>
{
};

TEST_P(FooterFormat, ThousandsOnlyForSums)
{
    const FooterCase c = GetParam();
    Built b;
    ColumnDefs defs;
    ColumnDefs::Column column{QStringLiteral("c"), QStringLiteral("F"), 1};
    column.footerKind = c.footerKind;
    column.footerFormat = QString::fromLatin1(c.footerFormat);
    // The group codes stay the same in every case, so the cases with thousands on also show that
    // the switch leaves the group formats alone.
    column.groupKind = 3;
    column.groupFormat = QStringLiteral("0");
    column.groupFooterKind = 4;
    column.groupFooterFormat = QStringLiteral("0.0");
    defs.band(1, QStringLiteral("b"), 100, -1).column(column);
    ASSERT_TRUE(b.build(defs, c.thousands));
    EXPECT_EQ(b.column("F")->footerSummary().kind, c.kind);
    EXPECT_EQ(b.column("F")->footerSummary().format, QString::fromLatin1(c.format));
    EXPECT_EQ(b.column("F")->groupSummary(),
              (BandedColumn::Summary{grid::SummaryKind::Count, "0"}));
    EXPECT_EQ(b.column("F")->groupFooterSummary(),
              (BandedColumn::Summary{grid::SummaryKind::Max, "0.0"}));
}

// With thousands on, a sum's own format is replaced, so "0.00" becomes "###,###0" and loses its
// decimals, while an average keeps "0.00". Code 6 gives no summary, yet its format is still
// stored.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FooterFormat,
    testing::Values(FooterCase{false, 1, "", grid::SummaryKind::Sum, ""},
                    FooterCase{false, 1, "0.00", grid::SummaryKind::Sum, "0.00"},
                    FooterCase{true, 1, "0.00", grid::SummaryKind::Sum, "###,###0"},
                    FooterCase{true, 2, "0.00", grid::SummaryKind::Average, "0.00"},
                    FooterCase{false, 5, "", grid::SummaryKind::Min, ""},
                    FooterCase{false, 6, "0", grid::SummaryKind::None, "0"}));

TEST(BuildBandedColumns, TwiceWithClearFirstGivesTheSameView)
{
    Built b;
    ASSERT_TRUE(b.build(reportgrid::reportDefs()));
    const QString once = describe(*b.view);
    b.column("StaffName")->setWidth(333); // the user's change is thrown away
    // Names must be unique within the form, so this build can succeed only if clearing has
    // released the names of the first build's columns.
    ASSERT_TRUE(b.build(reportgrid::reportDefs()));
    EXPECT_EQ(describe(*b.view), once);
    // Three columns, not six: the old ones are replaced and not added to.
    EXPECT_EQ(b.view->columnCount(), 3);
}

// Rows are handled in order, so a column can only use a band that an earlier row defined. Here
// "Late" asks for key 2 before that band exists, and the build stops there.
TEST(BuildBandedColumns, ParentBandDefinedLaterFailsTheBuild)
{
    MessageRecorder messages;
    Built b;
    ColumnDefs defs;
    defs.band(1, QStringLiteral("前"), 100, -1)
        .column({QStringLiteral("早"), QStringLiteral("Early"), 1})
        .column({QStringLiteral("晚"), QStringLiteral("Late"), 2})
        .band(2, QStringLiteral("后"), 100, -1);
    EXPECT_FALSE(b.build(defs));
    EXPECT_EQ(messages.messages, QStringList({"异常"}));
    // What was made before the failure stays; the view is usable (update ended).
    EXPECT_EQ(b.view->bandCount(), 1);
    EXPECT_NE(b.column("Early"), nullptr);
    EXPECT_FALSE(b.view->isUpdating());
}

// A set of faulty definitions. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores. An empty dropColumn leaves the definitions' own columns
// complete.
struct FailureCase
{
    const char* name;
    std::function<void(ColumnDefs&)> rows;
    const char* dropColumn;
};

class BuildFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(BuildFailure, ShowsExceptionAndReturnsFalse)
{
    MessageRecorder messages;
    Built b;
    ColumnDefs defs;
    GetParam().rows(defs);
    // Opens the definitions directly, not through Built::build, because that has no way to pass
    // the column to drop.
    defs.openInto(b.defs, QString::fromLatin1(GetParam().dropColumn));
    EXPECT_FALSE(BuildBandedColumns(b.view, &b.defs, true, QStringLiteral("cxgcol"), false));
    // Has to stop the test on a mismatch, since first() below needs at least one recorded message.
    ASSERT_EQ(messages.messages, QStringList({"异常"}));
    EXPECT_FALSE(messages.details.first().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BuildFailure,
    testing::Values(
        FailureCase{"MissingColumn", [](ColumnDefs& d) { d.band(1, "b", 10, -1); }, "FixedKind"},
        FailureCase{"NotANumber",
                    [](ColumnDefs& d) { d.band(1, "b", 10, -1, QStringLiteral("left")); }, ""},
        FailureCase{"EmptyParentKey",
                    [](ColumnDefs& d) {
                        // An empty band key is an error; it is not taken to mean a column without
                        // a band.
                        d.band(1, "b", 10, -1).column({"c", "F", QVariant()});
                    },
                    ""},
        FailureCase{"SameFieldTwice",
                    [](ColumnDefs& d) {
                        // Field names are trimmed before use, so "F" and " F " lead to the same
                        // component name and the second column fails.
                        d.band(1, "b", 10, -1).column({"c", "F", 1}).column({"d", " F ", 1});
                    },
                    ""},
        FailureCase{"NameNotAnIdentifier",
                    [](ColumnDefs& d) {
                        // The field name becomes part of the component name, which can't contain a
                        // space.
                        d.band(1, "b", 10, -1).column({"c", "Real Money", 1});
                    },
                    ""}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The definitions are never opened here. That counts as nothing to build, so the caller gets false
// but the user sees no message.
TEST(BuildBandedColumns, ClosedDefinitionsGiveFalseWithoutMessage)
{
    MessageRecorder messages;
    Built b;
    EXPECT_FALSE(BuildBandedColumns(b.view, &b.defs, true, QStringLiteral("cxgcol"), false));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(BuildBandedColumns, NameTakenByAnotherComponentOfTheFormFails)
{
    MessageRecorder messages;
    Built b;
    // Declared after b, so it is destroyed first and leaves its parent form before the form
    // deletes its children. The other order would delete this stack object through its parent.
    QObject other(&b.form);
    other.setObjectName(QStringLiteral("cxgcolStaffName"));
    // The name clash is with a plain QObject, which shows that the check covers the form's other
    // components and not just grid columns.
    EXPECT_FALSE(b.build(reportgrid::reportDefs()));
    EXPECT_EQ(messages.messages, QStringList({"异常"}));
}
