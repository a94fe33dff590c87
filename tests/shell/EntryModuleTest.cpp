// The steps of an export, run through the entry module's template with a small form
// of the test's own, on the suite's venue database.
#include "HostContextRecord.h"
#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SkinTheme.h"
#include "shell/D_QMX7_ZevivivAravezuza.h"
#include "support/TestDatabase.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A report form that remembers what it read from the context at its creation, as
// the report forms do (their business day, the user named on printouts).
class TTestReportForm : public TBaseForm
{
public:
    TTestReportForm(QWidget* owner, bool hideTitle)
        : TBaseForm(owner, hideTitle), userNameAtCreation(HostText(HostContext->UserName)),
          businessDateAtCreation(GetBusinessDate(HostContext))
    {
        setObjectName(QStringLiteral("TestReportForm"));
        FinishCreate();
    }

    const QString userNameAtCreation;
    const double businessDateAtCreation;
};

// A form whose creation fails, as a report form's does when its database call fails.
class TFailingReportForm : public TBaseForm
{
public:
    TFailingReportForm(QWidget* owner, bool hideTitle) : TBaseForm(owner, hideTitle)
    {
        throw db::Error(QStringLiteral("business day not configured"));
    }
};

// A form whose own showing fails after the base showing, as a report form's does when
// a database call of its showing raises.
class TFailingShowForm : public TBaseForm
{
public:
    TFailingShowForm(QWidget* owner, bool hideTitle) : TBaseForm(owner, hideTitle)
    {
        FinishCreate();
    }

protected:
    void FormShow() override
    {
        TBaseForm::FormShow();
        throw db::Error(QStringLiteral("department list unavailable"));
    }
};

// A host around the form: the main window, the panel the form goes into, and one
// context record per staff member, filled by the host's own writer.
class EntryModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_TEST_DATABASE();
        ASSERT_TRUE(m_baseDir.isValid());
        m_connection.open(testsupport::suiteDatabase().connectionString());
        m_mainWindow.resize(900, 700);
        m_panel = new QWidget(&m_mainWindow);
        m_panel->setGeometry(10, 40, 700, 500);
        m_mainWindow.show();
    }

    HostContextRecord& record(int staffId, const QString& userName,
                              db::Connection* connection = nullptr)
    {
        HostSession session;
        session.connection = connection != nullptr ? connection : &m_connection;
        session.theme = &m_theme;
        session.embeddedTheme = &m_embeddedTheme;
        session.mainWindow = &m_mainWindow;
        session.parentControl = m_panel;
        session.staffId = staffId;
        session.userName = userName;
        session.machineIp = QStringLiteral("10.0.0.7");
        session.appTag = 1;
        session.baseDir = m_baseDir.path() + QLatin1Char('/');
        auto& record = m_records.emplace_back(std::make_unique<HostContextRecord>());
        record->fill(session);
        return *record;
    }

    // The texts of the message dialogs and message boxes shown while it lives.
    struct ShownTexts
    {
        QStringList texts;
        widgets::ScopedModalResponder responder{[this](QDialog& dialog) {
            if (auto* message = qobject_cast<TZorvanMessageDialog*>(&dialog))
                texts << message->messageText();
            else if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                texts << box->text();
            dialog.reject();
        }};
    };

    db::Connection m_connection;
    widgets::SkinTheme m_theme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::defaultThemePath());
    widgets::SkinTheme m_embeddedTheme =
        widgets::SkinTheme::fromFile(widgets::SkinTheme::embeddedThemePath());
    QTemporaryDir m_baseDir;
    QWidget m_mainWindow;
    QWidget* m_panel = nullptr;
    std::vector<std::unique_ptr<HostContextRecord>> m_records;
};

} // namespace

TEST_F(EntryModule, theFormIsShownEmbeddedInTheParentAtItsSizeWithoutKeyPreview)
{
    std::unique_ptr<TTestReportForm> form(
        OpenEmbeddedForm<TTestReportForm>(record(1001, QStringLiteral("张伟")).record()));

    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->parentWidget(), m_panel);
    EXPECT_FALSE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->size(), m_panel->size());
    EXPECT_FALSE(form->keyPreview());
    EXPECT_EQ(ApplicationWindow(), &m_mainWindow);
}

