// The performance item settings on the demo database: loading items with the navigator,
// saving, a failed check, cancel, the item pick, the keys, and the trial run of an
// edited formula.

#include "SettingsFixture.h"

#include "formula/FormulaKeypad.h"
#include "formula/TFormulaTokenEditor.h"
#include "framework/SilentAbort.h"
#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/controls/TZorvanNavigator.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiGroupBox.h"
#include "platform/widgets/TsuiMemo.h"
#include "settings/UnitFormulaTrialRunForm.h"
#include "settings/UnitOpenBarCommissionSetForm.h"
#include "shell/UnitSysParameter.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// Test messages are streamed as std::string; toStdString gives UTF-8, so Chinese texts stay
// readable in a failure report.
std::string u8(const QString& text)
{
    return text.toStdString();
}

// Each test opens the form through openForm and compares three views of it: the form's own state,
// the rows read by SQL, and the message boxes the responder recorded. The form is declared after
// the responder and is therefore destroyed before it.
class OpenBarCommissionSetFormTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        if (IsSkipped())
            return;
        // Answers are button positions counted from 1, so this queues the first button for up to
        // four dialogs. Tests that need other replies replace the responder or give it an action.
        responder = std::make_unique<DialogResponder>(std::vector<int>{1, 1, 1, 1});
    }

    TOpenBarCommissionSetForm& openForm()
    {
        // The new form is built before the assignment destroys the previous one, so for a moment
        // two can exist. A test that must not have both resets the form itself.
        form = std::make_unique<TOpenBarCommissionSetForm>();
        form->Show();
        // Focus and key tests need an active window, because QApplication::focusWidget reports a
        // widget only while its window is active.
        QApplication::setActiveWindow(form.get());
        return *form;
    }

    QString storedDisplay(int itemId)
    {
        // Reads the display text straight from the table, so it proves what was stored and not
        // merely what the form holds.
        return scalar("SELECT cformula FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"
                      " WHERE udfitemid = $1",
                      {itemId})
            .toString();
    }

    bool editorUnlocked() const
    {
        // This and editorLocked are not opposites. With the keypad enabled but the trial run
        // button disabled both return false, so a half-switched editor fails whichever one a test
        // expects.
        return form->pnlKeypad->isEnabled() && form->sgrpbxFormularItemInfo->isEnabled() &&
               form->btnTrialRun->isEnabled() && form->FDBGridEhAllowDoubleClick;
    }

    bool editorLocked() const
    {
        return !form->pnlKeypad->isEnabled() && !form->sgrpbxFormularItemInfo->isEnabled() &&
               !form->btnTrialRun->isEnabled() && !form->FDBGridEhAllowDoubleClick;
    }

    // Presses keypad keys by component name ("btnForMul btnForNum2").
    void press(const QString& keys)
    {
        for (const QString& name : keys.split(u' ', Qt::SkipEmptyParts)) {
            // Keys are found by component name here, not by caption. A failed assertion returns
            // from press only, and the calling test runs on with the keys pressed so far.
            TsuiButton* key = form->pnlKeypad->key(name);
            ASSERT_NE(key, nullptr) << u8(name);
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }

    // Double-clicks the calculation item of that name in the item grid.
    void pickItem(const QString& name)
    {
        TDBGridEh& grid = *form->dbgrdhSysDefineItems;
        db::DataSet& items = *grid.dataSet();
        const int nameField = items.requireField(u"ItemName");
        // The search reads the data set without moving its current row, and takes the data set's
        // row number as the grid's row number. Nothing is scrolled, so the item has to lie in the
        // visible part of the grid.
        for (int row = 0; row < items.rowCount(); ++row) {
            if (items.value(row, nameField).toString() != name)
                continue;
            const QRect cell = grid.visualRect(grid.model()->index(row, 0));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            return;
        }
        // This marks the test as failed but does not stop it; the checks after the call still run.
        ADD_FAILURE() << "no calculation item " << u8(name);
    }

    std::unique_ptr<DialogResponder> responder;
    std::unique_ptr<TOpenBarCommissionSetForm> form;
};

