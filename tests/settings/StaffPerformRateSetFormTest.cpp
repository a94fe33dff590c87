// The staff commission rates on the demo database with real widgets: the department
// tree choosing the managers without rate, giving, changing and deleting rates through
// the keypad and the arrow buttons, add-all in one batch, refusals of the database,
// the quick-locate box, and a failed department load.

#include "SettingsFixture.h"

#include "framework/UnitRealNumberForm.h"
#include "platform/controls/TDictionaryExEdit.h"
#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/db/Query.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TMemTableEh.h"
#include "platform/widgets/TsuiArrowButton.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiNumberEdit.h"
#include "reports/ProcedureSpy.h"
#include "settings/UnitStaffPerformRateSetForm.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <deque>
#include <functional>

namespace {

using DialogAction = std::function<void(QDialog&)>;

// Answers the keypad with `text` and OK, noting what it showed first.
DialogAction typeRate(const QString& text, QString* shownFirst = nullptr)
{
    // The action runs later, while the click that opens the keypad is still being handled, so
    // shownFirst must point to a string that outlives that click. The tests pass the address of a
    // local and read it straight after the click.
    return [text, shownFirst](QDialog& dialog) {
        auto* keypad = qobject_cast<TRealNumberForm*>(&dialog);
        // A fatal assertion leaves only this lambda, not the test that queued it, so the test goes
        // on to its own checks after a wrong window.
        ASSERT_NE(keypad, nullptr) << "the keypad was expected, not " << dialog.objectName().toStdString();
        // Read before the edit is overwritten below. This is how a test tells a keypad that starts
        // at 0 for a new rate from one that starts at the stored rate.
        if (shownFirst != nullptr)
            *shownFirst = keypad->Edit_Number->text();
        keypad->Edit_Number->setText(text);
        QTest::mouseClick(keypad->Btn_OK, Qt::LeftButton);
    };
}

// Leaves the keypad without typing a number. The cancel test expects the same result as from a
// typed -1: no message and no stored rate.
DialogAction closeKeypad()
{
    return [](QDialog& dialog) {
        ASSERT_NE(qobject_cast<TRealNumberForm*>(&dialog), nullptr);
        QTest::mouseClick(static_cast<TRealNumberForm&>(dialog).suiButton13, Qt::LeftButton);
    };
}

// Presses button `number` of a message dialog (1 "确定" or "否", 2 "是").
DialogAction press(int number)
{
    return [number](QDialog& dialog) {
        auto* message = qobject_cast<TZorvanMessageDialog*>(&dialog);
        ASSERT_NE(message, nullptr) << "a message was expected";
        QTest::mouseClick(message->button(number), Qt::LeftButton);
    };
}
// A question's No shares number 1 with the single button of a plain message, so press(ok) on a
// question declines it.
const int yes = 2;
const int ok = 1;

// Drives the form through a queue of answers. A test fills script in the order in which windows
// are expected and then clicks; each window that shows takes one answer from the front. One window
// too many fails at once, one too few fails in TearDown.
class StaffPerformRateSetFormTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // GTEST_SKIP in the base class returns only from the base SetUp. Without this check the
        // set-up would go on for a test that has no database.
        if (IsSkipped())
            return;
        // Installed before any form exists, because opening the form can itself raise a message,
        // as it does when the departments cannot be loaded.
        responder = std::make_unique<DialogResponder>();
        responder->setAction([this](QDialog& dialog) {
            // A window nobody planned for is rejected after the failure is noted, so that its
            // modal loop ends and the test does not hang.
            if (script.empty()) {
                ADD_FAILURE() << "unexpected window " << dialog.objectName().toStdString();
                dialog.reject();
                return;
            }
            // The answer is copied and taken off the queue before it runs, because it may open a
            // further window. Confirming an empty keypad raises a message box inside the keypad's
            // own answer, and that nested call must find its own entry at the front.
            const DialogAction next = script.front();
            script.pop_front();
            next(dialog);
        });
    }

    // GoogleTest calls this after a failed or skipped test too. After a skip the queue is empty
    // and form is null, so both steps pass without effect.
    void TearDown() override
    {
        EXPECT_TRUE(script.empty()) << script.size() << " expected windows did not show";
        // The form goes while the responder and the connection it works on still exist.
        form.reset();
        SettingsFixture::TearDown();
    }

    // Showing the form loads its lists, so a test that expects a message during opening has to
    // fill script first. The window is made active because hasFocus() is true only in the active
    // window, and the quick-locate test relies on it.
    TStaffPerformRateSetForm& openForm()
    {
        form = std::make_unique<TStaffPerformRateSetForm>();
        form->Show();
        QApplication::setActiveWindow(form.get());
        return *form;
    }

    // Every manager without a rate, the way the demo venue starts before any is given.
    void clearRates() { exec("DELETE FROM kq_tbl_qmx7_staffcommissionrate"); }

    // Clicks the centre of a cell as a user would, so the grid's own handling moves the row and
    // starts the action. The assertions return from this helper only; the caller continues.
    static void clickCell(TDBGridEh& grid, int row, const QString& field)
    {
        const int column = grid.columnByField(field);
        ASSERT_GE(column, 0) << field.toStdString();
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        ASSERT_TRUE(cell.isValid()) << "row " << row << " is not shown";
        // Item views take mouse events on their viewport, and visualRect is in viewport
        // coordinates, so the click is sent there and not to the grid itself.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Returns the first row whose field equals value, or -1 when there is none. The list is taken
    // as const: the search leaves the current row alone, since moving it could reload another
    // list.
    static int rowOf(const db::DataSet& list, const char* field, const QVariant& value)
    {
        const int index = list.requireField(QString::fromLatin1(field));
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.value(row, index) == value)
                return row;
        }
        return -1;
    }

    // Chooses through a real click and then checks that the form took the department over. Tests
    // that go on to count managers depend on that second check.
    void chooseDept(int deptId)
    {
        const int row = rowOf(*form->mtblhDept, "DeptID", deptId);
        ASSERT_GE(row, 0) << "no department " << deptId;
        clickCell(*form->dbgrdhDept, row, QStringLiteral("DeptName"));
        ASSERT_EQ(form->FDeptID, deptId);
    }

    // Keeps the row order, so comparing the result with a list also checks the order unless the
    // test sorts both sides first.
    static QStringList names(const db::DataSet& list)
    {
        QStringList shown;
        const int index = list.requireField(u"StaffName");
        for (int row = 0; row < list.rowCount(); ++row)
            shown << list.value(row, index).toString();
        return shown;
    }
    // These two read what the form lists, while storedRate and storedRateCount ask the database. A
    // test needs both to see that the dialog shows what was stored.
    QStringList managersWithoutRate() const { return names(*form->qrySellManagerSelect); }
    QStringList ratedManagers() const { return names(*form->qrySelect); }

    // Reads the rate as the database's text, so the two decimals count: a typed 12.5 comes back as
    // "12.50". A manager without a rate gives an empty string. The parameter hides the fixture's
    // staffId, which is the accountant's.
    QString storedRate(int staffId)
    {
        return scalar("SELECT commissionrate::text FROM kq_tbl_qmx7_staffcommissionrate"
                      " WHERE staffid = $1",
                      {staffId})
            .toString();
    }
    int storedRateCount() { return scalar("SELECT count(*) FROM kq_tbl_qmx7_staffcommissionrate").toInt(); }

    std::deque<DialogAction> script;
    std::unique_ptr<DialogResponder> responder;
    // Declared after the responder and therefore destroyed before it, should TearDown not have
    // released it already.
    std::unique_ptr<TStaffPerformRateSetForm> form;
};