TEST_F(EntryModule, formsCreatedAfterASecondCallReadTheSecondRecord)
{
    HostContextRecord& first = record(1001, QStringLiteral("张伟"));
    HostContextRecord& second = record(1002, QStringLiteral("王芳"));

    std::unique_ptr<TTestReportForm> early(OpenEmbeddedForm<TTestReportForm>(first.record()));
    std::unique_ptr<TTestReportForm> late(OpenEmbeddedForm<TTestReportForm>(second.record()));

    EXPECT_EQ(early->userNameAtCreation, QStringLiteral("张伟"));
    EXPECT_EQ(late->userNameAtCreation, QStringLiteral("王芳"));
    EXPECT_EQ(HostContext, second.record());
    // The business-day lookup wrote into the record of the call that created the form.
    EXPECT_EQ(second.record()->BusiDate, late->businessDateAtCreation);
}

TEST_F(EntryModule, theModuleVariableKeepsTheForm)
{
    TTestReportForm* kept = nullptr;
    std::unique_ptr<TTestReportForm> form(
        OpenEmbeddedForm<TTestReportForm>(record(1001, QStringLiteral("张伟")).record(), &kept));
    EXPECT_EQ(kept, form.get());
}

// No exception leaves an export: the failure goes to the module's error display and
// the host gets no form.
TEST_F(EntryModule, aFailureIsShownAndTheHostGetsNoForm)
{
    QStringList shown;
    widgets::ScopedModalResponder responder([&shown](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown << box->text();
        dialog.reject();
    });
    QWidget* form =
        OpenReportForHost<TFailingReportForm>(record(1001, QStringLiteral("张伟")).record());

    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(shown, QStringList{QStringLiteral("business day not configured")});
    EXPECT_TRUE(m_panel->findChildren<TBaseForm*>().isEmpty());
}

// A failure while the form is shown passes to the export like one of its creation: a
// page visit that the procedure refuses (its message, then a silent abort) and an
// exception of the form's own showing handler.
TEST_F(EntryModule, aFailureAtShowingIsShownOnceAndTheHostGetsNoForm)
{
    testsupport::TestDatabase refusingVisits;
    db::Connection connection;
    connection.open(refusingVisits.connectionString());
    db::Connection owner;
    owner.open(refusingVisits.ownerConnectionString());
    db::Query replace(&owner);
    replace.setSql(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE kq_hv_pointinfo(INOUT pointid int DEFAULT NULL, "
        "pointtype int DEFAULT NULL, apptag int DEFAULT NULL, machineip text DEFAULT NULL, "
        "pagename text DEFAULT NULL, messagetype int DEFAULT NULL, staffid int DEFAULT NULL, "
        "INOUT errorcode int DEFAULT NULL, INOUT errormessage text DEFAULT NULL, "
        "INOUT exceptmessage text DEFAULT NULL) LANGUAGE plpgsql AS $$ BEGIN "
        "errorcode := 3; errormessage := '页面记录失败'; END $$"));
    replace.execSql();
    {
        ShownTexts shown;
        QWidget* form = OpenReportForHost<TTestReportForm>(
            record(1001, QStringLiteral("张伟"), &connection).record());
        EXPECT_EQ(form, nullptr);
        EXPECT_EQ(shown.texts, QStringList{QStringLiteral("页面记录失败")});
        EXPECT_TRUE(m_panel->findChildren<TBaseForm*>().isEmpty());
    }
    {
        ShownTexts shown;
        QWidget* form =
            OpenReportForHost<TFailingShowForm>(record(1001, QStringLiteral("张伟")).record());
        EXPECT_EQ(form, nullptr);
        EXPECT_EQ(shown.texts, QStringList{QStringLiteral("department list unavailable")});
        EXPECT_TRUE(m_panel->findChildren<TBaseForm*>().isEmpty());
    }
}