TEST_F(OpenBarCommissionSetFormTest, ShowingLoadsTheFirstItemAndTheNavigatorReplacesTheRow)
{
    TOpenBarCommissionSetForm& shown = openForm();
    EXPECT_EQ(shown.FUDFItemID, 1);
    EXPECT_EQ(shown.FUDFItemName, u"酒水业绩");
    EXPECT_EQ(shown.editor().displayText(), storedDisplay(1));
    EXPECT_EQ(shown.mmoUserDefineItemsCn->text(), storedDisplay(1));
    EXPECT_EQ(shown.editor().tokenCount(), 3);
    // The button is looked up by its object name, so the odd spelling has to match the name given
    // to the token buttons.
    EXPECT_NE(shown.sgrpbxFormularItemInfo->findChild<TsuiButton*>("SuiBtton2"), nullptr);
    EXPECT_TRUE(shown.zrvnvgtrButton->isEditing());
    EXPECT_TRUE(editorUnlocked());

    shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Next);
    EXPECT_EQ(shown.FUDFItemID, 2);
    EXPECT_EQ(shown.editor().displayText(), storedDisplay(2));
    EXPECT_EQ(shown.editor().tokenCount(), 3);
    // Items 1 and 2 both have three tokens, so the token count alone would not reveal buttons left
    // behind. Counting the children does: three old and three new ones would make 6.
    EXPECT_EQ(shown.sgrpbxFormularItemInfo->findChildren<TsuiButton*>().size(), 3);
    EXPECT_TRUE(editorUnlocked()) << "moving while editing keeps the editor open";
    EXPECT_TRUE(responder->messages().isEmpty()) << u8(responder->messages().join(u'|'));
}

TEST_F(OpenBarCommissionSetFormTest, SaveStoresBothTextsLocksAndStaysOnTheSavedItem)
{
    TOpenBarCommissionSetForm& shown = openForm();
    shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Next);
    // Two tokens are added to the three of item 2, which gives the executable text its final *2.
    // The edited text is kept before saving, to compare with both the table and the editor
    // afterwards.
    press("btnForMul btnForNum2");
    const QString edited = shown.editor().displayText();

    EXPECT_TRUE(shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Save));
    EXPECT_EQ(storedDisplay(2), edited);
    EXPECT_EQ(scalar("SELECT formula FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"
                     " WHERE udfitemid = 2")
                  .toString(),
              u"[RoomFee]*0.5*2");
    // The form's own id and the data set's current row are checked separately, because a save that
    // went back to the first item could leave either of them at 1.
    EXPECT_EQ(shown.FUDFItemID, 2);
    EXPECT_EQ(shown.qryPMUserDefineItems->fieldValue(u"UDFItemID").toInt(), 2);
    EXPECT_EQ(shown.editor().displayText(), edited);
    EXPECT_FALSE(shown.zrvnvgtrButton->isEditing());
    EXPECT_TRUE(editorLocked());
    EXPECT_TRUE(responder->messages().isEmpty()) << u8(responder->messages().join(u'|'));

    // Edit opens the editor again.
    shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Edit);
    EXPECT_TRUE(editorUnlocked());
}

