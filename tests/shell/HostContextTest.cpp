// The context record as the host lays it out in memory, read through the module's
// declaration, and the host's texts and date-times.
#include "HostStringPool.h"
#include "RawHostRecord.h"
#include "shell/UnitSysParameter.h"

#include <QTimeZone>
#include <array>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// The numbers serve only as recognisable bit patterns: the pointers are stored and compared, never
// dereferenced, so no object has to exist at these addresses.
template <typename T> T* fakeObject(std::uintptr_t address)
{
    return reinterpret_cast<T*>(address);
}

} // namespace

TEST(HostContext, everyFieldReadsBackFromTheHostBytes)
{
    HostStringPool texts;
    RawHostRecord raw;
    // put() copies sizeof(T) bytes, so the type of each argument fixes how many bytes land in the
    // record. That is why integers are spelled std::int32_t and the handle std::uintptr_t.
    raw.put(connectionAt, fakeObject<db::Connection>(0x1010));
    raw.put(themeAt, fakeObject<widgets::SkinTheme>(0x2020));
    raw.put(machineIpAt, texts.add(QStringLiteral("192.168.1.23")));
    raw.put(appHandleAt, std::uintptr_t(0x3030));
    raw.put(parentControlAt, fakeObject<QWidget>(0x4040));
    raw.put(staffIdAt, std::int32_t(-7));
    raw.put(userNameAt, texts.add(QStringLiteral("张经理")));
    raw.put(appTagAt, std::int32_t(33));
    raw.put(busiBeginAt, 45413.25);
    // Day 45414 is 2 May 2024, and 359 of the day's 1440 minutes make it 05:59.
    raw.put(busiEndAt, 45414.0 + 359.0 / 1440.0);
    raw.put(busiDateAt, 45413.0);
    raw.put(funcListFlagAt, std::int32_t(1));
    raw.put(embeddedThemeAt, fakeObject<widgets::SkinTheme>(0x5050));
    raw.put(baseDirAt, texts.add(QStringLiteral("/home/bar/收银/")));
    raw.put(historyFlagAt, std::int32_t(1));
    // The cast gives the null its pointer type, so a full pointer of zeros replaces the 0xA5 fill;
    // without this line the field would read as a garbage address.
    raw.put(historyConnStrAt, HostString(nullptr));
    raw.put(historyStateAt, std::int32_t(1));

    // The context points straight into raw's bytes and its texts into the pool, so both must
    // outlive the checks below.
    const PHostContext context = raw.context();
    // The size catches padding that the compiler might add. With wide pointers AppHandle sits at
    // 92, which is no multiple of 8, so natural alignment would shift the fields.
    EXPECT_EQ(sizeof(THostContext), recordSize);
    EXPECT_EQ(context->Connection, fakeObject<db::Connection>(0x1010));
    EXPECT_EQ(context->Theme, fakeObject<widgets::SkinTheme>(0x2020));
    EXPECT_EQ(HostText(context->MachineIp), QStringLiteral("192.168.1.23"));
    EXPECT_EQ(context->AppHandle, std::uintptr_t(0x3030));
    EXPECT_EQ(context->ParentControl, fakeObject<QWidget>(0x4040));
    EXPECT_EQ(context->StaffID, -7);
    EXPECT_EQ(HostText(context->UserName), QStringLiteral("张经理"));
    EXPECT_EQ(context->AppTag, 33);
    EXPECT_EQ(context->BusiBeginTime, 45413.25);
    EXPECT_EQ(context->BusiEndTime, 45414.0 + 359.0 / 1440.0);
    EXPECT_EQ(context->BusiDate, 45413.0);
    EXPECT_EQ(context->FuncListFlag, 1);
    EXPECT_EQ(context->EmbeddedTheme, fakeObject<widgets::SkinTheme>(0x5050));
    EXPECT_EQ(HostText(context->BaseDir), QStringLiteral("/home/bar/收银/"));
    EXPECT_EQ(context->HistoryFlag, 1);
    EXPECT_EQ(HostText(context->HistoryConnStr), QString());
    EXPECT_EQ(context->HistoryState, 1);
}