// The add-all test compares the rate list with departmentTwo unsorted, so the order of these names
// matters.
const QStringList departmentTwo{"张伟", "王芳", "李娜", "刘洋"};
const QStringList departmentThree{"陈静", "杨帆", "赵磊", "黄敏"};

TEST_F(StaffPerformRateSetFormTest, ADepartmentListsTheManagersWithoutRateOfItsSubtree)
{
    clearRates();
    // A cashier given the sales-manager group in the top department.
    exec("INSERT INTO kq_tbl_staffauthgroupref (staffid, bussauthgroupid) VALUES (2001, 1)");
    openForm();
    ASSERT_EQ(form->mtblhDept->fieldValue(u"DeptID").toInt(), 0) << "the top node comes first";

    // Departments 2 and 3 lie under 1, so 1 lists 4 + 4 names and 周强, who belongs to neither. The
    // top node comes last because it is current on opening; clicking it first would not move the
    // row.
    const struct
    {
        int deptId;
        QStringList managers;
    } cases[] = {
        {1, QStringList{"周强"} + departmentTwo + departmentThree},
        {2, departmentTwo},
        {3, departmentThree},
        {0, QStringList{"周强"} + departmentTwo + departmentThree},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deptId);
        chooseDept(c.deptId);
        QStringList shown = managersWithoutRate();
        QStringList expected = c.managers;
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected);
        // Each load puts the list back on its first row, whatever was current in the department
        // before.
        EXPECT_EQ(form->qrySellManagerSelect->currentRow(), 0);
    }
    EXPECT_TRUE(responder->shown().empty());
}

