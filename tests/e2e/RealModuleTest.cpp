// The host with the real module, loaded by its file name from the host's folder, and
// its summary export called the way the host calls it.
#include "CommissionModule.h"
#include "HostRun.h"
#include "HostWindow.h"
#include "RealModuleFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Decimal.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/grid/BandedHeader.h"
#include "platform/grid/FooterBar.h"
#include "platform/grid/TcxGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SkinTheme.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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

// commission-host --statement: the manager's statement of the last 60 business days
// written into a PDF file that holds every checkout of his and his totals, its first page
// pictured 1024 pixels wide as a reader sees it, and the statement window pictured at a size
// that fits a 1024x768 screen; a manager the venue does not know is refused, and the host
// says why and stops.
TEST_F(RealModule, theHostWritesAManagersStatementAsAPdfAndPicturesItsWindow)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
    const QString window = dir.filePath(QStringLiteral("statement.png"));
    runHost(dir, {QStringLiteral("--statement"), QStringLiteral("1001"), QStringLiteral("--days"),
                  QStringLiteral("60"), QStringLiteral("--pdf"), pdf, QStringLiteral("--screenshot"),
                  window});

    const db::ResultSet checkouts =
        m_connection
            .run(QStringLiteral("SELECT c.openbarcheckoutvoucher, d.realcommissionmoney "
                                "FROM kq_tbl_openbarcheckout c "
                                "JOIN kq_tbl_sellmanagercommissiondetail d USING (openbarcheckoutid) "
                                "WHERE c.sellmanagerid = 1001 AND c.businessdate BETWEEN "
                                "kq_fn_businessdateof(kq_fn_now()) - 60 AND kq_fn_businessdateof(kq_fn_now()) - 1"))
            .first();
    ASSERT_GT(checkouts.rows.size(), 100);
    db::Decimal total;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const QVector<QVariant>& checkout : checkouts.rows) {
        EXPECT_TRUE(printed.contains(checkout.at(0).toString())) << checkout.at(0).toString().toStdString();
        total += checkout.at(1).value<db::Decimal>();
    }
    EXPECT_TRUE(printed.contains(QStringLiteral("合计 %1笔").arg(checkouts.rows.size())));
    EXPECT_TRUE(printed.contains(grid::NumberFormat(QStringLiteral("###,###0.00")).format(total)))
        << "the real commission's total";
    EXPECT_TRUE(printed.contains(QStringLiteral("销售经理签字")));

    // Page 1 as a picture 1024 pixels wide: the table's header, lines and figures are there.
    QProcess picture;
    picture.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), QStringLiteral("-scale-to-x"), QStringLiteral("1024"),
                   QStringLiteral("-scale-to-y"), QStringLiteral("-1"), QStringLiteral("-singlefile"), pdf,
                   dir.filePath(QStringLiteral("page1"))});
    ASSERT_TRUE(picture.waitForFinished(30000));
    const QImage page(dir.filePath(QStringLiteral("page1.png")));
    ASSERT_EQ(page.width(), 1024);
    EXPECT_GT(page.height(), 1400);
    EXPECT_GT(darkPixels(page, QRect(0, page.height() / 4, page.width(), page.height() / 2)), 20000)
        << "the lines of the table";

    const QImage shown(window);
    ASSERT_FALSE(shown.isNull());
    EXPECT_LE(shown.width(), 1024);
    EXPECT_LE(shown.height(), 768);
    EXPECT_GT(darkPixels(shown, shown.rect()), 5000) << "the window shows the statement";

    const HostRun refused = runHostOffscreen(
        {QStringLiteral("--staff"), QStringLiteral("1001"), QStringLiteral("--statement"),
         QStringLiteral("99"), QStringLiteral("--pdf"), dir.filePath(QStringLiteral("none.pdf"))},
        dir.path());
    ASSERT_TRUE(refused.finished);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.console.contains(QStringLiteral("销售经理99不存在"))) << refused.console.toStdString();
}
