// The base forms on real widgets against the venue database: ini folder and grid
// layouts, rights, page visits, keys and themes.
#include "FormFixture.h"
#include "TestForms.h"
#include "framework/ModuleDialog.h"
#include "framework/SilentAbort.h"
#include "platform/db/Error.h"
#include "platform/grid/BandedColumn.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/ViewLayoutStore.h"

#include "platform/widgets/TsuiGroupBox.h"
#include "platform/widgets/TsuiMemo.h"
#include "platform/widgets/TsuiNumberEdit.h"
#include "platform/widgets/TsuiPageControl.h"
#include "platform/widgets/TsuiPanel.h"
#include "platform/widgets/TsuiPopupMenu.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <functional>

using BaseForms = FormFixture;

TEST_F(BaseForms, LayoutsOfTagZeroGridsGoToOneModuleSectionEach)
{
    // The folder must not exist yet, or the check after the form's creation would prove nothing.
    ASSERT_FALSE(QFileInfo::exists(path("ini")));
    {
        DialogResponder responder;
        TestForm form;
        EXPECT_TRUE(QFileInfo(path("ini")).isDir()) << "creation makes the ini folder";
        EXPECT_EQ(ModuleIniFileName, moduleIni());
        form.show();
        EXPECT_EQ(form.dbgrdhItems->columnWidthOf(0), 120) << "first start restores nothing";
        // Both grids are changed, but only the layout of dbgrdhItems may reach the file. The end
        // of this block destroys the form, which is when the layouts are written, so the file is
        // read after it.
        form.dbgrdhItems->setColumnWidthOf(0, 200);
        form.dbgrdhFixed->setColumnWidthOf(0, 150);
        EXPECT_TRUE(responder.shown().empty());
    }
    QSettings ini(moduleIni(), QSettings::IniFormat);
    EXPECT_EQ(ini.childGroups(), QStringList{"TestForm.dbgrdhItems"});

    struct Case
    {
        const char* grid;
        int expectedWidth;
    };
    TestForm again;
    // Showing the form restores the stored layouts: the items grid comes up with 200 instead of
    // its design width of 120, the fixed one with 90 and not the 150 set before.
    again.show();
    EXPECT_EQ(again.dbgrdhItems->columnWidthOf(0), 200) << "the user's layout comes back";
    EXPECT_EQ(again.dbgrdhFixed->columnWidthOf(0), 90) << "a grid with Tag 1 keeps its design";
    EXPECT_EQ(again.FcxGridIniName, path("ini/" + GetModuleBaseName() + "_TestForm_cx.ini"));
    EXPECT_EQ(again.FPrinterPageInitName, path("ini/" + GetModuleBaseName() + "_TestForm_"));
    EXPECT_FALSE(again.nvgItems->showHints());
}

TEST_F(BaseForms, RightsOfAllButtonsInOneRoundTripOnlyWithdrawn)
{
    // A right is keyed by module, form and control, and a navigator's button adds its own name, as
    // in "nvgItems.Delete".
    const QString prefix = GetModuleBaseName() + ".TestForm.";
    database->denyFunction(prefix + "btn_Query", FrameworkDatabase::staffId);
    database->denyFunction(prefix + "nvgItems.Delete", FrameworkDatabase::staffId);
    // The counter is reset after the denials, which use the database too, so the 1 below is the
    // cost of creating the form with all its rights.
    database->connection().resetRoundTrips();
    TestForm form;
    EXPECT_EQ(database->connection().roundTrips(), 1);
    EXPECT_FALSE(form.btn_Query->isEnabled());
    EXPECT_TRUE(form.btn_Reset->isEnabled());
    EXPECT_TRUE(form.btnAdd->isEnabled());
    EXPECT_FALSE(form.nvgItems->check(TZorvanNavigateBtn::Delete));
    EXPECT_TRUE(form.nvgItems->check(TZorvanNavigateBtn::Insert));
    EXPECT_TRUE(form.nvgItems->check(TZorvanNavigateBtn::SwitchBrowse));
    // The same keys one by one give the same answers.
    EXPECT_FALSE(CheckFuncRight(prefix + "btn_Query", FrameworkDatabase::staffId));
    EXPECT_TRUE(CheckFuncRight(prefix + "btn_Reset", FrameworkDatabase::staffId));

    // A button the design disabled stays disabled: rights are never granted.
    database->allowEverything();
    TestForm other;
    other.btn_Reset->setEnabled(false);
    // Rights were already applied when the form was created. This second pass runs with everything
    // allowed and must still leave the button disabled that was switched off in between.
    ApplyFuncRights(&other, GetModuleBaseName());
    EXPECT_FALSE(other.btn_Reset->isEnabled());
    EXPECT_TRUE(other.btn_Query->isEnabled());
}