TEST_F(StaffPerformRateSetFormTest, GivingARateMovesTheManagerToTheRateListAndDeletingMovesThemBack)
{
    openForm();
    const QStringList before = managersWithoutRate();
    ASSERT_FALSE(before.isEmpty());
    const QString manager = before.first();
    // Taken from the current row, which is the first after loading and the one btnAdd acts on, so
    // it belongs to the name read above.
    const int staffId = form->qrySellManagerSelect->fieldValue(u"StaffID").toInt();
    QString keypadText;
    script = {typeRate(QStringLiteral("12.5"), &keypadText)};

    QTest::mouseClick(form->btnAdd, Qt::LeftButton);

    EXPECT_EQ(keypadText, u"0");
    EXPECT_EQ(storedRate(staffId), u"12.50");
    EXPECT_FALSE(managersWithoutRate().contains(manager));
    ASSERT_TRUE(ratedManagers().contains(manager));

    // The demo data may hold other rates, so the new one is looked up and not assumed to be in a
    // fixed row.
    const int rated = rowOf(*form->qrySelect, "StaffID", staffId);
    clickCell(*form->dbgrdhCommisionWine, rated, QStringLiteral("StaffName"));
    script = {press(yes)};
    // Reset after the row was clicked, because moving in the rate list reads the manager list
    // again. Only the trips of the deletion are counted, and the checks on the fixture connection
    // add none.
    connection.resetRoundTrips();
    QTest::mouseClick(form->btnDel, Qt::LeftButton);

    EXPECT_EQ(connection.roundTrips(), 3) << "the call, the rate list and the manager list once";
    ASSERT_EQ(responder->shown().size(), 2u);
    EXPECT_EQ(responder->shown().back().message, QStringLiteral("确定要删除[") + manager + QStringLiteral("]吗？(Y/N)"));
    EXPECT_EQ(storedRate(staffId), QString());
    EXPECT_TRUE(managersWithoutRate().contains(manager));
    EXPECT_FALSE(ratedManagers().contains(manager));
}

