// The host's master data under the deduction: a category tree that stays a tree, walks of
// the tree that end on any data, and products and categories that a deduction entry names.

#include "VenueTest.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QSet>

namespace venuedb {
namespace {

// Takes readings of what a refused write must leave alone, as plain text, so that a test compares
// one taken before the write with the same one taken after it.
class MasterData : public VenueTest
{
protected:
    // Gives each category as "id:father", joined in the order of the ids, so that an update which
    // only changes the order of the stored rows leaves the string the same.
    QString tree()
    {
        return scalar("SELECT string_agg(materialsortid || ':' || fathermaterialsortid, ','"
                      " ORDER BY materialsortid) FROM kq_tbl_materialsort")
            .toString();
    }
    // A counter that a change of the master data moves on; the tests compare it only for equal or
    // not equal. A day computed under a lower version is out of date.
    QString settingsVersion()
    {
        return scalar("SELECT settingsversion::text FROM kq_tbl_qmx7_commissionstate").toString();
    }
    // The deduction of the demo's last business day, computed by its report.
    QString lastDayDeduction()
    {
        const QString lastDay =
            scalar("SELECT (kq_fn_businessdateof(kq_fn_now()) - 1)::text").toString();
        // The report has to run first: it computes and stores the rows that the sum below reads.
        queryDetail(lastDay);
        return scalar("SELECT sum(winecommisionmoney)::text FROM kq_tbl_sellmanagercommissiondetail"
                      " WHERE businessdate = $1::date",
                      {lastDay})
            .toString();
    }
    // The host's write, on a connection of the host's (the owner's here).
    QString refusalOf(const QString& sql)
    {
        // Answers the database's message when the write is refused and an empty string when it is
        // taken, so callers check for a refusal by its text and for success by QString(). An
        // exception of another type is not caught and fails the test.
        try {
            ownerExec(sql);
        } catch (const db::Error& refused) {
            return refused.message();
        }
        return {};
    }
};

TEST_F(MasterData, AWriteThatClosesACycleInTheCategoryTreeIsRefused)
{
    // Read once, before the first case, and used for all of them: a refused statement leaves
    // nothing behind, so each case starts from the same tree.
    const QString deduction = lastDayDeduction();
    const QString before = tree();
    const QString version = settingsVersion();
    // The cases differ in when the cycle appears. The last one inserts 901 naming 902 as its
    // father before 902 exists, so the cycle is there only once the second row is in, and a check
    // of the first row alone would find nothing.
    const struct
    {
        const char* what;
        const char* sql;
    } cycles[] = {
        {"a category under itself",
         "UPDATE kq_tbl_materialsort SET fathermaterialsortid = 11 WHERE materialsortid = 11"},
        {"a category under a category two levels below it",
         "UPDATE kq_tbl_materialsort SET fathermaterialsortid = 111 WHERE materialsortid = 1"},
        {"two categories under each other in one statement",
         "UPDATE kq_tbl_materialsort SET fathermaterialsortid = CASE materialsortid WHEN 12 THEN "
         "121 ELSE 12 END WHERE materialsortid IN (12, 121)"},
        {"two new categories under each other",
         "INSERT INTO kq_tbl_materialsort (materialsortid, fathermaterialsortid, materialsortname)"
         " VALUES (901, 902, '甲'), (902, 901, '乙')"},
    };
    for (const auto& cycle : cycles) {
        SCOPED_TRACE(cycle.what);
        const QString refusal = refusalOf(QString::fromUtf8(cycle.sql));
        EXPECT_TRUE(refusal.contains(QStringLiteral("类别树不能成环"))) << refusal.toStdString();
        EXPECT_EQ(tree(), before);
        // An unchanged version shows that the refusal undid the whole statement, so that the days
        // already computed still count as current.
        EXPECT_EQ(settingsVersion(), version);
    }
    // Goes through the report once more instead of only reading the stored sum, so the figure also
    // holds for a query made after the refusals.
    EXPECT_EQ(lastDayDeduction(), deduction);

    // Moving a category elsewhere in the tree is a change like any other.
    EXPECT_EQ(refusalOf(QStringLiteral(
                  "UPDATE kq_tbl_materialsort SET fathermaterialsortid = 2 WHERE materialsortid = 14")),
              QString());
    EXPECT_NE(settingsVersion(), version);
}

// A product or category that no checkout line holds and that a deduction entry names: the
// host's delete is refused while the entry names it, and taken once the entry is removed.
TEST_F(MasterData, AProductOrCategoryThatAnEntryNamesIsNotDeleted)
{
    const int setId =
        scalar("SELECT CommisionSetID FROM KQ_TBL_WineCommisionSet WHERE CommisionSign = 99")
            .toInt();
    ownerExec(QStringLiteral(
        "INSERT INTO kq_tbl_materialsort (materialsortid, fathermaterialsortid, materialsortname)"
        " VALUES (15, 1, '鸡尾酒')"));
    ownerExec(QStringLiteral("INSERT INTO kq_tbl_material (materialid, materialname, materialsortid,"
                             " price) VALUES (19100, '新到精酿', 122, 60)"));
    // Returns only the error code, 0 for success. As used below, a set sign of 0 adds an entry and
    // 1 removes the one added with the same other arguments.
    auto entry = [&](int setSign, int materialId, int sortId, int wineType) {
        return call(QStringLiteral("KQ_HV_SetWineCommision"), {{"@SetSign", setSign},
                                                               {"@MaterialID", materialId},
                                                               {"@MaterialSortID", sortId},
                                                               {"@CommisionSetID", setId},
                                                               {"@WineType", wineType},
                                                               {"@OperateStaffID", staffId},
                                                               {"@CommisionSign", 99}})
            .outcome.errorCode;
    };
    // The two kinds of entry: one names product 19100 along with its category 122, the other names
    // the whole category 15 and passes -1 for the product.
    ASSERT_EQ(entry(0, 19100, 122, 0), 0);
    ASSERT_EQ(entry(0, -1, 15, 1), 0);
    const QString entries = scalar("SELECT string_agg(commisionsetdetailid::text, ',' ORDER BY 1)"
                                   " FROM kq_tbl_winecommisionsetdetail")
                                .toString();
    // A new id is tried as well as a delete, because either would leave the entry naming something
    // that no longer exists. The last column is the name that the refusal must show.
    const struct
    {
        const char* what;
        const char* sql;
        const char* named;
    } refused[] = {
        {"the product", "DELETE FROM kq_tbl_material WHERE materialid = 19100", "新到精酿"},
        {"the product given another id",
         "UPDATE kq_tbl_material SET materialid = 19101 WHERE materialid = 19100", "新到精酿"},
        {"the category", "DELETE FROM kq_tbl_materialsort WHERE materialsortid = 15", "鸡尾酒"},
        {"the category given another id",
         "UPDATE kq_tbl_materialsort SET materialsortid = 16 WHERE materialsortid = 15", "鸡尾酒"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const QString refusal = refusalOf(QString::fromUtf8(c.sql));
        // Both parts are required: the name of the product or category that stays, and the
        // deduction entry as the reason.
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.named)) &&
                    refusal.contains(QStringLiteral("商品扣减项")))
            << refusal.toStdString();
        EXPECT_EQ(scalar("SELECT string_agg(commisionsetdetailid::text, ',' ORDER BY 1)"
                         " FROM kq_tbl_winecommisionsetdetail")
                      .toString(),
                  entries);
        EXPECT_EQ(scalar("SELECT KQ_FN_QMX7_IsValidCommission()").toInt(), 0);
    }

