// The message dialog and the guard of event entries, on the real dialog widgets.
#include "DialogResponder.h"
#include "FrameworkDatabase.h"
#include "framework/EventGuard.h"
#include "framework/Failures.h"
#include "framework/SilentAbort.h"
#include "framework/UnitPub.h"
#include "platform/controls/TZorvanNavigator.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/widgets/DataSource.h"
#include "support/TestDatabase.h"

#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Runs one dialog per table row and compares the return value, the button captions in their order,
// and the title. Answers count buttons from 1 in the order shown, so for kind 2 answer 1 presses 否
// and returns 7, while answer 2 presses 是 and returns 6. Kind 4 returns the same 6 and 7 for save
// and discard.
TEST(ShowMessageDialog, ButtonsAndResultsByKind)
{
    struct Case
    {
        int kind;
        int answer; // button number, or DialogResponder::closeBox
        QStringList buttons;
        int result;
    };
    const QStringList ok{"确定(&O)"};
    const QStringList noYes{"否(&N)", "是(&Y)"};
    const QStringList cancelYesNo{"取消(&C)", "是(&Y)", "否(&N)"};
    const QStringList cancelSaveDiscard{"取消(&C)", "保存(&S)", "不保存(&N)"};
    const Case cases[] = {
        {0, 1, ok, 1},
        {1, 1, ok, 1},
        {2, 1, noYes, 7},
        {2, 2, noYes, 6},
        {2, DialogResponder::closeBox, noYes, 7}, // closing a question counts as No
        {3, 1, cancelYesNo, 2},
        {3, 2, cancelYesNo, 6},
        {3, 3, cancelYesNo, 7},
        {4, 2, cancelSaveDiscard, 6},
        {4, 3, cancelSaveDiscard, 7},
        {4, DialogResponder::closeBox, cancelSaveDiscard, 0}, // closing is no answer
    };
    TestHost host;
    for (const Case& c : cases) {
        // A new responder per case keeps the recorded dialogs apart, so index 0 below is this
        // case's dialog. It has to exist before the call, which does not return until the dialog
        // has been answered.
        DialogResponder responder({c.answer});
        EXPECT_EQ(ShowMessageDialog("保存成功", "", c.kind, 0, false), c.result)
            << "kind " << c.kind << " answer " << c.answer;
        // Stops the test here when no dialog was recorded, because the lines below index the first
        // entry.
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].buttons, c.buttons) << "kind " << c.kind;
        EXPECT_EQ(responder.shown()[0].title, QStringLiteral("信息提示"));
    }
}

TEST(ShowMessageDialog, EmptyMessageBecomesErrorAndWithoutHostUsesTheBuiltInLook)
{
    {
        // This block runs before the TestHost below exists. The call asks for the transaction
        // check as well, and still returns the OK result 1.
        DialogResponder responder({1});
        EXPECT_EQ(ShowMessageDialog("", "", 1, 1, false), 1);
        EXPECT_EQ(responder.shown()[0].message, QStringLiteral("错误!"));
        EXPECT_EQ(responder.shown()[0].uiStyle, int(widgets::UIStyle::DeepBlue));
    }
    // The record is zeroed by its constructor, yet its mere presence changes the look from
    // DeepBlue to FromThemeFile.
    TestHost host;
    DialogResponder responder({1});
    ShowMessageDialog("提示", "明细", 1, 0, false);
    EXPECT_EQ(responder.shown()[0].message, QStringLiteral("提示"));
    EXPECT_EQ(responder.shown()[0].detail, QStringLiteral("明细"));
    EXPECT_EQ(responder.shown()[0].uiStyle, int(widgets::UIStyle::FromThemeFile));
}