TEST_F(StaffPerformRateSetFormTest, AddAllRatesEveryListedManagerInOneBatch)
{
    clearRates();
    openForm();
    // Restricts the manager list to four names. Add-all works on what is listed, so the choice has
    // to come before the click.
    chooseDept(2);
    script = {typeRate(QStringLiteral("2.5"))};

    QTest::mouseClick(form->btnAddAll, Qt::LeftButton);

    EXPECT_TRUE(managersWithoutRate().isEmpty());
    for (int staffId : {1001, 1002, 1003, 1004})
        EXPECT_EQ(storedRate(staffId), u"2.50") << staffId;
    // All rates were cleared at the start, so the four of department 2 are the whole table.
    EXPECT_EQ(storedRateCount(), 4) << "the other department keeps its managers without rate";
    EXPECT_EQ(ratedManagers(), departmentTwo);
    EXPECT_FALSE(form->qrySellManagerSelect->controlsDisabled());
    EXPECT_EQ(responder->shown().size(), 1u) << "no message after the keypad";
}

TEST_F(StaffPerformRateSetFormTest, AddAllStoresWhatTheDatabaseTakesAndListsEveryRefusalInOneBox)
{
    clearRates();
    openForm();
    chooseDept(2);
    // Two listed managers lose the sales-manager group after the list was read.
    exec("DELETE FROM kq_tbl_staffauthgroupref WHERE staffid IN (1002, 1004)");
    // One message is planned for two refusals. A box for each manager would meet an empty queue
    // and fail.
    script = {typeRate(QStringLiteral("3")), press(ok)};

    QTest::mouseClick(form->btnAddAll, Qt::LeftButton);

    EXPECT_EQ(storedRate(1001), u"3.00");
    EXPECT_EQ(storedRate(1003), u"3.00");
    EXPECT_EQ(storedRateCount(), 2);
    ASSERT_EQ(responder->shown().size(), 2u);
    const ShownDialog& box = responder->shown().back();
    EXPECT_EQ(box.message, u"有2个销售经理未能设置提成比例");
    // Each refusal takes one line, the name followed by the database's message, in the order of
    // the manager list: 1002 first, then 1004.
    const QStringList lines = box.detail.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << box.detail.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u"王芳：该员工不是销售经理")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(u"刘洋：")) << lines[1].toStdString();
    EXPECT_TRUE(managersWithoutRate().isEmpty()) << "both lost their right and left the list";
    EXPECT_FALSE(form->qrySellManagerSelect->controlsDisabled());
}

TEST_F(StaffPerformRateSetFormTest, TheKeypadsCancelStoresNothingSilentlyAndANegativeRateIsRefused)
{
    // Each case runs on both add buttons. -1 and -3 are both negative, but only -3 gets a message,
    // since -1 is the value the keypad gives for cancel.
    const struct
    {
        const char* name;
        DialogAction keypad;
        QStringList messages;
    } cases[] = {
        {"typed -1", typeRate(QStringLiteral("-1")), {}},
        {"closed", closeKeypad(), {}},
        {"typed -3", typeRate(QStringLiteral("-3")), {QStringLiteral("提成比例不能为负数！")}},
    };
    clearRates();
    openForm();
    for (const auto& c : cases) {
        for (TsuiArrowButton* button : {form->btnAdd, form->btnAddAll}) {
            SCOPED_TRACE(std::string(c.name) + " on " + button->objectName().toStdString());
            // The responder's record grows over all runs of the loop, so each run looks only at
            // windows from this index on.
            const size_t shownBefore = responder->shown().size();
            script = {c.keypad};
            if (!c.messages.isEmpty())
                script.push_back(press(ok));
            QTest::mouseClick(button, Qt::LeftButton);
            QStringList messages;
            for (size_t i = shownBefore; i < responder->shown().size(); ++i) {
                // The keypad is recorded like any other window and is left out here, so that only
                // messages are compared.
                if (responder->shown()[i].objectName != u"RealNumberForm")
                    messages << responder->shown()[i].message;
            }
            EXPECT_EQ(messages, c.messages);
            EXPECT_EQ(storedRateCount(), 0);
            EXPECT_TRUE(script.empty());
        }
    }
}