// The reader follows the host's string form on its own: the length in front of the
// first code unit decides, not the terminating zero.
TEST(HostContext, hostTextReadsTheLengthInFrontOfTheText)
{
    struct Case
    {
        const char* what;
        // The 32-bit length is written low unit first: {3, 0} is 3, and {0xFFFF, 0xFFFF} is -1.
        std::vector<char16_t> units; // length prefix (two units), text, zero
        QString expected;
    };
    const std::vector<Case> cases = {
        {"plain", {3, 0, u'a', u'b', u'c', 0}, QStringLiteral("abc")},
        {"zero inside", {3, 0, u'a', 0, u'c', 0}, QStringView(u"a\0c", 3).toString()},
        {"surrogate pair counts two", {2, 0, 0xD840, 0xDC00, 0}, QString::fromUtf16(u"\U00020000")},
        {"length zero", {0, 0, 0}, QString()},
        {"negative length", {0xFFFF, 0xFFFF, u'x', 0}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Skipping the two prefix units gives a pointer to the first code unit, the form in which
        // the host hands over a text.
        EXPECT_EQ(HostText(c.units.data() + 2), c.expected);
    }
    EXPECT_EQ(HostText(nullptr), QString());
}

TEST(HostContext, hostWriterMakesEmptyTextsZeroAndKeepsOthersInPlace)
{
    HostStringPool texts;
    EXPECT_EQ(texts.add(QString()), nullptr);
    const HostString first = texts.add(QStringLiteral("开台"));
    // Enough further texts to make a growing store reallocate; the pointer taken before must still
    // reach its own text afterwards.
    for (int i = 0; i < 100; ++i)
        texts.add(QString::number(i));
    // The text has two code units, so index 2 is the terminating zero that follows them.
    EXPECT_EQ(first[2], u'\0');
    EXPECT_EQ(HostText(first), QStringLiteral("开台"));
}

namespace {

// Runs a test body in a time zone whose offsets differ from today's at the host
// epoch and change with daylight saving.
class LocalTimeZone
{
public:
    // The old value is saved in the initialiser, before the body overwrites it; tzset() then makes
    // the C library take up the new zone.
    explicit LocalTimeZone(const char* zone) : m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalTimeZone()
    {
        // An empty saved value stands for a variable that was not set, so it is removed again.
        if (m_saved.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
    }

private:
    QByteArray m_saved;
};

} // namespace

TEST(HostContext, dateTimesAreWallClockDaysSinceTheEpochInAnyTimeZone)
{
    struct Case
    {
        QDateTime local;
        double host;
    };
    for (const char* zone : {"UTC", "Asia/Shanghai", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        // The zone must be in force before the cases are built, because their QDateTime values are
        // in local time. It is put back at the end of each round.
        LocalTimeZone timeZone(zone);
        // The May and January dates fall on either side of Berlin's clock change. Before the epoch
        // the fraction still counts forward from midnight: -1.25 is day -1, 29 December 1899, plus
        // a quarter day, so 06:00 and not 18:00 of the day before.
        const std::vector<Case> cases = {
            {QDateTime(QDate(2024, 5, 1), QTime(6, 0)), 45413.25},
            {QDateTime(QDate(2024, 5, 2), QTime(5, 59)), 45414.0 + 359.0 / 1440.0},
            {QDateTime(QDate(2024, 1, 15), QTime(0, 0)), 45306.0},
            {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
            {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.local.toString(Qt::ISODate).toStdString());
            EXPECT_DOUBLE_EQ(ToHostDateTime(c.local), c.host);
            EXPECT_EQ(FromHostDateTime(c.host), c.local);
        }
    }
}

TEST(HostContext, aTimeJustBeforeMidnightRoundsToTheNextDay)
{
    // 1e-10 of a day is about 8.6 microseconds, less than the millisecond QDateTime resolves.
    // Cutting off instead of rounding would give 30 April, 23:59:59.999.
    EXPECT_EQ(FromHostDateTime(45413.0 - 1e-10), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
}