TEST(ShowMessageDialog, TransactionCheckRunsOnTheHostConnectionAndAppendsItsFailure)
{
    REQUIRE_TEST_DATABASE();
    FrameworkDatabase database;
    TestHost host;
    // The record borrows the connection. The database is declared before the host, so it is
    // destroyed after HostContext has been put back.
    host.record.Connection = &database.connection();
    {
        DialogResponder responder({1});
        // The check is asked for while no transaction is open, so it has nothing to report and the
        // detail stays as passed in.
        ShowMessageDialog("保存失败", "原因:", 1, 1, false);
        EXPECT_EQ(responder.shown()[0].detail, QStringLiteral("原因:"));
    }
    // A transaction the client left open makes the check fail; its text joins the
    // detail without a separator. Without the flag the check does not run.
    database.connection().run(QStringLiteral("BEGIN"));
    // Two answers for two dialogs: entry 0 is the call with the check, entry 1 the same call
    // without it.
    DialogResponder responder({1, 1});
    ShowMessageDialog("保存失败", "原因:", 1, 1, false);
    ShowMessageDialog("保存失败", "原因:", 1, 0, false);
    // Ends the transaction before the results are judged, so the connection does not stay inside
    // it.
    database.connection().run(QStringLiteral("ROLLBACK"));
    const QString detail = responder.shown()[0].detail;
    EXPECT_TRUE(detail.startsWith(QStringLiteral("原因:"))) << detail.toStdString();
    // Checks that something was appended, not its wording.
    EXPECT_GT(detail.size(), QStringLiteral("原因:").size());
    EXPECT_EQ(responder.shown()[1].detail, QStringLiteral("原因:"));
}

// The guard must swallow what the action throws and turn it into at most one dialog. A general
// exception shows its own text; a database error shows a Chinese explanation and moves the
// server's words to the detail; a refusal shows its own message with its second text as detail.
TEST(EventGuard, SilentAbortEndsQuietlyOtherErrorsAreShown)
{
    struct Case
    {
        const char* name;
        std::function<void()> action;
        // Messages of the expected dialogs in order; an empty list means that no dialog may
        // appear.
        QStringList shown;
        QString detail;
    };
    const Case cases[] = {
        {"silent abort", [] { throw SilentAbort(); }, {}, {}},
        {"runtime error", [] { throw std::runtime_error("磁盘已满"); }, {"磁盘已满"}, {}},
        {"database error",
         [] { throw db::Error("relation \"x\" does not exist", "42P01"); },
         {"数据库中缺少本模块需要的对象，或其结构与本模块不符。请联系系统管理员检查数据库的版本。"},
         "relation \"x\" does not exist"},
        {"procedure refusal", [] { throw db::Refusal(3, "该员工不是销售经理", "员工1002"); },
         {"该员工不是销售经理"}, "员工1002"},
        {"no error", [] {}, {}, {}},
    };
    for (const Case& c : cases) {
        DialogResponder responder;
        framework::RunGuarded(c.action);
        EXPECT_EQ(responder.messages(), c.shown) << c.name;
        // Also keeps front() away from an empty list: the cases that expect no dialog have no
        // detail either.
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(responder.shown().front().detail, c.detail) << c.name;
        }
    }
}

