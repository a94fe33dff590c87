// Module name, single values and the rights check against the suite database; the
// relayout of a form and its skin frame.
#include "framework/UnitPub.h"
#include "FrameworkDatabase.h"
#include "platform/db/Error.h"
#include "platform/widgets/TsuiForm.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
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