// An edit is never lost without a word: moving to another item (下条) or closing (the close
// box) asks "是否保存修改？". 保存 stores it, and after a move the editing goes on at the
// next item; 不保存 gives it up; 取消, or a save the check refuses, stays with the edit.
// The form names the item it holds.
TEST_F(OpenBarCommissionSetFormTest, MovingOffOrClosingWithAnUnsavedEditAsksToSaveIt)
{
    // The values are positions in the button row 取消, 保存, 不保存, which is itself checked below.
    // Reordering the buttons means changing this enum as well.
    enum Answer { cancel = 1, save = 2, discard = 3 };
    struct Case
    {
        const char* name;
        bool close; // the close box, else 下条
        const char* keys;
        int answer;
        // leaves says whether the item or the window is left, stored whether the table has the new
        // text. They differ for 不保存, which leaves without storing; a refused save does neither.
        bool leaves;
        bool stored;
        QStringList messages;
    };
    const QString question = QStringLiteral("是否保存修改？");
    const Case cases[] = {
        {"move, 取消", false, "btnForMul btnForNum2", cancel, false, false, {question}},
        {"move, 保存", false, "btnForMul btnForNum2", save, true, true, {question}},
        {"move, 不保存", false, "btnForMul btnForNum2", discard, true, false, {question}},
        {"move, 保存 refused by the check", false, "btnForAdd", save, false, false,
         {question, QStringLiteral("算式不完整！请检查公式")}},
        {"close, 取消", true, "btnForMul btnForNum2", cancel, false, false, {question}},
        {"close, 保存", true, "btnForMul btnForNum2", save, true, true, {question}},
        {"close, 不保存", true, "btnForMul btnForNum2", discard, true, false, {question}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.reset(); // responders nest: the case's own replaces the fixture's
        // The first answer goes to the question, the second acknowledges the message of a refused
        // save.
        responder = std::make_unique<DialogResponder>(std::vector<int>{c.answer, 1});
        TOpenBarCommissionSetForm& shown = openForm();
        EXPECT_EQ(shown.lblUDFItemName->text(), QStringLiteral("业绩项目：酒水业绩"));
        // Read anew in each case, because the cases share one database. Once the second case has
        // saved its two tokens, later cases start from that longer formula of item 1.
        const QString before = storedDisplay(1);
        press(QString::fromLatin1(c.keys));
        const QString edited = shown.editor().displayText();

        // The close box and 下条 are clicked with the mouse, so the controls a user touches are
        // tested and not just the navigator's ClickButton.
        if (c.close)
            QTest::mouseClick(shown.suiForm1->closeButton(), Qt::LeftButton);
        else
            QTest::mouseClick(shown.zrvnvgtrButton->button(TZorvanNavigateBtn::Next), Qt::LeftButton);

        EXPECT_EQ(responder->messages(), c.messages);
        // Stops the test when no dialog was shown, since the next check reads the first entry.
        ASSERT_FALSE(responder->shown().empty());
        EXPECT_EQ(responder->shown()[0].buttons,
                  (QStringList{"取消(&C)", "保存(&S)", "不保存(&N)"}));
        EXPECT_EQ(storedDisplay(1), c.stored ? edited : before);
        // Leaving shows differently in the two ways: a close is judged by the window's visibility,
        // a move by item 2 being loaded with its stored text and the editor still open.
        if (c.close) {
            EXPECT_EQ(shown.isVisible(), !c.leaves);
        } else if (c.leaves) {
            EXPECT_EQ(shown.FUDFItemID, 2);
            EXPECT_EQ(shown.lblUDFItemName->text(), QStringLiteral("业绩项目：房费业绩"));
            EXPECT_EQ(shown.editor().displayText(), storedDisplay(2));
            EXPECT_TRUE(editorUnlocked());
        }
        // Applies to moves and closes alike: item 1 is still held, with the edited tokens and not
        // the stored ones.
        if (!c.leaves) {
            EXPECT_EQ(shown.FUDFItemID, 1);
            EXPECT_EQ(shown.editor().displayText(), edited);
            EXPECT_TRUE(shown.isVisible());
        }
    }
}

TEST_F(OpenBarCommissionSetFormTest, FailedCheckKeepsTheTokensAndDropsTheNavigatorsSave)
{
    TOpenBarCommissionSetForm& shown = openForm();
    press("btnForAdd");
    const QString edited = shown.editor().displayText();

    // A refused save comes back as false. The navigator must also stay in its editing state, or
    // the user could not correct the formula and save again.
    EXPECT_FALSE(shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Save));
    EXPECT_EQ(responder->messages(), QStringList{"算式不完整！请检查公式"});
    EXPECT_EQ(shown.editor().displayText(), edited);
    // The three stored tokens plus the plus sign; the refused operator is not removed.
    EXPECT_EQ(shown.editor().tokenCount(), 4);
    EXPECT_TRUE(shown.zrvnvgtrButton->isEditing());
    EXPECT_TRUE(editorUnlocked());
    EXPECT_NE(storedDisplay(1), edited);
}

