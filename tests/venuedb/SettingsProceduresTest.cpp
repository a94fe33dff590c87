// Departments, staff, products, the deduction set's entries and the staff rates.

#include "VenueTest.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace venuedb {
namespace {

// Checks the settings lists and the procedures that change them, against the data the shared
// fixture provides. The reading tests send form queries and compare the rows with the underlying
// tables. The writing tests call a procedure through a small lambda, look at its error code and
// message, and then read the tables again to see that a refusal changed nothing. Steps within a
// test build on each other: an entry or rate is added, used in the refused cases, and removed at
// the end.
class SettingsProcedures : public VenueTest
{
protected:
    // The name is joined into the SQL as it stands, so callers pass fixed table names.
    qlonglong count(const QString& table)
    {
        return scalar("SELECT count(*) FROM " + table).toLongLong();
    }
};

TEST_F(SettingsProcedures, DepartmentTreeHasATopNodeForAll)
{
    db::Query query(&connection);
    query.setSql(QStringLiteral("exec KQ_HV_GetDept "));
    query.open();
    // Four rows are the top node 0 and three departments.
    ASSERT_EQ(query.rowCount(), 4);
    query.first();
    EXPECT_EQ(query.fieldValue(u"DeptID").toInt(), 0);
    EXPECT_EQ(query.fieldValue(u"FatherDeptID").toInt(), -1);
    // Just the top node may have -1 as its father. The others must hang below 0 or below another
    // department.
    for (query.next(); !query.eof(); query.next())
        EXPECT_GE(query.fieldValue(u"FatherDeptID").toInt(), 0)
            << query.fieldText(u"DeptName").toStdString();
    // The subtree includes its own root: department 1 counts itself and two below it, while
    // department 3 has none below and gives 1.
    EXPECT_EQ(scalar("SELECT count(*) FROM KQ_FN_GetDeptSubTree(1)").toInt(), 3);
    EXPECT_EQ(scalar("SELECT count(*) FROM KQ_FN_GetDeptSubTree(3)").toInt(), 1);
}

TEST_F(SettingsProcedures, ManagerListsOfTheForms)
{
    // The managers without rate in department 3 and below, as the rate dialog asks.
    const QString withoutRate = QStringLiteral(
        " SELECT a.StaffName, a.StaffID FROM KQ_TBL_StaffAuthGroupRef b  JOIN "
        "KQ_TBL_BussAuthGroupRef c ON "
        "b.BussAuthGroupID=c.BussAuthGroupID  JOIN KQ_TBL_Staff a ON b.StaffID = a.StaffID  WHERE "
        "c.AuthCodeID = 7 "
        "and NOT EXISTS(SELECT 1 FROM KQ_TBL_QMX7_StaffCommissionRate WHERE StaffID = a.StaffID)");
    // The same base query is narrowed by department subtree. Department 3 has two managers still
    // without a rate, department 2 has none, so the filter is seen both to keep and to drop rows.
    EXPECT_EQ(rows(withoutRate + " and a.DeptID IN (SELECT DeptID FROM KQ_FN_GetDeptSubTree(3))")
                  .rows.size(),
              2);
    EXPECT_EQ(rows(withoutRate + " and a.DeptID IN (SELECT DeptID FROM KQ_FN_GetDeptSubTree(2))")
                  .rows.size(),
              0);
    const db::ResultSet active =
        rows(QStringLiteral(" select c.StaffID, c.StaffName from KQ_TBL_StaffAuthGroupRef a  JOIN "
                            "KQ_TBL_BussAuthGroupRef b ON "
                            "a.BussAuthGroupID=b.BussAuthGroupID  JOIN KQ_V_StaffInfo c ON "
                            "a.StaffID = c.StaffID  WHERE b.AuthCodeID = 7 "
                            "AND c.Status = 0 "));
    // The joins give one row per matching group, so a manager in two groups with this right would
    // appear twice and break the count. Managers with and without a rate are both included here.
    EXPECT_EQ(active.rows.size(), 8);
}

TEST_F(SettingsProcedures, CategoryTreeAndProductLists)
{
    db::Query sorts(&connection);
    sorts.setSql(QStringLiteral("EXEC KQ_HV_GetMaterialSort 1, -1, 1, 0, 1 "));
    sorts.open();
    // An assertion and not an expectation, because first and the walk below need rows to read.
    ASSERT_GT(sorts.rowCount(), 20);
    sorts.first();
    EXPECT_EQ(sorts.fieldValue(u"MaterialSortID").toInt(), -1);
    // Starts with the top node's id, so its direct children find their father at once.
    QSet<int> seen = {-1};
    for (sorts.next(); !sorts.eof(); sorts.next()) {
        // Parents come before their children, every node hangs below the top node.
        EXPECT_TRUE(seen.contains(sorts.fieldValue(u"FatherMaterialSortID").toInt()))
            << sorts.fieldText(u"MaterialSortName").toStdString();
        // Added after the check, so a node listed as its own father would fail, as would a child
        // placed before its father.
        seen.insert(sorts.fieldValue(u"MaterialSortID").toInt());
    }

    const QString setId =
        scalar("SELECT CommisionSetID FROM KQ_TBL_WineCommisionSet WHERE CommisionSign = 99")
            .toString();
    // Leaves out products that the set already holds as product entries, WineType 0. A category
    // entry does not remove the products of that category from this list.
    const QString list =
        "select * from KQ_V_Material a where SortType=1 and Status=0 and  not exists(select 1 from "
        "KQ_TBL_WineCommisionSetDetail b where b.MaterialID=a.MaterialID  and b.WineType=0 and "
        "CommisionSetID = " +
        setId + ")";
    const db::ResultSet spirits =
        rows(list + " and MaterialSortID in (select MaterialSortID from "
                    "KQ_FN_GetMaterialSortSubTree(11)) order by SerialNumber");
    // Without rows the loop below would pass without checking anything.
    ASSERT_FALSE(spirits.rows.isEmpty());
    // Integer division drops the last digit: a category such as 112 gives 11 and passes, while 122
    // gives 12 and fails. Category 11 itself would give 1, so the products must sit one level
    // below it.
    for (int row = 0; row < spirits.rows.size(); ++row)
        EXPECT_EQ(fieldOf(spirits, row, "MaterialSortID").toInt() / 10, 11);
    // Imported beers sold by the dozen are product entries of the set: not offered again.
    const db::ResultSet beers = rows(
        list +
        " and MaterialSortID in (select MaterialSortID from KQ_FN_GetMaterialSortSubTree(122))");
    // The products sold by the dozen are recognised here by a MaterialPY ending in YD.
    for (int row = 0; row < beers.rows.size(); ++row)
        EXPECT_FALSE(fieldOf(beers, row, "MaterialPY").toString().endsWith("YD"));
    const qlonglong productEntries =
        scalar("SELECT count(*) FROM kq_tbl_winecommisionsetdetail WHERE winetype = 0")
            .toLongLong();
    const qlonglong outOfSale =
        scalar("SELECT count(*) FROM kq_tbl_material WHERE sorttype = 1 AND status <> 0")
            .toLongLong();
    // With no product entries the sum below could hold even if the list left nothing out.
    EXPECT_GT(productEntries, 0);
    // Products of sort type 1 fall into three groups: offered, already entered, or out of sale.
    // With 100 products, 10 entered and 5 out of sale, the list would have to show 85. The sum
    // relies on no entered product being out of sale, since that one would be counted twice.
    EXPECT_EQ(rows(list + " order by SerialNumber").rows.size() + productEntries + outOfSale,
              scalar("SELECT count(*) FROM kq_tbl_material WHERE sorttype = 1").toLongLong());
}

TEST_F(SettingsProcedures, DeductionSetIsCreatedOnceAndItsEntriesChangeOneByOne)
{
    // The id -1 asks for a new set, and the last argument, 99, is the sign that marks the
    // deduction set, of which there may be one.
    const QString create = QStringLiteral("EXEC KQ_HV_SetWineCommisionGroup -1, '商品扣减项', 0, "
                                          "0, '销售经理业绩', '', '', '10.0.0.1', 8, -1, NULL, "
                                          "NULL, 99");
    EXPECT_NE(fieldOf(rows(create), 0, "ErrorCode").toInt(), 0) << "a second deduction set";
    EXPECT_EQ(count("kq_tbl_winecommisionset"), 1);

    const int setId =
        scalar("SELECT CommisionSetID FROM KQ_TBL_WineCommisionSet WHERE CommisionSign = 99")
            .toInt();
    // Needs a product that is not yet an entry of the set, or the first add below would be
    // refused.
    const int material =
        scalar("SELECT min(materialid) FROM kq_tbl_material WHERE materialsortid = 141").toInt();
    // Here action 0 adds an entry and 1 removes it. WineType 0 means a product, named by its
    // material id, and 1 a category, named by its sort id with -1 as the material.
    auto entry = [&](int setSign, int materialId, int sortId, int wineType) {
        return call(QStringLiteral("KQ_HV_SetWineCommision"), {{"@SetSign", setSign},
                                                               {"@MaterialID", materialId},
                                                               {"@MaterialSortID", sortId},
                                                               {"@CommisionSetID", setId},
                                                               {"@WineType", wineType},
                                                               {"@CommisionType", 0},
                                                               {"@CommisionValue", 0.0},
                                                               {"@OperateStaffID", 2003},
                                                               {"@MachineIp", "10.0.0.1"},
                                                               {"@ApplicationTag", 8},
                                                               {"@CommisionSign", 99}})
            .outcome;
    };
    // Taken before the first add, so the later counts are measured against the set as the fixture
    // left it.
    const qlonglong entries = count("kq_tbl_winecommisionsetdetail");
    EXPECT_EQ(entry(0, material, 141, 0).errorCode, 0);
    EXPECT_EQ(count("kq_tbl_winecommisionsetdetail"), entries + 1);

    // Each case spoils one thing in an otherwise usable call, so the refusal can be traced to it.
    // The first depends on the add just above, and the removal case takes the neighbouring id,
    // which must have no entry.
    const struct
    {
        const char* what;
        int setSign, materialId, sortId, wineType;
    } refused[] = {
        {"the same product again", 0, material, 141, 0},
        {"an unknown product", 0, 999999, 141, 0},
        {"an unknown category", 0, -1, 999, 1},
        {"a product not entered", 1, material + 1, 141, 0},
        {"an unknown kind", 0, material, 141, 5},
        {"an unknown action", 4, material, 141, 0},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const db::ProcedureOutcome outcome = entry(c.setSign, c.materialId, c.sortId, c.wineType);
        EXPECT_NE(outcome.errorCode, 0);
        EXPECT_FALSE(outcome.errorMessage.isEmpty());
        // The count still includes the one accepted entry, so it shows both that nothing was added
        // and that nothing was lost.
        EXPECT_EQ(count("kq_tbl_winecommisionsetdetail"), entries + 1);
    }

    db::Query list(&connection);
    list.setSql(QStringLiteral("exec KQ_HV_GetWineCommisionDetail %1,%2").arg(setId).arg(99));
    list.open();
    ASSERT_EQ(list.rowCount(), entries + 1);
    // Moves the list to the new entry, so the field read next belongs to it and not to the first
    // row.
    ASSERT_TRUE(list.locate(u"MaterialID", material));
    EXPECT_EQ(list.fieldText(u"WineTypeName"), QStringLiteral("商品"));
    // An index below zero means the column is missing from the result.
    for (const char* column : {"MaterialName", "MaterialUnit", "MaterialSortID", "WineType"})
        EXPECT_GE(list.fieldIndex(QString::fromLatin1(column)), 0) << column;

    // Removing the entry brings the set back to its starting count, which also shows that the add
    // made a single row.
    EXPECT_EQ(entry(1, material, 141, 0).errorCode, 0);
    EXPECT_EQ(count("kq_tbl_winecommisionsetdetail"), entries);
}

// Only an active staff member changes the settings: 2005 has left, 9999 is unknown.
TEST_F(SettingsProcedures, SettingsAreChangedOnlyByAnActiveStaffMember)
{
    const int setId =
        scalar("SELECT CommisionSetID FROM KQ_TBL_WineCommisionSet WHERE CommisionSign = 99")
            .toInt();
    const int material =
        scalar("SELECT max(materialid) FROM kq_tbl_material WHERE materialsortid = 141").toInt();
    // One text holding the number of deduction entries and the name and formula of each
    // performance item, so a single comparison covers what the three calls below could change.
    const QString settings =
        QStringLiteral("SELECT (SELECT count(*) FROM kq_tbl_winecommisionsetdetail) || '/' ||"
                       " (SELECT string_agg(udfitemname || formula, ',' ORDER BY udfitemid)"
                       "    FROM kq_tbl_qmx7_openbarcommissionuserdefineitems)");
    const QString before = scalar(settings).toString();
    // The null operator stands for a call that names nobody.
    for (const QVariant& operatorId : {QVariant(2005), QVariant(9999), QVariant()}) {
        SCOPED_TRACE(operatorId.toString().toStdString());
        // The three calls run while this array is being filled, before the loop looks at an
        // outcome. The comparison after the loop therefore covers them together.
        const ProcedureCall calls[] = {
            call(QStringLiteral("KQ_HV_SetWineCommision"), {{"@SetSign", 0},
                                                            {"@MaterialID", material},
                                                            {"@MaterialSortID", 141},
                                                            {"@CommisionSetID", setId},
                                                            {"@WineType", 0},
                                                            {"@OperateStaffID", operatorId},
                                                            {"@CommisionSign", 99}}),
            call(QStringLiteral("KQ_HV_SetWineCommision"), {{"@SetSign", 2},
                                                            {"@CommisionSetID", setId},
                                                            {"@OperateStaffID", operatorId},
                                                            {"@CommisionSign", 99}}),
            call(QStringLiteral("KQ_HV_QMX7_SetOpenBarCommisionGroup"),
                 {{"@UDFItemID", -1},
                  {"@UDFItemName", "新项目"},
                  {"@Formula", "[RoomFee]"},
                  {"@CFormula", "[房费]"},
                  {"@OperatorID", operatorId}}),
        };
        for (const ProcedureCall& refused : calls) {
            EXPECT_NE(refused.outcome.errorCode, 0);
            // The message has to mention active staff, which shows that the operator was the
            // reason and not some other argument.
            EXPECT_TRUE(refused.outcome.errorMessage.contains(QStringLiteral("在职员工")))
                << refused.outcome.errorMessage.toStdString();
        }
        EXPECT_EQ(scalar(settings).toString(), before);
    }
}

TEST_F(SettingsProcedures, StaffRatesAreCheckedAndMakeRowsComputeAgain)
{
    // The actions used here are 0 to add a rate, 1 to change it, 2 to remove it and 3 to clear
    // them all. Adding passes -1 as the rate id, since the row does not exist yet. No operator is
    // passed, unlike in the calls for deduction entries.
    auto rate = [&](int setSign, int staff, int rateId, double value) {
        return call(QStringLiteral("KQ_HV_QMX7_StaffCommissionRateSet"),
                    {{"@SetSign", setSign},
                     {"@StaffID", staff},
                     {"@StaffCommissionRateID", rateId},
                     {"@CommissionRate", value}})
            .outcome;
    };
    // Needed for the refused cases that pair an existing rate id with the wrong manager or an
    // unknown action.
    const int rateOf1001 = scalar("SELECT staffcommissionrateid FROM "
                                  "kq_tbl_qmx7_staffcommissionrate WHERE staffid = 1001")
                               .toInt();
    // Joins staff ids and rates in staff order, so an added, removed or altered rate changes the
    // text.
    const QString rates =
        QStringLiteral("SELECT string_agg(staffid || '=' || commissionrate, ',' ORDER BY staffid) "
                       "FROM kq_tbl_qmx7_staffcommissionrate");
    const QString before = scalar(rates).toString();
    // The cases mark the limits of a rate: from 0 to 100, with at most two decimals, for a known
    // sales manager who has none yet. The value 2.125 is exact in binary, so its third decimal is
    // not a rounding effect.
    const struct
    {
        const char* what;
        int setSign, staff, rateId;
        double value;
    } refused[] = {
        {"a negative rate", 0, 1007, -1, -0.5},
        {"a rate over 100", 0, 1007, -1, 100.5},
        {"three decimals", 0, 1007, -1, 2.125},
        {"not a sales manager", 0, 2001, -1, 3},
        {"an unknown staff member", 0, 9999, -1, 3},
        {"a manager rated already", 0, 1001, -1, 3},
        {"a rate id of another manager", 1, 1002, rateOf1001, 3},
        {"an unknown rate id", 2, 1001, 99999, 0},
        {"an unknown action", 7, 1001, rateOf1001, 3},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const db::ProcedureOutcome outcome = rate(c.setSign, c.staff, c.rateId, c.value);
        EXPECT_NE(outcome.errorCode, 0);
        EXPECT_FALSE(outcome.errorMessage.isEmpty());
        // Compared after each case, so a change is reported under the case that caused it.
        EXPECT_EQ(scalar(rates).toString(), before);
    }

    // A manager without rate earns nothing until given one; the unapproved rows of the
    // manager are computed again at the next query.
    addCheckout(501, "2031-01-10", 1007, "1000", "0", 2);
    // Leaves a single performance item, so that the amounts below follow from the checkout's 1000
    // and the rate alone.
    ownerExec(
        "DELETE FROM kq_tbl_qmx7_openbarcommissionuserdefineitems WHERE udfitemname <> '酒水业绩'");
    queryDetail("2031-01-10");
    // No rate is stored as null and not as zero, which keeps a missing rate apart from a rate of
    // 0.
    EXPECT_TRUE(sameNumber(scalar("SELECT commissionrate FROM kq_tbl_sellmanagercommissiondetail "
                                  "WHERE openbarcheckoutid = 501"),
                           "null"));
    EXPECT_EQ(rate(0, 1007, -1, 2.5).errorCode, 0);
    // The new rate shows up in the detail row after the query has run again, so this call must
    // come before the row is read.
    queryDetail("2031-01-10");
    const db::ResultSet row =
        rows("SELECT commissionrate, commissionmoney, realcommissionmoney "
             "FROM kq_tbl_sellmanagercommissiondetail WHERE openbarcheckoutid = 501");
    EXPECT_TRUE(sameNumber(fieldOf(row, 0, "CommissionRate"), "2.5"));
    // 1000 at 2.5 percent is 1000 * 2.5 / 100 = 25.
    EXPECT_TRUE(sameNumber(fieldOf(row, 0, "CommissionMoney"), "25"));
    // Nobody has corrected the real commission, so it equals the computed one.
    EXPECT_TRUE(sameNumber(fieldOf(row, 0, "RealCommissionMoney"), "25"));

    // The id was given when the rate was added, so it is looked up before the rate can be changed
    // or removed.
    const int rateOf1007 = scalar("SELECT staffcommissionrateid FROM "
                                  "KQ_V_QMX7_StaffCommissionRateInfo WHERE staffid = 1007")
                               .toInt();
    EXPECT_EQ(rate(1, 1007, rateOf1007, 4).errorCode, 0);
    EXPECT_TRUE(sameNumber(
        scalar("SELECT commissionrate FROM kq_tbl_qmx7_staffcommissionrate WHERE staffid = 1007"),
        "4"));
    // The value 0 is a filler, as removal goes by the manager and the rate id.
    EXPECT_EQ(rate(2, 1007, rateOf1007, 0).errorCode, 0);
    // Adding, changing and removing the rate of 1007 leaves the other managers' rates as they
    // were.
    EXPECT_EQ(scalar(rates).toString(), before);
    // Action 3 clears the whole table although the call names 1001, so the count must be zero and
    // not one less. It comes last because the comparison above needs the original rates.
    EXPECT_EQ(rate(3, 1001, -1, 0).errorCode, 0);
    EXPECT_EQ(count("kq_tbl_qmx7_staffcommissionrate"), 0);
}

} // namespace
} // namespace venuedb