    // Both entries must go before the deletes below, which are the statements refused above and
    // now have nothing that holds them back.
    ASSERT_EQ(entry(1, 19100, 122, 0), 0);
    ASSERT_EQ(entry(1, -1, 15, 1), 0);
    EXPECT_EQ(refusalOf(QStringLiteral("DELETE FROM kq_tbl_material WHERE materialid = 19100")),
              QString());
    EXPECT_EQ(refusalOf(QStringLiteral("DELETE FROM kq_tbl_materialsort WHERE materialsortid = 15")),
              QString());
}

// Data written before the tree was checked, or around the check: a cycle 1 → 11 → 111 → 1.
// Every walk of the tree still ends (the session gives up after 20 seconds otherwise).
class CycleInBadData : public MasterData
{
};

TEST_F(CycleInBadData, EveryWalkOfTheTreeEnds)
{
    // The trigger is off for this one update, which it would refuse. Switching it on again does
    // not check the rows already there, so the cycle stays while later writes are checked as
    // usual.
    ownerExec(QStringLiteral("ALTER TABLE kq_tbl_materialsort DISABLE TRIGGER nocycle"));
    ownerExec(QStringLiteral(
        "UPDATE kq_tbl_materialsort SET fathermaterialsortid = 111 WHERE materialsortid = 1"));
    ownerExec(QStringLiteral("ALTER TABLE kq_tbl_materialsort ENABLE TRIGGER nocycle"));
    exec(QStringLiteral("SET statement_timeout = '20s'"));

    for (const char* picker : {"EXEC KQ_HV_GetMaterialSort 1, 11, 1, 0, 1 ",
                               "EXEC KQ_HV_GetMaterialSort 0, 1, 0, -1, 0 ",
                               "EXEC KQ_HV_GetMaterialSort 1, -1, 1, 0, 1 "}) {
        SCOPED_TRACE(picker);
        db::Query sorts(&connection);
        sorts.setSql(QString::fromUtf8(picker));
        // A walk that runs into the time limit fails here as a thrown error instead of blocking
        // the test run.
        ASSERT_NO_THROW(sorts.open());
        // Ending is not enough: a walk that went round the cycle a limited number of times would
        // end too, but would list a category again. The set starts empty for each picker.
        QSet<int> seen;
        for (sorts.first(); !sorts.eof(); sorts.next()) {
            const int category = sorts.fieldValue(u"MaterialSortID").toInt();
            EXPECT_FALSE(seen.contains(category)) << "each category once";
            seen.insert(category);
        }
    }
    // The fathers of 111 run 11, 1 and then 111 again. A walk that listed 111, 11, 1, 111 would
    // count 4 rows against 3 distinct ids and fail.
    for (const char* walk : {"KQ_FN_GetMaterialSortSubTree(11)", "KQ_FN_GetMaterialSortAncestors(111)"})
        EXPECT_TRUE(scalar(QStringLiteral("SELECT count(*) = count(DISTINCT materialsortid) FROM ") +
                           QString::fromUtf8(walk))
                        .toBool())
            << walk << ": each category once";

    const QString lastDay = scalar("SELECT (kq_fn_businessdateof(kq_fn_now()) - 1)::text").toString();
    // Version 0 puts the day behind the current settings, so the query below computes it again
    // over the tree with the cycle instead of reading the rows stored earlier.
    ownerExec(QStringLiteral("UPDATE kq_tbl_qmx7_commissionday SET settingsversion = 0 WHERE "
                             "businessdate = $1::date"),
              {lastDay});
    queryDetail(lastDay);
    // Any checkout with a stored row would do for the trace; the lowest id makes the choice the
    // same on every run.
    const QVariant traced = scalar("SELECT min(openbarcheckoutid) FROM kq_tbl_sellmanagercommissiondetail"
                                   " WHERE businessdate = $1::date",
                                   {lastDay});
    const ProcedureCall trace =
        call(QStringLiteral("KQ_HV_QMX7_TraceSellManagerCommission"), {{"@OpenBarCheckoutID", traced}});
    EXPECT_EQ(trace.outcome.errorCode, 0) << trace.outcome.errorMessage.toStdString();
}

} // namespace
} // namespace venuedb
