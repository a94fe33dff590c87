// The three report procedures: layouts, data rows, filters and refused input.

#include "VenueTest.h"

#include "platform/db/Decimal.h"

#include <QMap>
#include <QSet>

namespace venuedb {
namespace {

class ReportProcedures : public VenueTest
{
protected:
    // Counts back from the last complete business day by the database's own clock, at midnight.
    // Ranges include both ends, so day(6) to day() covers seven days and day(29) to day() thirty.
    QDateTime day(int daysBeforeYesterday = 0)
    {
        const QDate yesterday = scalar("SELECT kq_fn_businessdateof(kq_fn_now()) - 1").toDate();
        return QDateTime(yesterday.addDays(-daysBeforeYesterday), QTime(0, 0));
    }

    // Result type 0 asks for the layout and 1 for the rows. A status or staff of -1 and a
    // department of 0 leave that filter open. The staff id is a QVariant so that a test can also
    // pass none at all.
    ProcedureCall detail(int resultType, const QDateTime& begin, const QDateTime& end, int status,
                         int dept, const QVariant& staff)
    {
        return call(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetail"),
                    {{"@ResultType", resultType},
                     {"@BeginDateTime", begin},
                     {"@EndDateTime", end},
                     {"@CheckStatus", status},
                     {"@DeptID", dept},
                     {"@StaffID", staff},
                     {"@MachineIp", "10.0.0.9"},
                     {"@AppTag", 8}});
    }
    ProcedureCall summary(int resultType, const QDateTime& begin, const QDateTime& end, int dept)
    {
        return call(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionSum"),
                    {{"@ResultType", resultType},
                     {"@BeginDateTime", begin},
                     {"@EndDateTime", end},
                     {"@DeptID", dept},
                     {"@MachineIp", "10.0.0.9"},
                     {"@AppTag", 8}});
    }
    // Takes no dates, unlike the other two reports: the rows are narrowed by department, manager
    // and voucher only, and an empty voucher leaves that filter open.
    ProcedureCall failures(int resultType, int dept, int staff, const QString& voucher)
    {
        return call(QStringLiteral("KQ_HV_QMX7_QuerySellManagerCommisionDetailFal"),
                    {{"@ResultType", resultType},
                     {"@DeptID", dept},
                     {"@StaffID", staff},
                     {"@OpenBarCheckoutVoucher", voucher}});
    }
};

// The property paths a layout may use. The comparison is exact after trimming, so a path in other
// letter case fails just like an unknown one.
const QSet<QString> gridProperties = {"OptionsView.Footer",
                                      "OptionsView.GroupByBox",
                                      "OptionsView.GroupFooters",
                                      "OptionsView.Indicator",
                                      "OptionsView.IndicatorWidth",
                                      "OptionsView.BandHeaders",
                                      "OptionsView.Header",
                                      "OptionsView.ColumnAutoWidth",
                                      "OptionsView.GridLines",
                                      "OptionsView.DataRowHeight",
                                      "OptionsView.HeaderHeight",
                                      "OptionsSelection.MultiSelect",
                                      "OptionsSelection.CellSelect",
                                      "OptionsSelection.HideSelection",
                                      "OptionsData.Editing",
                                      "OptionsCustomize.ColumnFiltering",
                                      "OptionsCustomize.ColumnMoving",
                                      "OptionsCustomize.ColumnSorting",
                                      "OptionsCustomize.ColumnGrouping",
                                      "OptionsCustomize.DataRowSizing"};

// Checks a layout the way the grid builds it: every column hangs in a band defined
// before it, field names are unique, money sums use the thousands format.
void expectBuildableLayout(const db::DataSet& style, const db::DataSet& columns)
{
    // An ASSERT that fails here leaves this function only; the calling test goes on with its next
    // layout.
    ASSERT_GT(style.rowCount(), 0);
    for (int row = 0; row < style.rowCount(); ++row) {
        const QString path =
            style.value(row, style.requireField(u"PropertyPath")).toString().trimmed();
        EXPECT_TRUE(gridProperties.contains(path)) << path.toStdString();
        EXPECT_FALSE(style.value(row, style.requireField(u"PropertyValue")).toString().isEmpty());
    }
    // Checked before the loop, so that a missing column is reported by its name instead of failing
    // at the first row that needs it.
    for (const char* name :
         {"BandFlag", "TitleCaption", "TitleWidth", "BandIndex", "ParentBandIndex", "FixedKind",
          "UseType", "AlignmentHorz", "AlignmentVert", "FieldName", "FooterKind", "GroupKind",
          "GroupFooterKind", "FooterFormat", "GroupFormat", "GroupFooterFormat", "UseFilter"})
        ASSERT_GE(columns.fieldIndex(QString::fromLatin1(name)), 0) << name;
    QSet<QString> bands;
    QSet<QString> fields;
    int columnCount = 0;
    for (int row = 0; row < columns.rowCount(); ++row) {
        auto text = [&](const char* name) {
            return columns.value(row, columns.requireField(QString::fromLatin1(name))).toString();
        };
        // A row with BandFlag 0 defines a band, any other a column. A negative parent marks a band
        // at the top. Because bands are collected as the rows are read, a parent that is only
        // defined further down counts as missing.
        if (text("BandFlag").toInt() == 0) {
            if (text("ParentBandIndex").toInt() >= 0) {
                EXPECT_TRUE(bands.contains(text("ParentBandIndex")));
            }
            bands.insert(text("BandIndex"));
            continue;
        }
        ++columnCount;
        EXPECT_TRUE(bands.contains(text("ParentBandIndex"))) << text("FieldName").toStdString();
        // Names are compared in lower case, so StaffName and staffname count as the same field.
        EXPECT_FALSE(fields.contains(text("FieldName").toLower()))
            << text("FieldName").toStdString();
        fields.insert(text("FieldName").toLower());
        EXPECT_GT(text("TitleWidth").toInt(), 0);
        // Concerns only columns whose footer kind is 1 and whose field name ends in Money, in
        // exactly this spelling; counts and rates may use another format.
        if (text("FooterKind").toInt() == 1 && text("FieldName").endsWith("Money")) {
            EXPECT_EQ(text("FooterFormat"), "###,###0.00") << text("FieldName").toStdString();
        }
    }
    EXPECT_GE(bands.size(), 3);
    // With at least three bands required above, this rules out a layout that consists of little
    // more than bands with hardly a column in them.
    EXPECT_GT(columnCount, bands.size());
}

// Gives the caption of the first row with that field name, whatever its letter case, and an empty
// text when there is none, so a test for a non-empty caption also proves that the column exists.
QString captionOf(const db::DataSet& columns, const QString& field)
{
    for (int row = 0; row < columns.rowCount(); ++row) {
        if (columns.value(row, columns.requireField(u"FieldName"))
                .toString()
                .compare(field, Qt::CaseInsensitive) == 0)
            return columns.value(row, columns.requireField(u"TitleCaption")).toString();
    }
    return {};
}

TEST_F(ReportProcedures, LayoutCallsDescribeBandedGrids)
{
    // The layout calls as the forms make them, before their lists are filled.
    const ProcedureCall layouts[] = {summary(0, day(), day(), 0), detail(0, day(), day(), -2, 0, 0),
                                     failures(0, 0, -1, QString())};
    // Each layout call returns two result sets, first the grid's properties and then its bands and
    // columns. The indexes used after the loop follow the order of the array: summary, detail,
    // failures.
    for (const ProcedureCall& layout : layouts) {
        SCOPED_TRACE(layout.proc->procedureName().toStdString());
        ASSERT_EQ(layout.outcome.errorCode, 0);
        ASSERT_EQ(layout.results.size(), 2u);
        expectBuildableLayout(layout.result(0), layout.result(1));
    }
    EXPECT_EQ(captionOf(layouts[1].result(1), "RealCommissionMoney"), QStringLiteral("实际提成"));
    EXPECT_EQ(captionOf(layouts[0].result(1), "StaffName"), QStringLiteral("销售经理"));
    EXPECT_FALSE(captionOf(layouts[2].result(1), "FailReason").isEmpty());
}

TEST_F(ReportProcedures, DetailHasOneRowPerCheckoutOfTheRange)
{
    const ProcedureCall rows7 = detail(1, day(6), day(), -1, 0, -1);
    ASSERT_EQ(rows7.outcome.errorCode, 0) << rows7.outcome.errorMessage.toStdString();
    ASSERT_EQ(rows7.results.size(), 2u);
    const db::DataSet& data = rows7.result(0);
    // The expected number comes from the checkouts themselves and not from the computed rows, so a
    // checkout the computation passed over shows up as a difference.
    EXPECT_EQ(qlonglong(data.rowCount()), scalar("SELECT count(*) FROM kq_tbl_openbarcheckout "
                                                 "WHERE businessdate BETWEEN $1::date AND $2::date",
                                                 {day(6).date(), day().date()})
                                              .toLongLong());
    for (const char* column :
         {"OpenBarCheckoutID", "CheckStatus", "CommissionRate", "RealCommissionMoney"})
        ASSERT_GE(data.fieldIndex(QString::fromLatin1(column)), 0) << column;
    QSet<qlonglong> ids;
    int withoutRate = 0;
    for (int row = 0; row < data.rowCount(); ++row) {
        ids.insert(data.value(row, data.requireField(u"OpenBarCheckoutID")).toLongLong());
        const QVariant rate = data.value(row, data.requireField(u"CommissionRate"));
        // A manager without a rate still gets his row, with the rate left null and a commission of
        // 0, so callers must not take the rate for granted.
        if (!rate.isValid() || rate.isNull()) {
            ++withoutRate;
            EXPECT_TRUE(
                sameNumber(data.value(row, data.requireField(u"RealCommissionMoney")), "0"));
        }
    }
    // As many different ids as rows, so together with the count above no checkout is missing or
    // listed twice.
    EXPECT_EQ(ids.size(), data.rowCount());
    EXPECT_GT(withoutRate, 0) << "two managers have no rate";

    // Filters: approval status, manager, department subtree.
    const struct
    {
        const char* what;
        int status, dept, staff;
        // A piece of SQL placed into the counting query below, so it has to use that query's
        // aliases: c for the checkout, d for its commission row, s for the manager.
        const char* condition;
    } filters[] = {
        {"not approved", 0, 0, -1, "d.checkstatus = 0"},
        {"approved", 1, 0, -1, "d.checkstatus = 1"},
        {"one manager", -1, 0, 1005, "c.sellmanagerid = 1005"},
        {"a department", -1, 3, -1, "s.deptid = 3"},
        {"the top department", -1, 1, -1, "true"},
    };
    const QDateTime from = day(40);
    // The report runs before the count, which joins the commission rows: the report has the range
    // computed, so the rows to be counted exist. Department 1 must bring every row because its
    // subtree holds all the others.
    for (const auto& f : filters) {
        SCOPED_TRACE(f.what);
        const ProcedureCall filtered = detail(1, from, day(), f.status, f.dept, f.staff);
        ASSERT_EQ(filtered.outcome.errorCode, 0);
        EXPECT_EQ(qlonglong(filtered.result(0).rowCount()),
                  scalar(QStringLiteral(
                             "SELECT count(*) FROM kq_tbl_openbarcheckout c "
                             "JOIN kq_tbl_sellmanagercommissiondetail d USING (openbarcheckoutid) "
                             "JOIN kq_tbl_staff s ON s.staffid = c.sellmanagerid "
                             "WHERE c.businessdate BETWEEN $1::date AND $2::date AND %1")
                             .arg(QString::fromLatin1(f.condition)),
                         {from.date(), day().date()})
                      .toLongLong());
    }
}

TEST_F(ReportProcedures, SummaryAddsUpTheDetailPerManager)
{
    const ProcedureCall sums = summary(1, day(29), day(), 0);
    ASSERT_EQ(sums.outcome.errorCode, 0);
    const db::DataSet& data = sums.result(0);
    // One row per manager over the thirty days. The exact number is that of the demo data, so a
    // manager added there changes it, as well as the 4 expected for department 2 at the end.
    ASSERT_EQ(data.rowCount(), 8);
    for (int row = 0; row < data.rowCount(); ++row) {
        const int staff = data.value(row, data.requireField(u"StaffID")).toInt();
        SCOPED_TRACE(staff);
        // Adds up the kept commission rows under the manager and date of their checkouts, so a row
        // kept for a former manager or day would make the sums differ.
        const db::ResultSet expected =
            rows(QStringLiteral(
                     "SELECT count(*), sum(d.realcommissionmoney), sum(d.performancemoney) "
                     "FROM kq_tbl_sellmanagercommissiondetail d JOIN kq_tbl_openbarcheckout c "
                     "USING (openbarcheckoutid) "
                     "WHERE c.sellmanagerid = $1 AND c.businessdate BETWEEN $2::date AND $3::date"),
                 {staff, day(29).date(), day().date()});
        EXPECT_EQ(data.value(row, data.requireField(u"CheckoutCount")).toLongLong(),
                  expected.rows.first().at(0).toLongLong());
        EXPECT_TRUE(sameNumber(data.value(row, data.requireField(u"RealCommissionMoney")),
                               expected.rows.first().at(1).toString()));
        EXPECT_TRUE(sameNumber(data.value(row, data.requireField(u"PerformanceMoney")),
                               expected.rows.first().at(2).toString()));
    }
    EXPECT_EQ(summary(1, day(29), day(), 2).result(0).rowCount(), 4);
}

// A deduction formula that leaves fractions of a cent: each detail row shows its deduction
// in cents, and the summary's deduction of a manager is the sum of what his rows show, not
// the rounded sum of the fractions.
TEST_F(ReportProcedures, SummaryDeductionIsTheSumOfTheRowsShown)
{
    // With a factor of 0.0125, two lines of 30 give 0.375 each. Shown in cents they are 0.38 and
    // 0.38, which add up to 0.76, while the fractions add up to 0.75.
    ownerExec("UPDATE kq_tbl_winecommisionset SET formula = '[Money]*0.0125' WHERE commisionsign = 99");
    const ProcedureCall rows10 = detail(1, day(9), day(), -1, 0, -1);
    const ProcedureCall sums = summary(1, day(9), day(), 0);
    // The usual formula is put back before the first ASSERT, so a failure below cannot leave the
    // changed one behind for other tests. Both reports have to be fetched before this point.
    ownerExec("UPDATE kq_tbl_winecommisionset SET formula = '[CostMoney]+[Money]*0.05' "
              "WHERE commisionsign = 99");
    ASSERT_EQ(rows10.outcome.errorCode, 0) << rows10.outcome.errorMessage.toStdString();
    ASSERT_EQ(sums.outcome.errorCode, 0) << sums.outcome.errorMessage.toStdString();
    // Makes sure the case arises at all: with whole cents in every row both ways of adding agree.
    // The kept rows still hold the values of the changed formula here, since no report has run
    // since it was put back, so this must stay ahead of any further report.
    ASSERT_GT(scalar("SELECT count(*) FROM kq_tbl_sellmanagercommissiondetail "
                     "WHERE winecommisionmoney <> round(winecommisionmoney, 2) "
                     "AND businessdate BETWEEN $1::date AND $2::date",
                     {day(9).date(), day().date()})
                  .toInt(),
              0)
        << "the formula leaves fractions of a cent";

    const db::DataSet& detailRows = rows10.result(0);
    // The sums are built from the values as shown, in Decimal and not in floating point, so that
    // cents add up exactly. A manager's sum starts when his first row is met.
    QMap<int, db::Decimal> shown;
    for (int row = 0; row < detailRows.rowCount(); ++row)
        shown[detailRows.value(row, detailRows.requireField(u"StaffID")).toInt()] +=
            detailRows.value(row, detailRows.requireField(u"WineCommisionMoney")).value<db::Decimal>();
    const db::DataSet& summaryRows = sums.result(0);
    // As many summary rows as managers in the detail. A summary row for somebody without detail
    // rows would be compared with the default value and not be skipped.
    ASSERT_EQ(summaryRows.rowCount(), shown.size());
    for (int row = 0; row < summaryRows.rowCount(); ++row) {
        const int staff = summaryRows.value(row, summaryRows.requireField(u"StaffID")).toInt();
        SCOPED_TRACE(staff);
        EXPECT_EQ(summaryRows.value(row, summaryRows.requireField(u"WineCommisionMoney"))
                      .value<db::Decimal>()
                      .toString()
                      .toStdString(),
                  shown.value(staff).toString().toStdString());
    }
}

TEST_F(ReportProcedures, BadFiltersAreRefusedWithEmptyResults)
{
    const struct
    {
        const char* what;
        // The calls are made while the array is being filled, so all of them have run before the
        // first one is checked.
        ProcedureCall result;
    } refused[] = {
        {"begin after end", detail(1, day(), day(1), -1, 0, -1)},
        {"unknown status", detail(1, day(1), day(), 5, 0, -1)},
        {"unknown department", detail(1, day(1), day(), -1, 99, -1)},
        {"unknown manager", detail(1, day(1), day(), -1, 0, 9999)},
        {"no manager", detail(1, day(1), day(), -1, 0, QVariant())},
        {"unknown result type", detail(7, day(1), day(), -1, 0, -1)},
        {"summary: begin after end", summary(1, day(), day(1), 0)},
        {"summary: unknown department", summary(2, day(1), day(), 42)},
        {"failures: unknown department", failures(1, 42, -1, QString())},
        {"failures: unknown manager", failures(1, 0, 9999, QString())},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_NE(r.result.outcome.errorCode, 0);
        EXPECT_FALSE(r.result.outcome.errorMessage.isEmpty());
        // A refused call keeps the shape of an answered one, with two result sets of which the
        // first has no rows, so a caller can read the results before it looks at the error. Being
        // an ASSERT, it also protects the access below.
        ASSERT_EQ(r.result.results.size(), 2u);
        EXPECT_EQ(r.result.result(0).rowCount(), 0);
    }
}

TEST_F(ReportProcedures, UploadFailuresAreFilteredByVoucher)
{
    const ProcedureCall all = failures(1, 0, -1, QString());
    ASSERT_EQ(all.outcome.errorCode, 0);
    // Has to hold before the first row is read below. The number is that of the demo data's failed
    // uploads.
    ASSERT_EQ(all.result(0).rowCount(), 12);
    const db::DataSet& data = all.result(0);
    const QString voucher = data.value(0, data.requireField(u"OpenBarCheckoutVoucher")).toString();
    EXPECT_FALSE(data.value(0, data.requireField(u"FailReason")).toString().isEmpty());
    // Part of a voucher is enough to find it. The test relies on the last six characters belonging
    // to a single one of the twelve rows.
    EXPECT_EQ(failures(1, 0, -1, voucher.right(6)).result(0).rowCount(), 1);
    // Blanks around the text and its letter case must not matter, as with a number typed by hand.
    EXPECT_EQ(failures(1, 0, -1, "  " + voucher.toLower() + " ").result(0).rowCount(), 1);
    EXPECT_EQ(failures(1, 0, -1, QStringLiteral("no such voucher")).result(0).rowCount(), 0);
}

} // namespace
} // namespace venuedb
