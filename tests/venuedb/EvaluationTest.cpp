// The three evaluations of a checkout's commission agree to the cent: the computation the
// reports show, the trial run of a performance formula (an item's stored formula given as
// the edited one) and the trace of a row. Over the last three of the demo's days and a day
// that reaches the evaluation's corners: a product two levels below a category entry, a
// performance item whose divisor is 0, managers without rate.

#include "VenueTest.h"

#include "platform/db/Decimal.h"

#include <QMap>
#include <QStringList>

namespace venuedb {
namespace {

const QString cornerDay = QStringLiteral("2031-09-01");

QVariant field(const db::DataSet& set, int row, const char* name)
{
    return set.value(row, set.requireField(QString::fromLatin1(name)));
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("null") : value.toString();
}

// "what: got, expected" when the value is not the decimal (or null) expected.
void compare(QStringList& differences, const QString& what, const QVariant& value, const QVariant& expected)
{
    if (!sameNumber(value, textOf(expected)))
        differences << QStringLiteral("%1: %2, expected %3").arg(what, textOf(value), textOf(expected));
}

class Evaluation : public VenueTest
{
protected:
    void SetUp() override
    {
        VenueTest::SetUp();
        if (IsSkipped())
            return;
        const QDate lastDemoDay = scalar("SELECT max(businessdate) FROM kq_tbl_openbarcheckout"
                                         " WHERE businessdate < $1::date",
                                         {cornerDay})
                                      .toDate();
        for (int day = 2; day >= 0; --day)
            days << lastDemoDay.addDays(-day).toString(Qt::ISODate);
        days << cornerDay;
        deductionItem = "[WineCommision_" +
                        scalar("SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99")
                            .toString() +
                        "]";
        if (scalar("SELECT count(*) FROM kq_tbl_openbarcheckout WHERE businessdate = $1::date", {cornerDay})
                .toInt() == 0)
            addCorners();
        queryDetail(days.first(), days.at(2));
        queryDetail(cornerDay);
    }

    // A performance item whose divisor is 0 for every checkout of four guests, the food
    // category deducted (its products lie two levels below it), and one checkout of each
    // manager on the corner day, whose lines reach every kind of entry.
    void addCorners()
    {
        const ProcedureCall item = call(QStringLiteral("KQ_HV_QMX7_SetOpenBarCommisionGroup"),
                                        {{"@UDFItemID", -1},
                                         {"@UDFItemName", "人均房费"},
                                         {"@Formula", "[RoomFee]/([GuestCount]-4)"},
                                         {"@CFormula", "[房费]/([人数]-4)"},
                                         {"@OperatorID", 2003}});
        ASSERT_EQ(item.outcome.errorCode, 0) << item.outcome.errorMessage.toStdString();
        const ProcedureCall entry = call(
            QStringLiteral("KQ_HV_SetWineCommision"),
            {{"@SetSign", 0},
             {"@MaterialID", -1},
             {"@MaterialSortID", 2},
             {"@CommisionSetID",
              scalar("SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99")},
             {"@WineType", 1},
             {"@OperateStaffID", 2003},
             {"@CommisionSign", 99}});
        ASSERT_EQ(entry.outcome.errorCode, 0) << entry.outcome.errorMessage.toStdString();
        const auto productOf = [&](int category) {
            return scalar("SELECT min(materialid) FROM kq_tbl_material WHERE materialsortid = $1", {category})
                .toInt();
        };
        const int nuts = productOf(211);   // 坚果 under 小吃 under the entry 食品
        const int whisky = productOf(111); // 威士忌 under the entry 洋酒
        const int juice = productOf(141);  // 果汁, deducted by no entry
        const int listed = 10119;          // a product entry of the set
        for (int manager = 1001; manager <= 1008; ++manager) {
            const qint64 checkout = 9100 + manager % 100;
            addCheckout(checkout, cornerDay, manager, QString::number(1000 + 137 * (manager % 7)),
                        QString::number(88 * (manager % 5)), manager % 2 == 0 ? 4 : 3 + manager % 5);
            addLine(checkout, nuts, 1 + manager % 3);
            addLine(checkout, manager % 2 == 0 ? whisky : listed, 1 + manager % 2);
            addLine(checkout, juice, 2);
        }
    }