// Each kind of button a form carries loses its function when its right is withdrawn,
// and stays disabled when the form enables it again later.
TEST_F(BaseForms, AWithdrawnRightDisablesEveryKindOfButton)
{
    // `enabled` reads the state of one button and `enableAgain` does what a form's own code might
    // do later. For the navigator that means enabling the whole control, while only its Save
    // button has lost its right.
    struct Case
    {
        const char* key;
        std::function<bool(TestForm&)> enabled;
        std::function<void(TestForm&)> enableAgain;
    };
    const Case cases[] = {
        {"btn_Query", [](TestForm& f) { return f.btn_Query->isEnabled(); },
         [](TestForm& f) { f.btn_Query->setEnabled(true); }},
        {"btnAdd", [](TestForm& f) { return f.btnAdd->isEnabled(); },
         [](TestForm& f) { f.btnAdd->setEnabled(true); }},
        {"nvgItems.Save", [](TestForm& f) { return f.nvgItems->check(TZorvanNavigateBtn::Save); },
         [](TestForm& f) { f.nvgItems->setEnabled(true); }},
    };
    const QString prefix = GetModuleBaseName() + ".TestForm.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Clears the denial of the previous case; otherwise the withdrawn rights would add up and
        // the check of the other buttons would fail from the second case on.
        database->allowEverything();
        database->denyFunction(prefix + c.key, FrameworkDatabase::staffId);
        // Created after the denial, because the form reads its rights during construction.
        TestForm form;
        EXPECT_FALSE(c.enabled(form));
        c.enableAgain(form);
        EXPECT_FALSE(c.enabled(form)) << "enabling the form's button again keeps the right";
        // The other buttons must be unaffected, so that a withdrawn right can't pass by disabling
        // everything.
        for (const Case& other : cases) {
            if (&other != &c) {
                EXPECT_TRUE(other.enabled(form)) << other.key << " keeps its right";
            }
        }
    }
}

namespace {

struct PagePoint
{
    int count = 0;
    QString pageName;
    QString machineIp;
    int staffId = 0;
    bool closed = false;
};

// Reads one visit back by its id. The fields are filled only when exactly one row is found, so an
// unknown id gives count 0 and `closed` false.
PagePoint pagePoint(FrameworkDatabase& database, int pointId)
{
    const QVector<db::ResultSet> rows = database.connection().run(
        QStringLiteral("SELECT pagename, machineip, staffid, closedat IS NOT NULL "
                       "FROM kq_tbl_pagepoint WHERE pointid = $1"),
        {pointId});
    PagePoint point;
    point.count = int(rows.first().rows.size());
    if (point.count == 1) {
        const QVector<QVariant>& row = rows.first().rows.first();
        point.pageName = row.at(0).toString();
        point.machineIp = row.at(1).toString();
        point.staffId = row.at(2).toInt();
        point.closed = row.at(3).toBool();
    }
    return point;
}

} // namespace

TEST_F(BaseForms, ShowingOpensAVisitAndDestroyingClosesIt)
{
    int pointId = 0;
    {
        TestForm form;
        form.show();
        // Copied out because the row is read again after the form, and FPointID with it, is gone.
        pointId = form.FPointID;
        ASSERT_GT(pointId, 0);
        const PagePoint open = pagePoint(*database, pointId);
        EXPECT_EQ(open.pageName, QStringLiteral("测试窗体"));
        EXPECT_EQ(open.machineIp, QStringLiteral("192.168.1.20"));
        EXPECT_EQ(open.staffId, FrameworkDatabase::staffId);
        EXPECT_FALSE(open.closed);
    }
    EXPECT_TRUE(pagePoint(*database, pointId).closed);
}