TEST_F(OpenBarCommissionSetFormTest, CancelRebuildsTheRowFromTheStoredFormula)
{
    TOpenBarCommissionSetForm& shown = openForm();
    shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Last);
    // Item 3 has three tokens, so two deletions leave one. Adding the stored formula to that
    // remainder would give 4 tokens, not the 3 expected after the cancel.
    press("btnForDel btnForDel");
    ASSERT_EQ(shown.editor().tokenCount(), 1);

    EXPECT_TRUE(shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Cancel));
    EXPECT_EQ(shown.FUDFItemID, 3);
    EXPECT_EQ(shown.editor().displayText(), storedDisplay(3));
    EXPECT_EQ(shown.editor().tokenCount(), 3);
    EXPECT_EQ(shown.editor().buttonCounter(), 3) << "the row was cleared before it was rebuilt";
    EXPECT_FALSE(shown.zrvnvgtrButton->isEditing());
    EXPECT_TRUE(editorLocked());
}

TEST_F(OpenBarCommissionSetFormTest, WithoutItemsTheEditorIsEmptyAndASaveNeedsAName)
{
    // The rows must go before the form opens, because showing it loads the first item.
    exec("DELETE FROM kq_tbl_qmx7_openbarcommissionuserdefineitems");
    TOpenBarCommissionSetForm& shown = openForm();
    EXPECT_EQ(shown.editor().tokenCount(), 0);
    EXPECT_TRUE(shown.FUDFItemName.isEmpty());
    EXPECT_FALSE(shown.zrvnvgtrButton->isEditing()) << "Edit needs an item";

    // The handler is called directly so that its SilentAbort reaches the test. The count
    // afterwards shows that the abort came before any row was inserted.
    EXPECT_THROW(shown.zrvnvgtrButtonClick(TZorvanNavigateBtn::Save), SilentAbort);
    EXPECT_EQ(responder->messages(), QStringList{"业绩项目名称不为空！"});
    EXPECT_EQ(scalar("SELECT count(*) FROM kq_tbl_qmx7_openbarcommissionuserdefineitems").toInt(),
              0);
}

TEST_F(OpenBarCommissionSetFormTest, PickingAnOrdinaryItemAsksOneQuestionOfTheDatabase)
{
    TOpenBarCommissionSetForm& shown = openForm();
    press("btnForAdd");
    // The counter is reset after opening the form and pressing the key, so only the pick is
    // measured. pickItem itself searches rows already loaded and adds no round trip.
    connection.resetRoundTrips();
    pickItem(QStringLiteral("房费"));
    EXPECT_EQ(connection.roundTrips(), 1) << "the deduction item's checks ran for another item";
    EXPECT_EQ(shown.editor().lastTokenCaption(), u"[房费]");
    EXPECT_TRUE(responder->messages().isEmpty()) << u8(responder->messages().join(u'|'));
}

