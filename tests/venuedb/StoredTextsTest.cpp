// Every text a procedure of the module stores has a limit, and a text over it is refused
// with a message that names the limit, before anything is stored.

#include "VenueTest.h"

#include "platform/db/Error.h"

#include <QRandomGenerator>

namespace venuedb {
namespace {

// Sends texts that are too long, and one visit without staff, to the procedures that store them,
// and expects an error code and a short message from each. A fingerprint of the tables concerned
// is taken before the first call and compared after the last, so a single row slipping in fails
// the test. One limit is also tried with a direct UPDATE, where the refusal comes as an exception
// instead of an outcome.
class StoredTexts : public VenueTest
{
protected:
    // Joins two row counts and two checksums into one text. The checksums cast whole rows to text,
    // so a change in any column of the items or sets shows, and the ORDER BY keeps them the same
    // from call to call. For the visits and the set details only the number of rows counts.
    // concat_ws leaves out a NULL, so an empty table does not turn the whole text into NULL.
    QString stored()
    {
        return scalar("SELECT concat_ws('/', (SELECT count(*) FROM kq_tbl_pagepoint),"
                      " (SELECT md5(string_agg(i::text, ',' ORDER BY udfitemid))"
                      "    FROM kq_tbl_qmx7_openbarcommissionuserdefineitems i),"
                      " (SELECT md5(string_agg(s::text, ',' ORDER BY commisionsetid))"
                      "    FROM kq_tbl_winecommisionset s),"
                      " (SELECT count(*) FROM kq_tbl_winecommisionsetdetail))")
            .toString();
    }
};

// Text of `length` characters drawn from the whole of Unicode's basic plane but the
// surrogates, as a paste of garbage would give.
QString randomText(int length)
{
    // The fixed seed gives the same text on every run, so a failure can be repeated.
    QRandomGenerator random(28);
    QString text;
    while (text.size() < length) {
        // The upper bound is exclusive, so units run from 0x21 to 0xD7FE. That leaves out the zero
        // character, which PostgreSQL text cannot hold, and stays below the surrogates at 0xD800.
        // Each unit is therefore one character, and size() is the length in characters.
        const char16_t unit = char16_t(random.bounded(0x21, 0xD7FF));
        text.append(QChar(unit));
    }
    return text;
}

TEST_F(StoredTexts, ATextOverItsLimitIsRefusedNamingTheLimit)
{
    // The set with sign 99 serves twice: as the target of the entry in the last case and as the
    // row the UPDATE at the end tries to change.
    const int setId =
        scalar("SELECT CommisionSetID FROM KQ_TBL_WineCommisionSet WHERE CommisionSign = 99")
            .toInt();
    const int product =
        scalar("SELECT max(materialid) FROM kq_tbl_material WHERE materialsortid = 141").toInt();
    // 10,485,760 characters, to show that a huge text gets the same short refusal as one that is a
    // single character too long.
    const QString address(10 * 1024 * 1024, u'9');
    // Must be read before the table of cases below, because building that table already makes the
    // calls.
    const QString before = stored();
    // Takes variants so that a null staff id can be sent as well as a number.
    auto visit = [&](const QVariant& machine, const QVariant& page, const QVariant& staff) {
        return call(QStringLiteral("KQ_HV_PointInfo"), {{"@PointType", 1},
                                                        {"@AppTag", 8},
                                                        {"@MachineIp", machine},
                                                        {"@PageName", page},
                                                        {"@MessageType", 1},
                                                        {"@StaffID", staff}});
    };
    // The formula stays short and the same, so a refusal can only come from one of the three texts
    // passed in.
    auto item = [&](const QString& name, const QString& display, const QString& machine) {
        return call(QStringLiteral("KQ_HV_QMX7_SetOpenBarCommisionGroup"),
                    {{"@UDFItemID", -1},
                     {"@UDFItemName", name},
                     {"@Formula", "[RoomFee]"},
                     {"@CFormula", display},
                     {"@OperatorID", staffId},
                     {"@MachineIP", machine},
                     {"@AppTag", 8}});
    };
    auto set = [&](const QString& name, const QString& remark) {
        return call(QStringLiteral("KQ_HV_SetWineCommisionGroup"),
                    {{"@CommisionSetID", -1},
                     {"@CommisionSetName", name},
                     {"@CommisionType", 0},
                     {"@CommisionValue", 0},
                     {"@CommisionSetRemark", remark},
                     {"@Formula", ""},
                     {"@CFormula", ""},
                     {"@MachineIP", "10.0.0.1"},
                     {"@AppTag", 8},
                     {"@CommisionSign", 1}});
    };
    // Each case holds the finished result of its call: all of them run, in order, while the array
    // is filled. Most texts are one character over, such as 101 for a limit of 100 or 16,001 for
    // 16,000. The error codes belong to the procedure called, so the same limit of 64 gives 3 in
    // one and 8 in another. Where staff is missing there is no length to name, and limit holds the
    // word expected in the message.
    const struct
    {
        const char* what;
        ProcedureCall refused;
        int errorCode;
        const char* limit;
    } cases[] = {
        {"a page visit from a 10 MB machine address", visit(address, "提成明细", staffId), 3, "64"},
        {"a page visit without staff", visit("10.0.0.7", "提成明细", QVariant()), 4, "员工"},
        {"a page name of 101 characters", visit("10.0.0.7", QString(101, u'页'), staffId), 3, "100"},
        {"an item name of 3,000 characters", item(QString(3000, u'项'), "[房费]", "10.0.0.1"), 1,
         "50"},
        {"an item name of random text", item(randomText(5000), "[房费]", "10.0.0.1"), 1, "50"},
        {"an item's display formula over four times the formula's limit",
         item("长显示", QString(16001, u'房'), "10.0.0.1"), 2, "16000"},
        {"an item from a machine address of 65 characters",
         item("长地址", "[房费]", QString(65, u'1')), 3, "64"},
        {"a set name of 51 characters", set(QString(51, u'扣'), ""), 1, "50"},
        {"a set remark of 201 characters", set("长备注", QString(201, u'备')), 1, "200"},
        {"an entry from a machine address of 65 characters",
         call(QStringLiteral("KQ_HV_SetWineCommision"), {{"@SetSign", 0},
                                                         {"@MaterialID", product},
                                                         {"@MaterialSortID", 141},
                                                         {"@CommisionSetID", setId},
                                                         {"@WineType", 0},
                                                         {"@OperateStaffID", staffId},
                                                         {"@MachineIp", QString(65, u'1')},
                                                         {"@CommisionSign", 99}}),
         8, "64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.refused.outcome.errorCode, c.errorCode);
        EXPECT_TRUE(c.refused.outcome.errorMessage.contains(QString::fromUtf8(c.limit)))
            << c.refused.outcome.errorMessage.left(200).toStdString();
        // The message must name the limit without repeating the refused text, or the 10 MB address
        // would come back to the client. The output on failure is cut to 200 characters for the
        // same reason.
        EXPECT_LT(c.refused.outcome.errorMessage.size(), 200);
    }
    // One comparison covers all the calls above, as none of them may have stored anything.
    EXPECT_EQ(stored(), before);

    // The deduction dialog's own UPDATE of its display formula.
    try {
        // A plain statement has no outcome to read, so the refusal must arrive as db::Error. The
        // line after it is reached only if the text was accepted.
        exec(QStringLiteral("UPDATE KQ_TBL_WineCommisionSet SET CFormula = $1 WHERE CommisionSetID = $2"),
             {QString(16001, u'金'), setId});
        ADD_FAILURE() << "a display formula over its limit was stored";
    } catch (const db::Error& refused) {
        EXPECT_TRUE(refused.message().contains(u"16000")) << refused.message().toStdString();
    }
    EXPECT_EQ(stored(), before);
}

} // namespace
} // namespace venuedb