// The visit procedure in a database of the case's own: missing, or failing with its texts.
TEST_F(BaseForms, VisitProcedureMissingOrFailing)
{
    // The procedure is dropped in a separate database, so the one shared with the fixture keeps
    // it. The forms below use that database because useConnection switches to its connection.
    testsupport::TestDatabase missing;
    FrameworkDatabase withoutProcedure(missing);
    withoutProcedure.exec(QStringLiteral("DROP PROCEDURE kq_hv_pointinfo"));
    useConnection(withoutProcedure.connection());
    {
        DialogResponder responder;
        {
            // The form lives in a block of its own so that its destruction is covered as well:
            // neither opening nor closing the visit may show a message.
            TestForm form;
            form.show();
            EXPECT_TRUE(form.ownShowRan);
        }
        EXPECT_TRUE(responder.shown().empty()) << "a TBaseForm asks first and stays quiet";
    }
    {
        DialogResponder responder;
        // The dialog form does report the missing procedure, with a general message and the
        // particulars in `detail`.
        TestDialogForm dialog;
        dialog.show();
        ASSERT_FALSE(responder.shown().empty());
        EXPECT_TRUE(responder.shown()[0].message.startsWith(
            QStringLiteral("数据库中缺少本模块需要的对象")));
        EXPECT_FALSE(responder.shown()[0].detail.isEmpty());
    }

    testsupport::TestDatabase failing;
    FrameworkDatabase withFailure(failing);
    // This version runs but refuses with error code 3. errormessage must arrive as the message
    // shown and exceptmessage as its detail.
    withFailure.exec(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE kq_hv_pointinfo(INOUT pointid int DEFAULT NULL, "
        "pointtype int DEFAULT NULL, apptag int DEFAULT NULL, machineip text DEFAULT NULL, "
        "pagename text DEFAULT NULL, messagetype int DEFAULT NULL, staffid int DEFAULT NULL, "
        "INOUT errorcode int DEFAULT NULL, INOUT errormessage text DEFAULT NULL, "
        "INOUT exceptmessage text DEFAULT NULL) LANGUAGE plpgsql AS $$ BEGIN "
        "errorcode := 3; errormessage := '页面记录失败'; exceptmessage := '工作站未登记'; END $$"));
    useConnection(withFailure.connection());
    DialogResponder responder;
    TestForm form;
    // show() doesn't throw here: the refusal is reported and ends the showing before the
    // descendant's part runs. ShowModal, by contrast, passes the refusal on to its caller.
    form.show();
    EXPECT_FALSE(form.ownShowRan) << "the abort leaves the descendant's showing";
    EXPECT_THROW(form.ShowModal(), db::Refusal) << "and passes to whoever showed it modally";
    // At least one and not exactly one, since the form is shown twice and only the first report is
    // examined.
    ASSERT_GE(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].message, QStringLiteral("页面记录失败"));
    EXPECT_EQ(responder.shown()[0].detail, QStringLiteral("工作站未登记"));
    EXPECT_FALSE(form.isVisible() && form.isModal());
}