TEST_F(StaffPerformRateSetFormTest, OnlyTheEditCellChangesARateStartingFromTheCurrentRate)
{
    // The rate is set to an uncommon value so that the keypad's opening text shows where it came
    // from. An UPDATE changes nothing for a manager without a rate; the row check below would
    // catch that.
    exec("UPDATE kq_tbl_qmx7_staffcommissionrate SET commissionrate = 4.75 WHERE staffid = 1005");
    openForm();
    const int row = rowOf(*form->qrySelect, "StaffID", 1005);
    ASSERT_GE(row, 0);

    clickCell(*form->dbgrdhCommisionWine, row, QStringLiteral("CommissionRate"));
    EXPECT_TRUE(responder->shown().empty()) << "a click on the rate itself opens nothing";

    QString keypadText;
    script = {typeRate(QStringLiteral("7.25"), &keypadText)};
    clickCell(*form->dbgrdhCommisionWine, row, QStringLiteral("Edit"));

    EXPECT_EQ(keypadText, u"4.75");
    EXPECT_EQ(storedRate(1005), u"7.25");
    EXPECT_EQ(form->iSetSign, TStaffPerformRateSetForm::ssChange);
    // The rate list was read again after the change, so the row is looked up afresh.
    const int reread = rowOf(*form->qrySelect, "StaffID", 1005);
    ASSERT_GE(reread, 0);
    EXPECT_EQ(form->qrySelect->value(reread, form->qrySelect->requireField(u"CommissionRate")).toString(),
              u"7.25");
}

// Clearing the keypad's edit and confirming is no input: the keypad says so and stays
// open, and the rate is not set to 0. The keypad and the rate list name the unit.
TEST_F(StaffPerformRateSetFormTest, AnEmptiedKeypadIsNoInputAndTheRateStays)
{
    exec("UPDATE kq_tbl_qmx7_staffcommissionrate SET commissionrate = 7.25 WHERE staffid = 1005");
    openForm();
    const int row = rowOf(*form->qrySelect, "StaffID", 1005);
    ASSERT_GE(row, 0);
    TDBGridEh& rates = *form->dbgrdhCommisionWine;
    const int rateColumn = rates.columnByField(QStringLiteral("CommissionRate"));
    EXPECT_EQ(rates.column(rateColumn).title, u"提成比例(%)");
    // Measures the title in the grid's title font and allows 8 pixels of margin, so a column too
    // narrow for the unit is noticed.
    EXPECT_LE(QFontMetrics(rates.titleFont()).horizontalAdvance(rates.column(rateColumn).title) + 8,
              rates.columnWidthOf(rateColumn))
        << "the title shows whole";

    QString unit;
    bool openAfterConfirm = false;
    // The message box opens while this first answer is still inside its click on OK, and the
    // nested call takes the second entry. Both locals are captured by reference and outlive the
    // click on the Edit cell.
    script = {[&](QDialog& dialog) {
                  auto& keypad = static_cast<TRealNumberForm&>(dialog);
                  unit = keypad.lbl_Unit->isVisibleTo(&keypad) ? keypad.lbl_Unit->text() : QString();
                  keypad.Edit_Number->clear();
                  QTest::mouseClick(keypad.Btn_OK, Qt::LeftButton);
                  openAfterConfirm = keypad.isVisible();
                  // The keypad is still open after the message, so it has to be closed here or its
                  // modal loop would not end.
                  QTest::mouseClick(keypad.suiButton13, Qt::LeftButton);
              },
              press(ok)};
    clickCell(*form->dbgrdhCommisionWine, row, QStringLiteral("Edit"));

    EXPECT_EQ(unit, u"%");
    EXPECT_TRUE(openAfterConfirm);
    ASSERT_EQ(responder->shown().size(), 2u);
    EXPECT_EQ(responder->shown()[1].message, u"未输入数值，请输入后再按确认");
    EXPECT_EQ(storedRate(1005), u"7.25");
}

