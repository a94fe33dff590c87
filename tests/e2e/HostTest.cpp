// The reference host with a module loaded by file name: the report it embeds, the
// panel's size it follows, and the reports it destroys.
#include "CommissionModule.h"
#include "HostWindow.h"
#include "platform/db/Connection.h"
#include "platform/widgets/SkinTheme.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The path starts from the folder of the test executable, not the working directory, so the tests
// can be started from anywhere.
QString fixtureModulePath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("e2e_fixture_module.so"));
}

// Members are destroyed in reverse order of declaration. The window comes last so that it goes
// first, while the module, connection and themes it was given still exist; keep it below them.
class Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_TEST_DATABASE();
        ASSERT_TRUE(m_baseDir.isValid());
        // A fatal failure here keeps the test body from running, so no test meets a null m_window.
        ASSERT_TRUE(m_module.load()) << m_module.errorText().toStdString();
        m_connection.open(testsupport::suiteDatabase().connectionString());
        HostSession session;
        // The session carries addresses of fixture members, not copies of them.
        session.connection = &m_connection;
        session.theme = &m_theme;
        session.embeddedTheme = &m_embeddedTheme;
        session.staffId = 1001;
        session.userName = QStringLiteral("张伟");
        session.machineIp = QStringLiteral("10.0.0.7");
        session.appTag = 1;
        // QTemporaryDir::path() ends without a separator, so one is added here.
        session.baseDir = m_baseDir.path() + QLatin1Char('/');
        m_window = std::make_unique<HostWindow>(m_module, session);
        m_window->resize(1000, 700);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    QTemporaryDir m_baseDir;
    CommissionModule m_module{fixtureModulePath()};
    db::Connection m_connection;
    widgets::SkinTheme m_theme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::defaultThemePath());
    widgets::SkinTheme m_embeddedTheme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::embeddedThemePath());
    std::unique_ptr<HostWindow> m_window;
};

} // namespace

TEST_F(Host, theReportIsAVisibleChildOfThePanelAtItsSize)
{
    ASSERT_TRUE(m_window->openReport(ReportKind::Summary));
    QWidget* report = m_window->currentReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->objectName(), QStringLiteral("FixtureSummaryForm"));
    EXPECT_EQ(report->parentWidget(), m_window->reportPanel());
    // A widget can have a parent and still be a window of its own if its window flags say so, so
    // the parent check alone does not prove embedding.
    EXPECT_FALSE(report->isWindow());
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->size(), m_window->reportPanel()->size());
    EXPECT_EQ(m_window->context()->ParentControl, m_window->reportPanel());
}

// Key preview is off: Escape in one of its controls does not close the report.
TEST_F(Host, escapeInAControlOfTheReportLeavesItOpen)
{
    ASSERT_TRUE(m_window->openReport(ReportKind::Detail));
    // QPointer turns null when the widget is deleted, so the check after the key press can tell a
    // destroyed report from one still open without touching freed memory.
    QPointer<QWidget> report = m_window->currentReport();
    auto* edit = report->findChild<QLineEdit*>(QStringLiteral("edtFilter"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_FALSE(report.isNull());
    EXPECT_TRUE(report->isVisible());
}

TEST_F(Host, theReportFollowsThePanelsSize)
{
    ASSERT_TRUE(m_window->openReport(ReportKind::Summary));
    // From the 1000x700 of SetUp, the first size grows both sides and the second shrinks both. The
    // report is compared with the panel's actual size, not with the size asked for.
    for (const QSize size : {QSize(1200, 820), QSize(700, 500)}) {
        m_window->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_window->currentReport()->size(), m_window->reportPanel()->size());
    }
}

TEST_F(Host, anotherReportOrClosingTheWindowDestroysTheReport)
{
    ASSERT_TRUE(m_window->openReport(ReportKind::Summary));
    QPointer<QWidget> summary = m_window->currentReport();
    ASSERT_TRUE(m_window->openReport(ReportKind::Detail));
    // No events are processed in between, so the old report must already be gone when openReport
    // returns.
    EXPECT_TRUE(summary.isNull());
    QPointer<QWidget> detail = m_window->currentReport();
    EXPECT_EQ(detail->objectName(), QStringLiteral("FixtureDetailForm"));

    m_window->close();
    // The window object still exists here, so it is close() and not the window's destructor that
    // must have destroyed the report.
    EXPECT_TRUE(detail.isNull());
}

TEST(HostModule, aModuleWithoutTheExportsIsRefused)
{
    CommissionModule module(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libplatform_db.so")));
    EXPECT_FALSE(module.load());
    // Both names are expected in one error text, so load() may not stop at the first missing
    // export.
    EXPECT_TRUE(module.errorText().contains(QLatin1String("Fun_OpenBarPerfCommission")));
    EXPECT_TRUE(module.errorText().contains(QLatin1String("Fun_OpenBarCommissionPerfDetail")));
    EXPECT_EQ(module.entry(ReportKind::Summary), nullptr);
}