TEST_F(BaseForms, EscapeClosesADialogButNotAnEmbeddedForm)
{
    DialogResponder responder;
    // ShowModal blocks until the dialog ends, so the key press has to come from the responder's
    // action, which runs while the dialog is open.
    responder.setAction([](QDialog& dialog) {
        auto* edit = dialog.findChild<TsuiEdit*>(QStringLiteral("edtSearch"));
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    TestForm dialog;
    dialog.ShowModal();
    EXPECT_FALSE(dialog.isVisible());

    QWidget hostPanel;
    // The second argument creates the form for embedding, without its title bar. With key preview
    // off, Escape typed in the edit must not close it.
    TestForm embedded(nullptr, true);
    embedded.setParent(&hostPanel);
    embedded.setKeyPreview(false);
    embedded.show();
    hostPanel.show();
    ASSERT_TRUE(embedded.isVisible());
    QTest::keyClick(embedded.edtSearch, Qt::Key_Escape);
    EXPECT_TRUE(embedded.isVisible());
}

TEST_F(BaseForms, ThemeWithAndWithoutTitleBar)
{
    // The host record gets plain pointers to these themes, so they are declared before the forms
    // and outlive them.
    const widgets::SkinTheme theme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::defaultThemePath());
    const widgets::SkinTheme embeddedTheme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::embeddedThemePath());
    host.record.Theme = const_cast<widgets::SkinTheme*>(&theme);
    host.record.EmbeddedTheme = const_cast<widgets::SkinTheme*>(&embeddedTheme);

    TestForm titled;
    EXPECT_FALSE(titled.FHideTitle);
    EXPECT_TRUE(titled.suiForm1->titleBarVisible());
    EXPECT_EQ(titled.suiForm1->fileTheme(), &theme);
    EXPECT_EQ(titled.btn_Query->fileTheme(), &theme);
    EXPECT_EQ(titled.nvgItems->fileTheme(), &theme);

    TestForm embedded(nullptr, true);
    EXPECT_TRUE(embedded.FHideTitle);
    EXPECT_FALSE(embedded.suiForm1->titleBarVisible());
    EXPECT_EQ(embedded.suiForm1->borderWidth(), 0);
    // An embedded form mixes both themes: its frame takes the embedded one, while the buttons on
    // it keep the normal one.
    EXPECT_EQ(embedded.suiForm1->fileTheme(), &embeddedTheme);
    EXPECT_EQ(embedded.btn_Query->fileTheme(), &theme);

    TestDialogForm dialog;
    EXPECT_EQ(dialog.suiForm1->uiStyle(), widgets::UIStyle::FromThemeFile);
    EXPECT_EQ(dialog.suiForm1->fileTheme(), &theme);
}

// Closing the visit fails: TBaseForm swallows it and skips the layouts, the dialog form
// lets it pass to whoever frees it.
TEST_F(BaseForms, FailedVisitCloseIsSwallowedOnlyByTheBaseForm)
{
    testsupport::TestDatabase failing;
    FrameworkDatabase withFailure(failing);
    // With pointtype 1 the procedure opens visit 41; with anything else, as on closing, it refuses
    // with error code 4. Showing therefore works and only the destruction fails.
    withFailure.exec(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE kq_hv_pointinfo(INOUT pointid int DEFAULT NULL, "
        "pointtype int DEFAULT NULL, apptag int DEFAULT NULL, machineip text DEFAULT NULL, "
        "pagename text DEFAULT NULL, messagetype int DEFAULT NULL, staffid int DEFAULT NULL, "
        "INOUT errorcode int DEFAULT NULL, INOUT errormessage text DEFAULT NULL, "
        "INOUT exceptmessage text DEFAULT NULL) LANGUAGE plpgsql AS $$ BEGIN "
        "IF pointtype = 1 THEN pointid := 41; errorcode := 0; "
        "ELSE errorcode := 4; errormessage := '关闭页面记录失败'; END IF; END $$"));
    useConnection(withFailure.connection());
    {
        TestForm form;
        form.show();
        EXPECT_EQ(form.FPointID, 41);
        // A changed width would be stored on a normal destruction, so the absence of the section
        // below shows that the layouts were skipped.
        form.dbgrdhItems->setColumnWidthOf(0, 222);
        EXPECT_NO_THROW(form.BeginDestroy());
    }
    EXPECT_FALSE(QSettings(moduleIni(), QSettings::IniFormat)
                     .childGroups()
                     .contains(QStringLiteral("TestForm.dbgrdhItems")));

    TestDialogForm dialog;
    dialog.show();
    try {
        // Called directly and not through the destructor, because an exception leaving a
        // destructor would end the program instead of reaching the catch.
        dialog.BeginDestroy();
        // Reached only if nothing was thrown, so a swallowed refusal fails the test.
        ADD_FAILURE() << "the refusal passes to whoever frees the dialog";
    } catch (const db::Refusal& refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("关闭页面记录失败"));
    }
}

