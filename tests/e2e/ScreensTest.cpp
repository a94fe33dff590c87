// Every window of the module on a counter's touch screen of 1024 by 768 pixels (the suite
// runs on an offscreen screen of that size), opened in the host as a user opens it: the
// reports in the host's window, the settings dialogs, the windows they open, the trace,
// the statement, the print preview, the export's file chooser and a message. Each lies
// whole on the screen and cannot be made smaller by hand than its controls need (its least
// size fits the screen), and each of its buttons is whole and large enough for a finger:
// 30 pixels high, a keypad's keys 40.
#include "RealModuleFixture.h"

#include "platform/grid/TcxGrid.h"
#include "support/WholeInside.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <map>

namespace {

constexpr int fingerHeight = 30;
constexpr int keyHeight = 40;

bool onAKeypad(const QWidget& button)
{
    for (const QObject* parent = button.parent(); parent != nullptr; parent = parent->parent())
        if (parent->inherits("FormulaKeypadPanel") || parent->inherits("TRealNumberForm"))
            return true;
    return false;
}

// The module's own buttons (skinned push buttons, arrows, navigator keys, tokens and keys):
// whole, and a finger's size.
void expectButtonsForAFinger(const QWidget& window)
{
    int buttons = 0;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) ||
            !(button->inherits("TsuiButton") || button->inherits("TsuiArrowButton")))
            continue;
        ++buttons;
        SCOPED_TRACE(button->objectName().toStdString() + " " + button->text().toStdString());
        EXPECT_TRUE(testsupport::wholeInside(*button, window));
        EXPECT_GE(button->height(), onAKeypad(*button) ? keyHeight : fingerHeight);
    }
    EXPECT_GT(buttons, 0);
}

// A window of its own: on the screen, with a least size that fits it. A maximised window
// is placed by the window manager; the geometry it is restored to lies on the screen.
void expectOnTheScreen(const QWidget& window)
{
    const QRect screen = window.screen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1024, 768)) << "the suite runs on a screen of 1024x768";
    const QRect placed = window.isMaximized() ? window.normalGeometry() : window.frameGeometry();
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width()
                                         << "x" << placed.height();
    const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
    EXPECT_LE(least.width(), screen.width());
    EXPECT_LE(least.height(), screen.height());
}