TEST_F(StaffPerformRateSetFormTest, MovingInTheRateListReloadsTheManagerListOnItsFirstRow)
{
    clearRates();
    // Two of the eight managers have a rate, which leaves six in the manager list. Row 2 is chosen
    // there so that a return to row 0 can be seen.
    exec("INSERT INTO kq_tbl_qmx7_staffcommissionrate (staffid, commissionrate) VALUES (1001, 5), (1005, 6)");
    openForm();
    clickCell(*form->dbgrdhSellManager, 2, QStringLiteral("StaffName"));
    ASSERT_EQ(form->qrySellManagerSelect->currentRow(), 2);
    // Another rated manager becomes current.
    exec("INSERT INTO kq_tbl_qmx7_staffcommissionrate (staffid, commissionrate) VALUES (1006, 1)");

    // 1006 got a rate behind the dialog's back, so 杨帆 can vanish from the list only if it is read
    // from the database again.
    clickCell(*form->dbgrdhCommisionWine, 1, QStringLiteral("StaffName"));

    EXPECT_EQ(form->qrySellManagerSelect->currentRow(), 0);
    EXPECT_FALSE(managersWithoutRate().contains(u"杨帆")) << "the list was read again";
}

TEST_F(StaffPerformRateSetFormTest, ARateTheDatabaseRefusesShowsItsMessageAndChangesNothing)
{
    clearRates();
    // 1005 belongs to department 3. Choosing department 2 afterwards gives managers to add while
    // the rate list still has a row to change.
    exec("INSERT INTO kq_tbl_qmx7_staffcommissionrate (staffid, commissionrate) VALUES (1005, 6)");
    openForm();
    chooseDept(2);
    const QStringList managersBefore = managersWithoutRate();
    const QString refusal = QStringLiteral("提成比例不能大于100，请输入0到100之间的比例");

    script = {typeRate(QStringLiteral("150")), press(ok)};
    QTest::mouseClick(form->btnAdd, Qt::LeftButton);
    // The same refusal is provoked twice, first by adding and then by changing, so both ways must
    // show the database's text and leave the lists as they were.
    script = {typeRate(QStringLiteral("150")), press(ok)};
    clickCell(*form->dbgrdhCommisionWine, 0, QStringLiteral("Edit"));

    QStringList messages;
    for (const ShownDialog& shown : responder->shown())
        if (shown.objectName != u"RealNumberForm")
            messages << shown.message;
    EXPECT_EQ(messages, (QStringList{refusal, refusal}));
    EXPECT_EQ(storedRateCount(), 1);
    EXPECT_EQ(storedRate(1005), u"6.00");
    EXPECT_EQ(managersWithoutRate(), managersBefore);
    EXPECT_EQ(ratedManagers(), QStringList{"陈静"});
}

TEST_F(StaffPerformRateSetFormTest, DeleteAllAsksAndEmptiesTheRateList)
{
    openForm();
    ASSERT_FALSE(ratedManagers().isEmpty());
    // Button 1 of the question is No. The rates must survive it before the second round answers
    // Yes.
    script = {press(1)};
    QTest::mouseClick(form->btnDelAll, Qt::LeftButton);
    EXPECT_GT(storedRateCount(), 0) << "No keeps the rates";

    script = {press(yes)};
    QTest::mouseClick(form->btnDelAll, Qt::LeftButton);

    ASSERT_EQ(responder->shown().size(), 2u);
    EXPECT_EQ(responder->shown().back().message, u"确定要删除所有已设置的信息吗？(Y/N)");
    EXPECT_EQ(storedRateCount(), 0);
    EXPECT_TRUE(ratedManagers().isEmpty());
    // Without rates all managers of both departments are listed, 4 + 4. The cashier of the subtree
    // test has no sales-manager group here.
    EXPECT_EQ(managersWithoutRate().size(), 8);
}

