// The host with the real module, loaded by its file name from the host's folder, and
// its summary export called the way the host calls it.
#include "CommissionModule.h"
#include "HostRun.h"
#include "HostWindow.h"
#include "platform/db/Connection.h"
#include "platform/grid/BandedHeader.h"
#include "platform/grid/FooterBar.h"
#include "platform/grid/TcxGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SkinTheme.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class RealModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_TEST_DATABASE();
        ASSERT_TRUE(m_baseDir.isValid());
        ASSERT_TRUE(m_module.load()) << m_module.errorText().toStdString();
        m_connection.open(testsupport::suiteDatabase().connectionString());
    }

    HostSession session(int staffId, const QString& userName)
    {
        // The host names its staff member to the venue database, as commission-host does.
        m_connection.setSessionSetting(QStringLiteral("commission.staff_id"),
                                       QString::number(staffId));
        HostSession session;
        session.connection = &m_connection;
        session.theme = &m_theme;
        session.embeddedTheme = &m_embeddedTheme;
        session.staffId = staffId;
        session.userName = userName;
        session.machineIp = QStringLiteral("10.0.0.7");
        session.appTag = 1;
        session.baseDir = m_baseDir.path() + QLatin1Char('/');
        return session;
    }

    QTemporaryDir m_baseDir;
    CommissionModule m_module;
    db::Connection m_connection;
    widgets::SkinTheme m_theme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::defaultThemePath());
    widgets::SkinTheme m_embeddedTheme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::embeddedThemePath());
    // A dialog the report raises is recorded and closed, so that no test waits on it.
    QStringList m_dialogs;
    widgets::ScopedModalResponder m_responder{[this](QDialog& dialog) {
        m_dialogs << dialog.objectName();
        dialog.reject();
    }};
};

// commission-host offscreen on the suite database as staff member 1001, its files in
// `dir`, with these further options; it must end with status 0.
void runHost(const QTemporaryDir& dir, const QStringList& options)
{
    const HostRun run = runHostOffscreen(
        QStringList{QStringLiteral("--staff"), QStringLiteral("1001")} + options, dir.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.console.toStdString();
}

// Pixels of text colour (dark grey to black) inside a region of a picture.
int darkPixels(const QImage& picture, const QRect& region)
{
    int count = 0;
    const QRect inside = region.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(picture.pixel(x, y)) < 100)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST_F(RealModule, theSummaryReportIsEmbeddedInThePanelAndGoesWithTheWindow)
{
    HostWindow window(m_module, session(1001, QStringLiteral("张伟")));
    window.resize(1100, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ASSERT_TRUE(window.openReport(ReportKind::Summary));
    QPointer<QWidget> report = window.currentReport();
    ASSERT_FALSE(report.isNull());
    EXPECT_EQ(report->objectName(), QStringLiteral("OpenCheckOutCommisionReportForm"));
    EXPECT_EQ(report->parentWidget(), window.reportPanel());
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->size(), window.reportPanel()->size());
    // The business-day lookup wrote the host's record.
    EXPECT_GT(window.context()->BusiDate, 0.0);

    EXPECT_TRUE(m_dialogs.isEmpty()) << m_dialogs.join(u',').toStdString();

    window.close();
    EXPECT_TRUE(report.isNull());
}

// Narrowed by its user, the window stops where the report's filter bar still holds its
// dates, lists and buttons side by side: none is cut by the bar's edge or lies over
// its neighbour.
TEST_F(RealModule, theWindowNarrowsOnlyAsFarAsTheReportsBarsFit)
{
    for (const ReportKind kind : {ReportKind::Summary, ReportKind::Detail}) {
        HostWindow window(m_module, session(1001, QStringLiteral("张伟")));
        window.resize(1100, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(window.openReport(kind));
        window.resize(500, 400);
        QCoreApplication::processEvents();

        const QWidget* bar = window.currentReport()->findChild<QWidget*>(QStringLiteral("pnlTop"));
        ASSERT_NE(bar, nullptr);
        QList<QRect> parts;
        for (const QWidget* part : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (part->isVisible())
                parts.append(part->geometry());
        }
        ASSERT_GT(parts.size(), 4);
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(bar->rect().contains(parts[i])) << "part " << i << " cut by the bar";
            for (int j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].intersects(parts[j])) << "parts " << i << " and " << j;
        }
        window.close();
    }
}