// The deduction item without formula or without goods: its message, the deduction
// dialog instead of a token, and the item list read again after the dialog (here the
// item is renamed while the dialog is open).
TEST_F(OpenBarCommissionSetFormTest, PickingTheDeductionItemWithoutItsSettingsOpensTheDeductionDialog)
{
    // The cases build on each other: the goods deleted by the first are still missing in the
    // second. The second therefore has neither goods nor formula, and its expected message shows
    // that the formula is reported first.
    const struct
    {
        const char* what;
        const char* fixture;
        const char* message;
    } cases[] = {
        {"no goods", "DELETE FROM kq_tbl_winecommisionsetdetail", "请选择商品扣减项的商品！"},
        {"no formula", "UPDATE kq_tbl_winecommisionset SET formula = '', cformula = ''",
         "请先填写商品扣减项的计算公式！"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        exec(QString::fromUtf8(example.fixture));
        // The name is read again in each round because the action below lengthens it. After the
        // first round it ends in 新, after the second in 新新.
        const QString name =
            scalar("SELECT commisionsetname FROM kq_tbl_winecommisionset WHERE commisionsign = 99")
                .toString();
        QStringList shown;
        responder->setAction([&](QDialog& dialog) {
            // The object name is noted for every dialog, then replaced by the text if it is a
            // message box. The list thus shows the order: first the message, then the deduction
            // dialog.
            shown << dialog.objectName();
            if (auto* message = qobject_cast<TZorvanMessageDialog*>(&dialog)) {
                shown.last() = message->messageText();
                QTest::mouseClick(message->button(1), Qt::LeftButton);
                return;
            }
            // The rename goes to the database behind the form's back, so the form can show the new
            // name only by reading the items again.
            exec("UPDATE kq_tbl_winecommisionset SET commisionsetname = commisionsetname || '新'");
            dialog.close();
        });
        TOpenBarCommissionSetForm& opened = openForm();
        press("btnForAdd");
        const QString before = opened.editor().displayText();
        pickItem(name);
        EXPECT_EQ(shown, (QStringList{QString::fromUtf8(example.message), "WineDeductSetForm"}));
        // The plus sign pressed before the pick must still be the last token, with nothing added
        // after it.
        EXPECT_EQ(opened.editor().displayText(), before);
        EXPECT_EQ(opened.qrySysDefineItems->fieldText(u"ItemName"), name + QStringLiteral("新"));
        // Destroys this round's form before the next one is built, as openForm alone would let
        // them overlap.
        form.reset();
    }
}

TEST_F(OpenBarCommissionSetFormTest, EnterMovesTheFocusOnlyWhileEditing)
{
    TOpenBarCommissionSetForm& shown = openForm();
    shown.dbgrdhSysDefineItems->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), shown.dbgrdhSysDefineItems);
    QTest::keyClick(shown.dbgrdhSysDefineItems, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), shown.dbgrdhSysDefineItems);

    shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Cancel);
    // Cancel has ended the editing; this makes sure of it, since otherwise the second Enter would
    // test the same state as the first.
    ASSERT_FALSE(shown.zrvnvgtrButton->ReadSaveEnabled());
    shown.dbgrdhSysDefineItems->setFocus();
    QTest::keyClick(shown.dbgrdhSysDefineItems, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), shown.dbgrdhSysDefineItems);
    EXPECT_TRUE(shown.isVisible());
}

TEST_F(OpenBarCommissionSetFormTest, FunctionKeysPressTheNavigatorAndEscapeClosesOnlyWhenIdle)
{
    TOpenBarCommissionSetForm& shown = openForm();
    // The function keys and Esc are sent to the item grid, not to the form, so the test also shows
    // that the form reacts while a child has the focus.
    QWidget* focus = shown.dbgrdhSysDefineItems;
    focus->setFocus();
    // Gives the first Esc something to undo. Esc has two stages here: with an edit open it cancels
    // and the window stays, and only the Esc at the end, with no edit open, closes it.
    press("btnForMul btnForNum3");

    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(shown.editor().displayText(), storedDisplay(1)) << "Esc cancels the edit";
    EXPECT_TRUE(editorLocked());
    EXPECT_TRUE(shown.isVisible());

    QTest::keyClick(focus, Qt::Key_F3);
    EXPECT_TRUE(editorUnlocked());
    // Moving on right after F3 has no change to ask about, and the empty message list at the end
    // confirms that no question came up.
    shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Next);
    press("btnForAdd btnForNum1");
    // F4 saves item 2 and locks the editor, which also leaves the form without an edit for the
    // closing Esc.
    QTest::keyClick(focus, Qt::Key_F4);
    EXPECT_EQ(storedDisplay(2), shown.editor().displayText());
    EXPECT_TRUE(editorLocked());

    connection.resetRoundTrips();
    QTest::keyClick(focus, Qt::Key_F8);
    EXPECT_EQ(connection.roundTrips(), 1) << "F8 reloads the calculation items";

    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(shown.isVisible()) << "Esc without an edit closes the dialog";
    EXPECT_EQ(shown.editor().tokenCount(), 0) << "closing clears the token row";
    EXPECT_TRUE(responder->messages().isEmpty()) << u8(responder->messages().join(u'|'));
}