    // The items with their stored formulas, in id order.
    db::ResultSet items()
    {
        return rows(QStringLiteral("SELECT udfitemid, formula FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                   " ORDER BY udfitemid"));
    }

    QStringList days;
    QString deductionItem;
};

// Each checkout of the days: the trace's figures under today's settings, which are those
// the rows were just computed with, are the row's, value by value; the deducted lines add
// up to the deduction.
TEST_F(Evaluation, TheTraceOfEachCheckoutHasTheComputationsFigures)
{
    const db::ResultSet computed = rows(
        QStringLiteral("SELECT d.openbarcheckoutid, round(coalesce(d.winecommisionmoney, 0), 2) AS deduction,"
                       " d.performancemoney, d.commissionrate, d.commissionmoney"
                       " FROM kq_tbl_sellmanagercommissiondetail d"
                       " JOIN kq_tbl_openbarcheckout c USING (openbarcheckoutid)"
                       " WHERE c.businessdate BETWEEN $1::date AND $2::date OR c.businessdate = $3::date"
                       " ORDER BY 1"),
        {days.first(), days.at(2), cornerDay});
    ASSERT_GT(computed.rows.size(), 100);
    QStringList differences;
    bool divisorZero = false;
    bool twoLevelsDown = false;
    bool withoutRate = false;
    for (int row = 0; row < computed.rows.size(); ++row) {
        const QVariant checkout = fieldOf(computed, row, "openbarcheckoutid");
        const QString name = checkout.toString();
        const ProcedureCall traced = call(QStringLiteral("KQ_HV_QMX7_TraceSellManagerCommission"),
                                          {{"@OpenBarCheckoutID", checkout}});
        ASSERT_EQ(traced.outcome.errorCode, 0) << name.toStdString();
        const db::DataSet& top = traced.result(0);
        compare(differences, name + " deduction", field(top, 0, "RecomputedDeduction"),
                fieldOf(computed, row, "deduction"));
        compare(differences, name + " performance", field(top, 0, "RecomputedPerformance"),
                fieldOf(computed, row, "performancemoney"));
        compare(differences, name + " commission", field(top, 0, "RecomputedCommission"),
                fieldOf(computed, row, "commissionmoney"));
        withoutRate = withoutRate || fieldOf(computed, row, "commissionrate").isNull();

        const db::DataSet& lines = traced.result(1);
        db::Decimal deducted;
        for (int line = 0; line < lines.rowCount(); ++line) {
            if (!field(lines, line, "DeductionMoney").isNull())
                deducted += *db::Decimal::parse(field(lines, line, "DeductionMoney").toString());
            twoLevelsDown = twoLevelsDown || field(lines, line, "EntryName").toString() == u"食品";
        }
        compare(differences, name + " deducted lines", deducted.rounded(2).toString(),
                fieldOf(computed, row, "deduction"));

        const db::ResultSet kept = rows(QStringLiteral("SELECT udfitemid, itemvalue FROM"
                                                       " kq_tbl_sellmanagercommissionitemvalue"
                                                       " WHERE openbarcheckoutid = $1 ORDER BY udfitemid"),
                                        {checkout});
        const db::DataSet& performance = traced.result(3);
        EXPECT_EQ(performance.rowCount(), kept.rows.size()) << name.toStdString();
        for (int item = 0; item < performance.rowCount() && item < kept.rows.size(); ++item) {
            compare(differences, name + " item " + textOf(fieldOf(kept, item, "udfitemid")),
                    field(performance, item, "RecomputedValue"), fieldOf(kept, item, "itemvalue"));
            divisorZero = divisorZero || fieldOf(kept, item, "itemvalue").isNull();
        }
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    EXPECT_TRUE(divisorZero && twoLevelsDown && withoutRate) << "the days reach every corner";
}

// Per manager and day, as the trial run shows them: each item's stored and edited values
// (the edited formula the stored one) and the commission the edited one gives are the sums
// of the values the computation kept; the deduction item's values are the rows'
// deductions. On the corner day each manager has one checkout, so there they are one
// checkout's figures.
TEST_F(Evaluation, TheTrialRunOfEachItemSumsTheComputationsValues)
{
    const QString keptSums = QStringLiteral(
        "SELECT c.sellmanagerid, round(sum(%1), 2) AS value,"
        " round(coalesce(sum(%1) * r.commissionrate / 100, 0), 2) AS commission"
        " FROM kq_tbl_openbarcheckout c"
        " JOIN kq_tbl_sellmanagercommissiondetail d USING (openbarcheckoutid)"
        " LEFT JOIN kq_tbl_sellmanagercommissionitemvalue v"
        "   ON v.openbarcheckoutid = c.openbarcheckoutid AND v.udfitemid = $2"
        " LEFT JOIN kq_tbl_qmx7_staffcommissionrate r ON r.staffid = c.sellmanagerid"
        " WHERE c.businessdate = $1::date GROUP BY c.sellmanagerid, r.commissionrate ORDER BY 1");
    const db::ResultSet stored = items();
    const int anyItem = fieldOf(stored, 0, "udfitemid").toInt();
    QStringList differences;
    for (const QString& day : days) {
        struct Trial
        {
            int item;
            QString formula;
            QString kept;
        };
        QList<Trial> trials;
        for (int item = 0; item < stored.rows.size(); ++item)
            trials.append({fieldOf(stored, item, "udfitemid").toInt(), fieldOf(stored, item, "formula").toString(),
                           QStringLiteral("coalesce(v.itemvalue, 0)")});
        trials.append({anyItem, deductionItem, QStringLiteral("coalesce(round(d.winecommisionmoney, 4), 0)")});
        for (const Trial& trial : trials) {
            const QString what = day + " " + trial.formula;
            const ProcedureCall run =
                call(QStringLiteral("KQ_HV_QMX7_TrialRunOpenBarCommisionGroup"),
                     {{"@UDFItemID", trial.item},
                      {"@Formula", trial.formula},
                      {"@BeginDateTime", QDateTime(QDate::fromString(day, Qt::ISODate), QTime(0, 0))},
                      {"@EndDateTime", QDateTime(QDate::fromString(day, Qt::ISODate), QTime(0, 0))}});
            ASSERT_EQ(run.outcome.errorCode, 0) << what.toStdString() << run.outcome.errorMessage.toStdString();
            const db::ResultSet expected = rows(keptSums.arg(trial.kept), {day, trial.item});
            const db::DataSet& shown = run.result(0);
            ASSERT_EQ(shown.rowCount(), expected.rows.size() + 1) << what.toStdString();
            for (int row = 0; row < expected.rows.size(); ++row) {
                const QString manager = what + " " + textOf(field(shown, row, "StaffID"));
                EXPECT_EQ(field(shown, row, "StaffID").toInt(), fieldOf(expected, row, "sellmanagerid").toInt());
                if (trial.formula != deductionItem)
                    compare(differences, manager + " stored", field(shown, row, "StoredValue"),
                            fieldOf(expected, row, "value"));
                compare(differences, manager + " edited", field(shown, row, "EditedValue"),
                        fieldOf(expected, row, "value"));
                compare(differences, manager + " commission", field(shown, row, "EditedCommission"),
                        fieldOf(expected, row, "commission"));
            }
        }
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
}

} // namespace
} // namespace venuedb
