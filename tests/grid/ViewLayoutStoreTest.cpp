#include "GridFixture.h"

#include "platform/grid/ViewLayoutStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using grid::ViewLayoutStore;
using gridtest::SalesView;

namespace {

// The user's changes: order, a column width, a band width, a hidden column, sorting,
// grouping by two columns (not in their display order) and a filter.
void changeLayout(SalesView& s)
{
    s.view.moveColumn(s.staff, 0);
    s.staff->setWidth(180);
    s.view.band(0)->setWidth(333);
    s.dept->setVisible(false);
    s.view.sortBy(s.amount, grid::BandedColumn::soDescending);
    s.view.groupBy(s.qty);
    s.view.groupBy(s.staff);
    s.view.setColumnFilter(s.staff, {QStringLiteral("王"), QStringLiteral("李")});
    s.amount->setFooterSummary(grid::SummaryKind::Sum, QStringLiteral("0.0"));
}

} // namespace

TEST(ViewLayoutStore, UserLayoutSurvivesStoreAndRestore)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("form_cx.ini"));
    {
        SalesView s;
        changeLayout(s);
        ViewLayoutStore::store(s.view, file, {true, true});
    }
    SalesView fresh;
    ASSERT_TRUE(ViewLayoutStore::restore(fresh.view, file, {true, true}));
    EXPECT_EQ(fresh.view.columnOrder(),
              QList<grid::BandedColumn*>({fresh.staff, fresh.dept, fresh.amount, fresh.qty}));
    EXPECT_EQ(fresh.staff->width(), 180);
    EXPECT_EQ(fresh.view.band(0)->width(), 333);
    EXPECT_FALSE(fresh.dept->isVisible());
    EXPECT_EQ(fresh.amount->sortOrder(), grid::BandedColumn::soDescending);
    EXPECT_EQ(fresh.view.groupedColumns(), QList<grid::BandedColumn*>({fresh.qty, fresh.staff}));
    EXPECT_EQ(fresh.staff->filterValues(), QStringList({"王", "李"}));
    EXPECT_EQ(fresh.view.footerText(fresh.amount), "1200.6");
}

TEST(ViewLayoutStore, FiltersAndSummariesOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("form_cx.ini"));
    {
        SalesView s;
        changeLayout(s);
        ViewLayoutStore::store(s.view, file, {false, false});
    }
    SalesView fresh;
    ASSERT_TRUE(ViewLayoutStore::restore(fresh.view, file, {true, true}));
    EXPECT_TRUE(fresh.staff->filterValues().isEmpty());
    EXPECT_EQ(fresh.amount->footerSummary().kind, grid::SummaryKind::None);
    EXPECT_EQ(fresh.staff->width(), 180);
}

TEST(ViewLayoutStore, ColumnsTheViewNoLongerHasArePassedOverAndOtherSectionsKept)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("form_cx.ini"));
    {
        QSettings other(file, QSettings::IniFormat);
        other.setValue(QStringLiteral("tvOther/Version"), 7);
    }
    {
        SalesView s;
        s.staff->setWidth(150);
        ViewLayoutStore::store(s.view, file, {});
    }
    // The database no longer sends the staff column; a new column appears.
    SalesView fresh;
    fresh.view.clearColumns();
    fresh.dept = fresh.column(QStringLiteral("Dept"), QStringLiteral("部门"), 2);
    grid::BandedColumn* added = fresh.column(QStringLiteral("Day"), QStringLiteral("日期"), 0);
    fresh.amount = fresh.column(QStringLiteral("Amount"), QStringLiteral("金额"), 1);
    ASSERT_TRUE(ViewLayoutStore::restore(fresh.view, file, {}));
    EXPECT_EQ(fresh.view.columnCount(), 3);
    EXPECT_EQ(fresh.view.columnOrder().last(), added); // unknown to the file: after the known ones
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("tvOther/Version")), 7);

    EXPECT_FALSE(
        ViewLayoutStore::restore(fresh.view, dir.filePath(QStringLiteral("none.ini")), {}));
}

// The report's layout moved a column to another band after the user stored his layout
// (bands added or renamed): the column stands in the band the report gives it now, with
// the width the user gave it; the file's band widths are passed over. A layout stored
// before the bands were named cannot tell its bands apart and is read alike.
TEST(ViewLayoutStore, AColumnTakesTheBandOfAChangedReportLayout)
{
    struct Case
    {
        const char* name;
        bool bandsNamed; // the file was stored with its bands' captions
        QString newCaption; // of the band the column moved out of
    };
    const Case cases[] = {{"a band renamed", true, QStringLiteral("开台")},
                          {"stored before bands were named", false, QStringLiteral("人员")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("form_cx.ini"));
        {
            SalesView s;
            s.staff->setWidth(150);
            s.view.band(2)->setWidth(444);
            ViewLayoutStore::store(s.view, file, {});
        }
        if (!c.bandsNamed) {
            QSettings stored(file, QSettings::IniFormat);
            stored.setValue(QStringLiteral("tvSales/Version"), 1);
            for (int band = 0; band < 3; ++band)
                stored.remove(QStringLiteral("tvSales/Bands/%1/Caption").arg(band));
        }
        SalesView fresh;
        fresh.view.band(2)->setCaption(c.newCaption);
        fresh.staff->setBand(1);
        ASSERT_TRUE(ViewLayoutStore::restore(fresh.view, file, {}));
        EXPECT_EQ(fresh.staff->band(), 1);
        EXPECT_EQ(fresh.dept->band(), 2);
        EXPECT_EQ(fresh.staff->width(), 150);
        EXPECT_NE(fresh.view.band(2)->width(), 444);
    }
}