// The database takes an executable formula of at most 4000 characters: one of exactly
// that length is saved, one character more is refused with the database's message and
// leaves the stored formula and the edited tokens as they were. "[房费] * 1.5555…" is
// "[RoomFee]*1.5555…": a long number makes the length with three tokens.
TEST_F(OpenBarCommissionSetFormTest, AFormulaOfTheLongestLengthIsSavedAndOneCharacterMoreRefused)
{
    // [RoomFee] has 9 characters, the * one and 1. two, which makes 12. With 3988 decimals the
    // text has exactly 4000 characters, with 3989 it has 4001.
    const struct
    {
        int decimals;
        bool saved;
    } cases[] = {
        {3988, true},
        {3989, false},
    };
    // Both cases use the same form and item, so their order matters: the formula saved by the
    // first is the one the refused second must leave in place.
    TOpenBarCommissionSetForm& shown = openForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimals);
        const QString storedBefore = storedDisplay(1);
        shown.editor().LoadFormulaTokens(QStringLiteral("[房费] * 1.") + QString(c.decimals, u'5'));
        const QString edited = shown.editor().displayText();
        // The responder's list grows over both cases, so the messages of this case are those from
        // this position on.
        const size_t shownBefore = responder->shown().size();

        EXPECT_EQ(shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Save), c.saved);

        const QString executable = scalar("SELECT formula FROM kq_tbl_qmx7_openbarcommissionuserdefineitems"
                                          " WHERE udfitemid = 1")
                                       .toString();
        QStringList messages;
        for (size_t i = shownBefore; i < responder->shown().size(); ++i)
            messages << responder->shown()[i].message;
        if (c.saved) {
            EXPECT_EQ(executable.size(), 4000);
            EXPECT_EQ(storedDisplay(1), edited);
            EXPECT_TRUE(messages.isEmpty()) << u8(messages.join(u'|'));
            // A save locks the editor, so it is opened again for the next case.
            shown.zrvnvgtrButton->ClickButton(TZorvanNavigateBtn::Edit);
        } else {
            EXPECT_EQ(storedDisplay(1), storedBefore);
            EXPECT_EQ(shown.editor().displayText(), edited);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(u"最多4000个字符")) << u8(messages[0]);
        }
    }
}

// --- trial run ---------------------------------------------------------------------------

// The values of one column of the trial window's rows, as text.
QStringList columnTexts(const db::DataSet& rows, const char* field)
{
    // The texts keep the order of the rows, so last() is the bottom row of the trial window, where
    // the tests expect the total.
    QStringList texts;
    const int index = rows.requireField(QString::fromLatin1(field));
    for (int row = 0; row < rows.rowCount(); ++row)
        texts << rows.value(row, index).toString();
    return texts;
}