class Screens : public RealModule
{
protected:
    void SetUp() override
    {
        RealModule::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_window = std::make_unique<HostWindow>(m_module, session(2003, QStringLiteral("周会计")));
        m_window->resize(m_window->screen()->availableGeometry().size());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void TearDown() override { m_window.reset(); }

    // Every window that comes up is looked at, then driven by what `inside` holds for its
    // name (its own windows opened), then closed.
    void lookAtEveryWindow(std::map<QString, std::function<void(QDialog&)>> inside)
    {
        m_inside = std::move(inside);
        m_look = std::make_unique<widgets::ScopedModalResponder>([this](QDialog& dialog) {
            const QString name = dialog.objectName().isEmpty()
                                     ? QString::fromLatin1(dialog.metaObject()->className())
                                     : dialog.objectName();
            m_seen << name;
            SCOPED_TRACE(name.toStdString());
            QApplication::processEvents();
            expectOnTheScreen(dialog);
            if (qobject_cast<QFileDialog*>(&dialog) == nullptr)
                expectWindowContents(dialog);
            if (const auto step = m_inside.find(name); step != m_inside.end())
                step->second(dialog);
            dialog.reject();
        });
    }

    // What a dialog of Qt's own or of the module shows inside.
    static void expectWindowContents(const QDialog& dialog)
    {
        if (qobject_cast<const QPrintPreviewDialog*>(&dialog) != nullptr) {
            // Printing and the page setup are at the end of the tool bar, not folded away.
            const auto* bar = dialog.findChild<QToolBar*>();
            ASSERT_NE(bar, nullptr);
            const auto* folded = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_TRUE(folded == nullptr || !folded->isVisible());
            return;
        }
        expectButtonsForAFinger(dialog);
    }

    QAbstractButton* button(const QWidget& window, const char* name) const
    {
        auto* found = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void click(const QWidget& window, const char* name) const
    {
        if (QAbstractButton* found = button(window, name))
            QTest::mouseClick(found, Qt::LeftButton);
    }

    std::unique_ptr<HostWindow> m_window;
    QStringList m_seen;

private:
    std::map<QString, std::function<void(QDialog&)>> m_inside;
    std::unique_ptr<widgets::ScopedModalResponder> m_look;
};

TEST_F(Screens, TheReportsAndTheirWindowsFit)
{
    lookAtEveryWindow({
        {QStringLiteral("UpLoadFalSelectForm"),
         [this](QDialog& uploads) {
             // Nothing selected: the message says so.
             uploads.findChild<TcxGrid*>()->table()->clearSelection();
             click(uploads, "btnReUpload");
         }},
    });
    for (const ReportKind kind : {ReportKind::Summary, ReportKind::Detail}) {
        ASSERT_TRUE(m_window->openReport(kind));
        QWidget& report = *m_window->currentReport();
        SCOPED_TRACE(report.objectName().toStdString());
        QApplication::processEvents();
        const QSize least = report.minimumSizeHint();
        EXPECT_LE(least.width(), m_window->reportPanel()->width());
        EXPECT_LE(least.height(), m_window->reportPanel()->height());
        expectButtonsForAFinger(report);
        click(report, "btn_Print");
        click(report, "btn_Excel");
        if (kind == ReportKind::Summary) {
            click(report, "btnChart");
            expectButtonsForAFinger(report);
            continue;
        }
        report.findChild<QAction*>(QStringLiteral("N_CommissionTrace"))->trigger();
        click(report, "btnUpDefeatSelect");
    }
    EXPECT_EQ(m_seen, (QStringList{QStringLiteral("QPrintPreviewDialog"),
                                   QStringLiteral("dlgExportExcel"),
                                   QStringLiteral("QPrintPreviewDialog"),
                                   QStringLiteral("dlgExportExcel"),
                                   QStringLiteral("CommissionTraceForm"),
                                   QStringLiteral("UpLoadFalSelectForm"),
                                   QStringLiteral("ZorvanMessageDialog")}));
}

TEST_F(Screens, TheSettingsDialogsTheirWindowsAndTheStatementFit)
{
    lookAtEveryWindow({
        {QStringLiteral("OpenBarCommissionSetForm"),
         [this](QDialog& items) { click(items, "btnTrialRun"); }},
        {QStringLiteral("StaffPerformRateSetForm"),
         [](QDialog& rates) {
             // The pencil of the first rate opens the keypad.
             auto* list = rates.findChild<QTableView*>(QStringLiteral("dbgrdhCommisionWine"));
             ASSERT_NE(list, nullptr);
             const int pencil = list->model()->columnCount() - 1;
             const QModelIndex cell = list->model()->index(0, pencil);
             EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(cell)))
                 << "the pencils show whole without scrolling";
             list->scrollTo(cell);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
         }},
    });
    for (const char* name : {"items", "deduction", "rates", "uploads"})
        EXPECT_EQ(m_window->openDialog(QString::fromLatin1(name)), 1) << name;
    EXPECT_EQ(m_window->openStatement(1001, 30, QString()), 1);
    EXPECT_EQ(m_seen, (QStringList{QStringLiteral("OpenBarCommissionSetForm"),
                                   QStringLiteral("FormulaTrialRunForm"),
                                   QStringLiteral("WineDeductSetForm"),
                                   QStringLiteral("StaffPerformRateSetForm"),
                                   QStringLiteral("RealNumberForm"),
                                   QStringLiteral("UpLoadFalSelectForm"),
                                   QStringLiteral("CommissionStatementForm")}));
}

} // namespace