TEST_F(BaseForms, ReLoadGridColumnInfoRestoresTheBandedViewsFromTheCxFile)
{
    TestForm form;
    auto* view = new grid::BandedTableView(&form);
    view->setObjectName(QStringLiteral("cxgrdPMCommisionReportDBBandedTableView1"));
    grid::BandedColumn* column = view->createColumn();
    column->setObjectName(QStringLiteral("cxgcolStaffName"));
    column->setWidth(80);
    form.show();
    form.ReLoadGridColumnInfo(); // no file yet: nothing happens
    EXPECT_EQ(column->width(), 80);

    column->setWidth(175);
    // The width of 175 is written to the file and then overwritten in memory with 80, so getting
    // 175 back can only come from the file.
    grid::ViewLayoutStore::store(*view, form.FcxGridIniName, {});
    column->setWidth(80);
    form.ReLoadGridColumnInfo();
    EXPECT_EQ(column->width(), 175);
}

TEST_F(BaseForms, ThemeReachesEverySkinnedClassOfTheTable)
{
    const widgets::SkinTheme theme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::defaultThemePath());
    host.record.Theme = const_cast<widgets::SkinTheme*>(&theme);
    QWidget form;
    auto* numberEdit = new TsuiNumberEdit(&form);
    auto* groupBox = new TsuiGroupBox(&form);
    // Lies inside the group box and not directly on the form, so it gets the theme only if nested
    // children are visited.
    auto* inGroup = new TsuiButton(groupBox);
    const std::vector<widgets::Skinnable*> plain = {numberEdit,
                                                    groupBox,
                                                    inGroup,
                                                    new TsuiPanel(&form),
                                                    new TsuiMemo(&form),
                                                    new TsuiPageControl(&form),
                                                    new TsuiPopupMenu(&form),
                                                    new TComboBoxCode(&form),
                                                    new TDictionaryExEdit(&form),
                                                    new TsuiEdit(&form)};
    // Starts from a different style, so FromThemeFile below must be the result of applying the
    // theme.
    for (widgets::Skinnable* skinned : plain)
        skinned->setUIStyle(widgets::UIStyle::WinXP);
    // A plain Qt edit has no skin; its style sheet is kept to show that theming leaves such
    // widgets alone.
    auto* unskinned = new QLineEdit(&form);
    const QString unskinnedSheet = unskinned->styleSheet();

    ApplyFormTheme(&form, false);
    for (widgets::Skinnable* skinned : plain) {
        // Skinnable is not itself a QObject, so the message casts across to the object's other
        // base to name the class that failed.
        EXPECT_EQ(skinned->fileTheme(), &theme)
            << dynamic_cast<QObject*>(skinned)->metaObject()->className();
        EXPECT_EQ(skinned->uiStyle(), widgets::UIStyle::FromThemeFile);
    }
    // Besides the theme, two classes get a setting of their own: number edits a single line border
    // and group boxes the parent's colour.
    EXPECT_TRUE(numberEdit->singleLineBorder());
    EXPECT_TRUE(groupBox->parentColor());
    EXPECT_EQ(unskinned->styleSheet(), unskinnedSheet);
}

namespace {

// A dialog whose close handler counts its runs and keeps the form open while asked to.
class ClosingForm : public TestForm
{
public:
    int closeRuns = 0;
    bool keepOpen = false;

protected:
    void FormClose(framework::TCloseAction& action) override
    {
        // Counted before the decision, so a refused close is counted too. Setting caNone is what
        // keeps the form open.
        ++closeRuns;
        if (keepOpen)
            action = framework::TCloseAction::caNone;
    }
};

struct CloseWay
{
    const char* name;
    // An empty function means that the action does nothing and the responder ends the dialog
    // itself.
    std::function<void(QDialog&)> close;
};

} // namespace