// Every server error a user meets says in Chinese what happened and what to do, by the
// class of its SQLSTATE; the database's own Chinese explanation of a refusal is quoted,
// a server text in English only stands in the detail.
TEST(DatabaseFailureText, SaysWhatHappenedAndWhatToDoByTheSqlStateClass)
{
    struct Case
    {
        const char* sqlState;
        // The server's text, which must come back whole as the detail, line breaks included.
        const char* server;
        const char* begins;
        const char* quoted; // "" when the server's words stay in the detail
    };
    // The first two characters alone do not settle the text: 42501 speaks of missing rights but
    // 42883 of missing objects, and 57P01 of a lost connection but 57014 of a timeout. In turn
    // 40P01 and 55P03, from different classes, share one text.
    const Case cases[] = {
        {"22003", "numeric field overflow\nA field with precision 14, scale 2 must round to an "
                  "absolute value less than 10^12.",
         "输入的数据超出数据库允许的范围", ""},
        {"23514", "记录12已审核，提成已打款，不能再修改", "数据库拒绝了本次修改",
         "记录12已审核，提成已打款，不能再修改"},
        {"23505", "duplicate key value violates unique constraint \"pk\"", "数据库拒绝了本次修改", ""},
        {"P0001", "报表版式不可用", "数据库拒绝了本次操作", "报表版式不可用"},
        {"42501", "permission denied for table kq_tbl_staff", "当前操作员没有此项操作的权限", ""},
        {"08006", "server closed the connection unexpectedly", "与数据库的连接已断开", ""},
        {"57P01", "与数据库的连接已断开：terminating connection due to administrator command",
         "与数据库的连接已断开", ""},
        {"40P01", "deadlock detected", "数据正被其他工作站同时修改", ""},
        {"55P03", "could not obtain lock on row", "数据正被其他工作站同时修改", ""},
        {"57014", "canceling statement due to user request", "数据库执行超时", ""},
        {"42883", "function kq_fn_x() does not exist", "数据库中缺少本模块需要的对象", ""},
        {"XX000", "internal error", "数据库操作失败", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sqlState);
        const QString server = QString::fromUtf8(c.server);
        const framework::FailureText text =
            framework::DatabaseFailureText(db::Error(server, QString::fromLatin1(c.sqlState)));
        EXPECT_TRUE(text.message.startsWith(QString::fromUtf8(c.begins))) << text.message.toStdString();
        EXPECT_EQ(text.detail, server);
        // An empty string starts with its terminating zero, so such a case takes the other branch,
        // where the message may hold no Latin letter. The 57P01 text begins in Chinese but
        // continues in English, and is therefore not quoted.
        if (*c.quoted != 0) {
            EXPECT_TRUE(text.message.contains(QString::fromUtf8(c.quoted)))
                << text.message.toStdString();
        } else {
            EXPECT_FALSE(text.message.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                << text.message.toStdString();
        }
        // What to do comes after what happened.
        EXPECT_TRUE(text.message.contains(QStringLiteral("。请"))) << text.message.toStdString();
    }
}

// click() emits the signal synchronously, so by the time it returns the slot has thrown and the
// dialog has been answered. Qt does not support exceptions that leave a slot through its event
// code, hence the wrapper around the lambda.
TEST(EventGuard, GuardedSlotsKeepExceptionsFromTheEventLoop)
{
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, framework::Guarded([&](bool) {
        // Counted before the throw, so the count proves that the wrapped handler really ran.
        ++clicks;
        throw std::runtime_error("查询失败");
    }));
    DialogResponder responder;
    button.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(responder.messages(), QStringList{"查询失败"});
}

TEST(EventGuard, NavigatorDropsItsActionOnSilentAbort)
{
    // Data set, source and navigator point at one another in this order, so they are declared in
    // it and destroyed in reverse.
    db::DataSet rows;
    rows.open({{QStringLiteral("id"), db::FieldType::Integer}}, {{1}, {2}, {3}});
    widgets::DataSource source;
    source.setDataSet(&rows);
    TZorvanNavigator navigator;
    navigator.setDataSource(&source);
    // The handler runs before the navigator moves, so throwing from it can still prevent the move.
    navigator.setOnClick([](TZorvanNavigator&, TZorvanNavigateBtn kind) {
        if (kind == TZorvanNavigateBtn::Next)
            throw SilentAbort();
    });
    // The abort comes back as false and the row stays at 0. Last, for which the handler does not
    // throw, then goes to row 2, the third of three rows counted from 0.
    EXPECT_FALSE(navigator.ClickButton(TZorvanNavigateBtn::Next));
    EXPECT_EQ(rows.currentRow(), 0);
    EXPECT_TRUE(navigator.ClickButton(TZorvanNavigateBtn::Last));
    EXPECT_EQ(rows.currentRow(), 2);
}