TEST_F(OpenBarCommissionSetFormTest, TrialRunShowsTheEditedFormulaBesideTheStoredOneAndStoresNothing)
{
    TOpenBarCommissionSetForm& shown = openForm();
    // This is the difference of the two items, doubled. The check on the rows relies on the stored
    // formula of item 1 being that plain difference: a stored value of 150 must stand beside an
    // edited one of 300.
    shown.editor().LoadFormulaTokens(QStringLiteral("( [酒水金额] - [商品扣减项] ) * 2"));
    // Both texts of all items are joined in the order of their ids, so equal data gives an equal
    // string and a change to any item would show.
    const QString formulasBefore =
        scalar("SELECT string_agg(formula || cformula, '|' ORDER BY udfitemid)"
               " FROM kq_tbl_qmx7_openbarcommissionuserdefineitems")
            .toString();
    const QDate businessDay = FromHostDateTime(GetBusinessDate(HostContext)).date();

    // The checks are inside the action and would silently not run if no window opened; this flag,
    // tested after the click, catches that.
    bool seen = false;
    responder->setAction([&](QDialog& dialog) {
        auto* trial = qobject_cast<TFormulaTrialRunForm*>(&dialog);
        ASSERT_NE(trial, nullptr) << u8(dialog.objectName());
        seen = true;
        // The range offered is the seven days before the business day: for a business day on the
        // 10th it runs from the 3rd to the 9th, both included.
        EXPECT_EQ(trial->dtp_BeginDate->date(), businessDay.addDays(-7));
        EXPECT_EQ(trial->dtp_EndDate->date(), businessDay.addDays(-1));
        EXPECT_TRUE(trial->lblFormula->text().endsWith(shown.editor().displayText()));
        const db::DataSet& rows = *trial->dbgrdhTrialRun->dataSet();
        // The ninth row is the total, so eight rows come before it. The doubling is checked on the
        // total as well.
        ASSERT_EQ(rows.rowCount(), 9);
        EXPECT_EQ(columnTexts(rows, "StaffName").last(), u"合计");
        // These are copies of the texts, while rows refers to the live data set. After the second
        // query the old total is still here to compare with.
        const QStringList stored = columnTexts(rows, "StoredValue");
        const QStringList edited = columnTexts(rows, "EditedValue");
        for (int row = 0; row < rows.rowCount(); ++row)
            EXPECT_EQ(db::Decimal::parse(edited[row]),
                      *db::Decimal::parse(stored[row]) + *db::Decimal::parse(stored[row]))
                << row;

        // Another range is one round trip.
        trial->dtp_BeginDate->setDate(businessDay.addDays(-30));
        connection.resetRoundTrips();
        QTest::mouseClick(trial->btn_Query, Qt::LeftButton);
        EXPECT_EQ(connection.roundTrips(), 1);
        EXPECT_GT(db::Decimal::parse(columnTexts(rows, "StoredValue").last()),
                  db::Decimal::parse(stored.last()));
        dialog.close();
    });
    QTest::mouseClick(shown.btnTrialRun, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(scalar("SELECT string_agg(formula || cformula, '|' ORDER BY udfitemid)"
                     " FROM kq_tbl_qmx7_openbarcommissionuserdefineitems")
                  .toString(),
              formulasBefore);
    EXPECT_TRUE(shown.zrvnvgtrButton->isEditing()) << "the trial run leaves the edit open";
}

TEST_F(OpenBarCommissionSetFormTest, TrialRunShowsTheDatabasesRefusal)
{
    // The formula of item 1 uses the deduction item, so without goods the database refuses the
    // calculation even though nothing was edited.
    exec("DELETE FROM kq_tbl_winecommisionsetdetail");
    TOpenBarCommissionSetForm& shown = openForm();
    QTest::mouseClick(shown.btnTrialRun, Qt::LeftButton);
    // The refusal is recorded first and the trial window second, so the window still appears after
    // the message is acknowledged. The size is asserted because both entries are read below.
    ASSERT_EQ(responder->shown().size(), 2u);
    EXPECT_EQ(responder->shown()[0].message,
              u"“商品扣减项”没有商品或类别，请先在“商品扣减项设置”中添加要扣减的商品或类别");
    EXPECT_EQ(responder->shown()[1].objectName, u"FormulaTrialRunForm");
}

TEST_F(OpenBarCommissionSetFormTest, TrialRunChecksTheFormulaAsASaveWould)
{
    TOpenBarCommissionSetForm& shown = openForm();
    // The division sign leaves the formula without its last operand, and the text expected is the
    // same one a refused save shows.
    press("btnForDiv");
    QTest::mouseClick(shown.btnTrialRun, Qt::LeftButton);
    EXPECT_EQ(responder->messages(), QStringList{"算式不完整！请检查公式"});
}

} // namespace