TEST_F(StaffPerformRateSetFormTest, QuickLocateMovesToTheChosenManagerOfTheListedDepartment)
{
    clearRates();
    openForm();
    chooseDept(3);
    TDictionaryExEdit& box = *form->edtSearchSellmanager;
    box.setFocus();
    // The initials of 赵磊 in pinyin. One match is offered, Return takes it, and the box is then
    // emptied and hands the focus to the manager list.
    QTest::keyClicks(&box, QStringLiteral("zl"));
    ASSERT_TRUE(box.isDroppedDown());
    ASSERT_EQ(box.listedRows().size(), 1) << "only the managers of the department are offered";
    QTest::keyClick(&box, Qt::Key_Return);

    EXPECT_EQ(form->qrySellManagerSelect->fieldText(u"StaffName"), u"赵磊");
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_TRUE(form->dbgrdhSellManager->hasFocus());
}

TEST_F(StaffPerformRateSetFormTest, AFailedDepartmentLoadSaysSoAndLeavesTheListsUnloaded)
{
    // Dropped before the form opens, and the answer queued as well, because the departments are
    // loaded while the form is being shown.
    exec("DROP PROCEDURE kq_hv_getdept");
    script = {press(ok)};
    openForm();

    ASSERT_EQ(responder->shown().size(), 1u);
    EXPECT_EQ(responder->shown().front().message, u"获取部门信息失败");
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->qrySellManagerSelect->isOpen());
    EXPECT_FALSE(form->qrySelect->isOpen());
}

} // namespace

// A negative rate is the dialog's to refuse, however small and wherever it is asked for
// (add, add all, change): no procedure is called and nothing is stored. -1 is the
// keypad's cancel and passes silently.
TEST_F(StaffPerformRateSetFormTest, ANegativeRateNeverReachesTheProcedure)
{
    clearRates();
    // One rated manager is needed so that the rate list has a row 0 whose Edit cell the third
    // entry can click.
    exec("INSERT INTO kq_tbl_qmx7_staffcommissionrate (staffid, commissionrate) VALUES (1005, 6)");
    ProcedureSpy rateCalls(fixture, QStringLiteral("kq_hv_qmx7_staffcommissionrateset"));
    // Puts the whole table into one text, here "1005=6.00", so that an added, changed or removed
    // rate shows in a single comparison.
    const QString rates = QStringLiteral(
        "SELECT string_agg(staffid || '=' || commissionrate, ' ' ORDER BY staffid)"
        " FROM kq_tbl_qmx7_staffcommissionrate");
    const QString ratesBefore = scalar(rates).toString();
    openForm();
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"add", [this] { QTest::mouseClick(form->btnAdd, Qt::LeftButton); }},
        {"add all", [this] { QTest::mouseClick(form->btnAddAll, Qt::LeftButton); }},
        {"change", [this] { clickCell(*form->dbgrdhCommisionWine, 0, QStringLiteral("Edit")); }},
    };
    const struct
    {
        const char* typed;
        QStringList messages;
    } rateCases[] = {
        {"-0.5", {QStringLiteral("提成比例不能为负数！")}},
        {"-1", {}},
    };
    // Three ways in, with two numbers each. Counting the procedure's calls besides comparing the
    // table tells a refusal by the dialog from one by the database, which would leave the table
    // unchanged too.
    for (const auto& [entry, enter] : entries) {
        for (const auto& c : rateCases) {
            SCOPED_TRACE(std::string(entry) + " with " + c.typed);
            const size_t shownBefore = responder->shown().size();
            script = {typeRate(QString::fromLatin1(c.typed))};
            if (!c.messages.isEmpty())
                script.push_back(press(ok));
            enter();
            QStringList messages;
            for (size_t i = shownBefore; i < responder->shown().size(); ++i)
                if (responder->shown()[i].objectName != u"RealNumberForm")
                    messages << responder->shown()[i].message;
            EXPECT_EQ(messages.join(u'|').toStdString(), c.messages.join(u'|').toStdString());
            EXPECT_TRUE(script.empty());
            EXPECT_EQ(rateCalls.calls().size(), 0);
            EXPECT_EQ(scalar(rates).toString(), ratesBefore);
        }
    }
}