// Two calls with two records: the later form reads the second, whatever the reserved
// argument holds.
TEST_F(RealModule, aSecondCallWithAnotherRecordIsTheRecordFormsReadFromThen)
{
    QWidget panel;
    panel.resize(900, 600);
    panel.show();
    HostContextRecord first, second;
    HostSession one = session(1001, QStringLiteral("张伟"));
    one.parentControl = &panel;
    one.mainWindow = &panel;
    first.fill(one);
    HostSession two = session(1002, QStringLiteral("王芳"));
    two.parentControl = &panel;
    two.mainWindow = &panel;
    two.baseDir = m_baseDir.path() + QStringLiteral("/second/");
    second.fill(two);

    const OpenReportExport open = m_module.entry(ReportKind::Summary);
    std::unique_ptr<QWidget> early(open(first.record(), 0));
    std::unique_ptr<QWidget> late(open(second.record(), 0xFFFFFFFFu));
    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    // Each creation ran the business-day lookup on the record of its own call, and the
    // later form keeps its layouts under the second record's folder.
    EXPECT_GT(first.record()->BusiDate, 0.0);
    EXPECT_EQ(second.record()->BusiDate, first.record()->BusiDate);
    EXPECT_TRUE(QDir(m_baseDir.path() + QStringLiteral("/second/ini")).exists());
    EXPECT_EQ(late->size(), panel.size());
}

TEST_F(RealModule, theHostPressesAButtonAndWritesAScreenshotOfTheReport)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("summary.png"));
    runHost(dir, {QStringLiteral("--report"), QStringLiteral("summary"), QStringLiteral("--click"),
                  QStringLiteral("btn_Query"), QStringLiteral("--screenshot"), file});
    const QImage picture(file);
    ASSERT_EQ(picture.size(), QSize(1280, 800));

    // Where the grid's header and footer lie in that picture: the same report in a
    // window of the same size, queried the same way.
    HostWindow window(m_module, session(1001, QStringLiteral("张伟")));
    window.resize(picture.size());
    window.show();
    ASSERT_TRUE(window.openReport(ReportKind::Summary));
    auto* query = window.currentReport()->findChild<QAbstractButton*>(QStringLiteral("btn_Query"));
    ASSERT_NE(query, nullptr);
    QTest::mouseClick(query, Qt::LeftButton);
    auto* grid = window.currentReport()->findChild<TcxGrid*>();
    ASSERT_NE(grid, nullptr);
    const auto placeIn = [&window](const QWidget* part) {
        return QRect(part->mapTo(&window, QPoint(0, 0)), part->size());
    };
    // Captions of the bands and columns, and the footer's sums, are dark text on a
    // light ground: a blank or cut region has next to none of it.
    EXPECT_GT(darkPixels(picture, placeIn(grid->bandedHeader())), 400)
        << "the header shows its captions";
    EXPECT_GT(darkPixels(picture, placeIn(grid->footerBar())), 100) << "the footer shows its sums";
}

// The reference host's own entry point: a settings dialog by name, shown modally, and
// pictured whole at its designed size or more.
TEST_F(RealModule, theHostOpensASettingsDialogByNameAndPicturesIt)
{
    const struct
    {
        const char* name;
        const char* formName;
        QSize designed;
    } dialogs[] = {
        {"deduction", "WineDeductSetForm", {1378, 649}},
        {"rates", "StaffPerformRateSetForm", {1040, 529}},
    };
    HostWindow window(m_module, session(1001, QStringLiteral("张伟")));
    EXPECT_EQ(window.openDialog(QStringLiteral("nosuch")), 0);
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        m_dialogs.clear();
        EXPECT_EQ(window.openDialog(QString::fromLatin1(dialog.name)), 1);
        EXPECT_EQ(m_dialogs, QStringList{QString::fromLatin1(dialog.formName)});

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("dialog.png"));
        runHost(dir, {QStringLiteral("--open"), QString::fromLatin1(dialog.name),
                      QStringLiteral("--screenshot"), file});
        const QImage picture(file);
        EXPECT_GE(picture.width(), dialog.designed.width());
        EXPECT_GE(picture.height(), dialog.designed.height());
    }
}

// commission-host --open items: the performance item settings through the module's
// dialog table, with the first item's formula on the formula area and the trial run
// ready beside it.
TEST_F(RealModule, theHostOpensThePerformanceItemSettingsByName)
{
    HostWindow window(m_module, session(2003, QStringLiteral("周会计")));
    QStringList tokens;
    bool trialEnabled = false;
    widgets::ScopedModalResponder look([&](QDialog& dialog) {
        m_dialogs << dialog.objectName();
        if (auto* area = dialog.findChild<QWidget*>(QStringLiteral("sgrpbxFormularItemInfo")))
            for (const QAbstractButton* token : area->findChildren<QAbstractButton*>())
                tokens << token->text();
        if (auto* trial = dialog.findChild<QAbstractButton*>(QStringLiteral("btnTrialRun")))
            trialEnabled = trial->isEnabled();
        dialog.reject();
    });
    EXPECT_EQ(window.openDialog(QStringLiteral("items")), 1);
    EXPECT_EQ(m_dialogs, QStringList{QStringLiteral("OpenBarCommissionSetForm")});
    EXPECT_EQ(tokens, (QStringList{QStringLiteral("[酒水金额]"), QStringLiteral(" - "),
                                   QStringLiteral("[商品扣减项]")}));
    EXPECT_TRUE(trialEnabled);
}