TEST_F(BaseForms, CloseHandlerRunsOnEveryWayOfClosingAndMayKeepTheFormOpen)
{
    const std::vector<CloseWay> ways = {
        {"Escape", [](QDialog& d) { QTest::keyClick(d.findChild<TsuiEdit*>("edtSearch"), Qt::Key_Escape); }},
        {"close box",
         [](QDialog& d) { QTest::mouseClick(d.findChild<TsuiForm*>()->closeButton(), Qt::LeftButton); }},
        {"close()", [](QDialog& d) { d.close(); }},
        {"reject()", [](QDialog& d) { d.reject(); }},
        {"done()", [](QDialog& d) { d.done(QDialog::Accepted); }},
        {"left open to the responder", nullptr},
    };
    for (const CloseWay& way : ways) {
        // Each way runs twice, giving twelve rounds, with a new form and responder each time so
        // that no count carries over.
        for (const bool keepOpen : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (keepOpen ? ", kept open" : ""));
            DialogResponder responder;
            ClosingForm form;
            form.keepOpen = keepOpen;
            int runs = 0;
            bool visible = false;
            // Taken right after the closing call, inside the modal run. A form that was kept open
            // is rejected by the responder afterwards, which would run the handler again and spoil
            // the count of one.
            const auto observe = [&] {
                runs = form.closeRuns;
                visible = form.isVisible();
            };
            responder.setAction([&](QDialog& dialog) {
                if (way.close) {
                    way.close(dialog);
                    observe();
                }
            });
            form.ShowModal();
            if (!way.close)
                observe(); // the responder rejected the form it left open
            EXPECT_EQ(runs, 1);
            // A form that refuses to close stays visible even after done() with an accepting
            // result.
            EXPECT_EQ(visible, keepOpen);
        }
    }
}

TEST_F(BaseForms, AFailingCloseHandlerKeepsTheFormOpen)
{
    class FailingClose : public TestForm
    {
    protected:
        void FormClose(framework::TCloseAction&) override { throw std::runtime_error("磁盘已满"); }
    };
    DialogResponder responder;
    FailingClose form;
    // The action also runs for the message box that reports the failure. The cast keeps it from
    // closing that one, so only the form gets the close request.
    responder.setAction([](QDialog& dialog) {
        if (qobject_cast<TZorvanMessageDialog*>(&dialog) == nullptr)
            dialog.close();
    });
    form.ShowModal();
    // An exception in the handler counts as a refusal: it is shown as a message, does not leave
    // ShowModal, and the form stays open.
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(responder.messages().join("|").contains(QStringLiteral("磁盘已满")))
        << responder.messages().join("|").toStdString();
}

namespace {

// A dialog opened through its module variable, whose showing fails when asked to.
class ModuleVariableForm : public TestForm
{
public:
    explicit ModuleVariableForm(QWidget* owner) : TestForm(owner) { ++alive; }
    ~ModuleVariableForm() override { --alive; }

    // Static, because the count is read after the form has been freed; 0 then proves that it was
    // destroyed and exactly once.
    static inline int alive = 0;
    static inline bool failShowing = false;

protected:
    void FormShow() override
    {
        // Throws before the inherited showing, so this models a failure in the form's own code
        // with nothing of the base step done.
        if (failShowing)
            throw db::Error(QStringLiteral("连接已断开"));
        TestForm::FormShow();
    }
};

// Stands for the global variable through which a module reaches its open dialog. It must be null
// whenever no dialog exists.
ModuleVariableForm* moduleVariableForm = nullptr;

} // namespace

// Covers both ways out, a normal close and an error during showing. In both, the form must be
// freed and the variable reset, or later code would use a dangling pointer.
TEST_F(BaseForms, AModuleDialogIsFreedAndItsVariableClearedHoweverShowingEnds)
{
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "showing fails" : "closed by the user");
        ModuleVariableForm::failShowing = fail;
        DialogResponder responder;
        bool prepared = false;
        const auto open = [&] {
            return framework::OpenModuleDialog<ModuleVariableForm>(
                moduleVariableForm, [&](ModuleVariableForm& form) {
                    // Preparation runs before showing, when the variable already points to the new
                    // form and exactly one instance exists. Code called from there can therefore
                    // rely on the variable.
                    prepared = moduleVariableForm == &form && ModuleVariableForm::alive == 1;
                });
        };
        // The error must still reach the caller after the cleanup, while a normal close without OK
        // returns false.
        if (fail)
            EXPECT_THROW(open(), db::Error);
        else
            EXPECT_FALSE(open()) << "no control gives OK";
        // True in both rounds, since a showing that fails comes after the preparation.
        EXPECT_TRUE(prepared);
        EXPECT_EQ(moduleVariableForm, nullptr);
        EXPECT_EQ(ModuleVariableForm::alive, 0);
    }
}
