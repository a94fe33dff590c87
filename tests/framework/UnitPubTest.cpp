// Module name, single values and the rights check against the suite database; the
// relayout of a form and its skin frame.
#include "framework/SqlWaitCursor.h"
#include "framework/UnitPub.h"
#include "FrameworkDatabase.h"
#include "platform/db/Error.h"
#include "platform/widgets/TsuiForm.h"
#include "support/ProgressWatch.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDialog>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(GetModuleBaseName, IsTheFileTheCodeWasLoadedFrom)
{
    // The services are linked into this test program, so the module is its file.
    EXPECT_EQ(GetModuleBaseName(),
              QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

class DatabaseServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::TestDatabase::available())
            GTEST_SKIP() << "no test cluster: run the suite through ./run test";
        database = std::make_unique<FrameworkDatabase>();
        host.record.Connection = &database->connection();
        host.record.StaffID = FrameworkDatabase::staffId;
        database->allowEverything();
    }

    std::unique_ptr<FrameworkDatabase> database;
    TestHost host;
};

TEST_F(DatabaseServices, GetSingleValueReadsTheFirstColumnOfTheFirstRow)
{
    struct Case
    {
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {"SELECT 'a' x, 'b' y UNION ALL SELECT 'c', 'd'", "a"},
        {"SELECT 12.50::numeric", "12.50"},
        {"SELECT NULL::text", ""},
        {"SELECT 1 WHERE false", ""},
        {"   ", ""},
        {"SELECT name EXISTSPRO FROM SYSOBJECTS WHERE name = N'KQ_HV_PointInfo'",
         "kq_hv_pointinfo"},
        {"SELECT name EXISTSPRO FROM SYSOBJECTS WHERE name = N'KQ_HV_Missing'", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSingleValue(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

TEST_F(DatabaseServices, GetSingleValueLetsErrorsPass)
{
    EXPECT_THROW(GetSingleValue(QStringLiteral("SELECT * FROM no_such_table")), db::Error);
}

// A query that takes long under the SQL-wait cursor shows a progress dialog over the
// active window once it has taken half a second; its "取消" has the server stop the query
// at once, and the query fails saying so.
TEST_F(DatabaseServices, ALongQueryShowsItsProgressAndItsCancelStopsIt)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    testsupport::ProgressWatch watch(testsupport::ProgressWatch::Answer::Cancel);
    QElapsedTimer timer;
    timer.start();
    {
        framework::SqlWaitCursor wait;
        try {
            GetSingleValue(QStringLiteral("SELECT pg_sleep(20)"));
            ADD_FAILURE() << "not stopped";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.message(), QStringLiteral("查询已取消"));
        }
        EXPECT_TRUE(wait.cancelled());
    }
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(watch.shown, 1);
    EXPECT_TRUE(watch.waitCursor);
    EXPECT_EQ(watch.parent, &window);
    EXPECT_EQ(watch.title, QStringLiteral("查询"));
    EXPECT_EQ(watch.text, QStringLiteral("正在查询，请稍候…"));
    EXPECT_EQ(watch.maximum, 0) << "a query cannot tell how far it is";
    EXPECT_EQ(watch.cancelText, QStringLiteral("取消"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GetSingleValue(QStringLiteral("SELECT 1")), QStringLiteral("1"));
}

TEST_F(DatabaseServices, CheckFuncRightAllowsOnlyWhatTheServerReturnsZeroFor)
{
    const int staff = FrameworkDatabase::staffId;
    database->denyFunction(QStringLiteral("M.Form.btn_Query"), staff);
    database->denyFunction(QStringLiteral("M.Form.btn_O'Brien"), staff);
    EXPECT_FALSE(CheckFuncRight(QStringLiteral("M.Form.btn_Query"), staff));
    EXPECT_TRUE(CheckFuncRight(QStringLiteral("M.Form.btn_Query"), staff + 1));
    EXPECT_TRUE(CheckFuncRight(QStringLiteral("M.Form.btn_Reset"), staff));
    // A quote in the key stays inside the literal.
    EXPECT_FALSE(CheckFuncRight(QStringLiteral("M.Form.btn_O'Brien"), staff));
    EXPECT_TRUE(CheckFuncRight(QStringLiteral("M.Form.btn_O'Brien') OR (1=1"), staff));
    EXPECT_FALSE(CheckFuncRight(QString(), staff));
}

// A hidden form hears of its resize only when it is shown, so its skin frame keeps the
// old size; the relayout gives the form the size message at once and the frame (title
// bar, border, client area) fits the form's new size before the form is ever shown.
TEST(RelayoutForm, FitsTheSkinFrameOfAHiddenFormToTheFormAtOnce)
{
    QDialog form;
    form.resize(300, 200);
    auto* frame = new TsuiForm(&form);
    frame->setBorderWidth(2);
    form.resize(640, 480);
    ASSERT_EQ(frame->size(), QSize(300, 200)) << "the resize waits for the showing";

    RelayoutForm(&form);

    EXPECT_EQ(frame->geometry(), form.rect());
    EXPECT_EQ(frame->clientArea()->geometry().bottomRight(), QPoint(640 - 3, 480 - 3));
    EXPECT_FALSE(form.isVisible());
    RelayoutForm(nullptr);
}
