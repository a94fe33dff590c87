// The commodity deduction dialog on real widgets against the venue database: the set
// created on first opening, the product list by category, adding and deleting entries,
// the quick-locate keyboard loop, add all, and the formula stored when it closes.
#include "DeductionFixture.h"

#include "formula/FormulaKeypad.h"
#include "formula/TFormulaTokenEditor.h"
#include "framework/KeepOnScreen.h"
#include "platform/controls/TDictionaryExEdit.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TMemTableEh.h"
#include "platform/widgets/TsuiArrowButton.h"
#include "platform/widgets/TsuiButton.h"
#include "support/WholeInside.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace {

using Deduction = DeductionFixture;

constexpr int importedBeers = 122; // 进口啤酒, under 啤酒 (12) under 酒水 (1)
constexpr int beers = 12;

// The products the list must hold for a category (-1 all), in their order.
QString expectedProducts(int setId, int sortId)
{
    // A product counts as entered only through an entry with winetype 0, so a category entry hides
    // none of its products. With sortId -1 the first half of the OR is true and the subtree is not
    // consulted. The second arg call fills both places marked %2.
    return QStringLiteral(
               "SELECT m.materialid FROM kq_tbl_material m WHERE m.sorttype = 1 AND m.status = 0 "
               "AND m.materialid NOT IN (SELECT materialid FROM kq_tbl_winecommisionsetdetail "
               "WHERE commisionsetid = %1 AND winetype = 0) "
               "AND (%2 = -1 OR m.materialsortid IN (SELECT materialsortid FROM "
               "kq_fn_getmaterialsortsubtree(%2))) ORDER BY m.serialnumber")
        .arg(setId)
        .arg(sortId);
}

// A child's own geometry is relative to its parent, so the corner is mapped to the screen before
// it is compared with the work area.
QRect screenRect(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// Scrolled to its right end, the grid shows its last column whole; at its left end,
// its first.
void expectEveryColumnReachable(TDBGridEh& grid)
{
    SCOPED_TRACE(grid.objectName().toStdString());
    const QHeaderView* header = grid.horizontalHeader();
    QScrollBar* bar = grid.horizontalScrollBar();
    // Visual position 0 is turned into a logical index, because columns can stand in another order
    // than their numbers.
    const int first = header->logicalIndex(0);
    const int last = header->logicalIndex(header->count() - 1);
    bar->setValue(bar->maximum());
    // The last column's left edge plus its width must not pass the viewport's right edge. With
    // columns that fit, the bar's range is empty and the check holds without scrolling.
    EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last),
              grid.viewport()->width());
    bar->setValue(bar->minimum());
    EXPECT_EQ(header->sectionViewportPosition(first), 0);
}

std::string text(const QStringList& texts)
{
    return texts.join(QStringLiteral("\n")).toStdString();
}

} // namespace

TEST_F(Deduction, OpeningWithoutASetCreatesItOnceAndShowsItEmpty)
{
    // Removes the demo's set so that the opening has to create one.
    database->exec(QStringLiteral("DELETE FROM kq_tbl_winecommisionset WHERE commisionsign = 99"));
    int createdId = -1;
    // Opens with -1, which is what FindDeductSetID returns when no set exists. The id is copied
    // out because the dialog is only reachable inside the callback.
    runDialog(
        [&](TWineDeductSetForm& dialog) {
            createdId = dialog.FCommisionSetID;
            EXPECT_TRUE(dialog.qryCommisionWine->isOpen());
            EXPECT_TRUE(dialog.qryCommisionWine->isEmpty());
            EXPECT_EQ(dialog.editor().tokenCount(), 0);
        },
        -1);
    EXPECT_EQ(createdId, deductSetId());
    EXPECT_EQ(FindDeductSetID(), createdId);
    EXPECT_EQ(value("SELECT count(*) FROM kq_tbl_winecommisionset WHERE commisionsign = 99"), "1");
    EXPECT_EQ(value(QStringLiteral("SELECT machineip FROM kq_tbl_winecommisionset WHERE commisionsetid = %1")
                        .arg(createdId)),
              QStringLiteral("192.168.1.20"));

    // The second opening must find the set of the first one. The count of 1 before and after shows
    // that nothing was created again.
    runDialog([&](TWineDeductSetForm& dialog) { EXPECT_EQ(dialog.FCommisionSetID, createdId); });
    EXPECT_EQ(value("SELECT count(*) FROM kq_tbl_winecommisionset WHERE commisionsign = 99"), "1");
    EXPECT_TRUE(shownMessages.isEmpty()) << text(shownMessages);
}

TEST_F(Deduction, TheTopNodeListsEveryProductAndACategoryItsSubtree)
{
    const int setId = deductSetId();
    // Two products are entered beforehand, so both the full list and the category's list have
    // something to leave out.
    database->exec(QStringLiteral("INSERT INTO kq_tbl_winecommisionsetdetail (commisionsetid, commisionsign, "
                                  "winetype, materialid, materialsortid) "
                                  "SELECT %1, 99, 0, materialid, materialsortid FROM kq_tbl_material "
                                  "WHERE materialsortid = %2 LIMIT 2")
                       .arg(setId)
                       .arg(importedBeers));
    runDialog([&](TWineDeductSetForm& dialog) {
        EXPECT_EQ(dialog.mtblhWineSort->fieldValue(u"MaterialSortID").toInt(), -1);
        EXPECT_EQ(column(*dialog.qryMaterialInfo, "MaterialID"), ids(expectedProducts(setId, -1)));
        ASSERT_TRUE(dialog.mtblhWineSort->locate(u"MaterialSortID", beers));
        // The two entered products belong to 122, which lies under 12, so this list proves both
        // the descent into the subtree and the exclusion.
        EXPECT_EQ(column(*dialog.qryMaterialInfo, "MaterialID"), ids(expectedProducts(setId, beers)));
        // Guards against a filter that has no effect: the category must list fewer products than
        // the top node.
        EXPECT_LT(dialog.qryMaterialInfo->rowCount(), ids(expectedProducts(setId, -1)).size());
    });
}

TEST_F(Deduction, AddingAProductMovesItToTheEntriesAndDeletingItPutsItBack)
{
    // One yes for the question that the delete button asks. Adding asks nothing.
    answers = {true};
    runDialog([&](TWineDeductSetForm& dialog) {
        ASSERT_TRUE(dialog.mtblhWineSort->locate(u"MaterialSortID", importedBeers));
        // Row 1 is used and not row 0, which is current after loading, so the product that moves
        // must be the one double-clicked.
        const int product = dialog.qryMaterialInfo->value(1, 0).toInt();
        const QString name = dialog.qryMaterialInfo->fieldText(u"MaterialName");
        doubleClickRow(dialog.dbgrdhMaterialInfo, 1);

        EXPECT_FALSE(column(*dialog.qryMaterialInfo, "MaterialID").contains(product));
        ASSERT_EQ(dialog.qryCommisionWine->rowCount(), 1);
        EXPECT_EQ(dialog.qryCommisionWine->fieldValue(u"MaterialID").toInt(), product);
        EXPECT_EQ(dialog.qryCommisionWine->fieldText(u"WineTypeName"), QStringLiteral("商品"));

        QTest::mouseClick(dialog.btnDel, Qt::LeftButton);
        EXPECT_TRUE(dialog.qryCommisionWine->isEmpty());
        // Deleting puts the category tree back on its top node, so the product is looked for in
        // the full list and not in the category chosen before.
        EXPECT_EQ(dialog.mtblhWineSort->fieldValue(u"MaterialSortID").toInt(), -1);
        EXPECT_TRUE(column(*dialog.qryMaterialInfo, "MaterialID").contains(product));
        ASSERT_EQ(shownMessages.size(), 1);
        EXPECT_TRUE(shownMessages[0].startsWith(QStringLiteral("确实要删除[")));
        EXPECT_TRUE(shownMessages[0].endsWith(QStringLiteral("]吗？(Y/N)"))) << text(shownMessages);
        Q_UNUSED(name);
    });
}

// A category is entered as one entry of its own kind. Its products stay in the product list, since
// only a product's own entry takes it out, and the top node stands for no category that could be
// entered.
TEST_F(Deduction, AddingACategoryLeavesTheProductsAndTheTopNodeAddsNothing)
{
    runDialog([&](TWineDeductSetForm& dialog) {
        QTest::mouseClick(dialog.btnAddWineSort, Qt::LeftButton); // the top node
        EXPECT_TRUE(dialog.qryCommisionWine->isEmpty());

        ASSERT_TRUE(dialog.mtblhWineSort->locate(u"MaterialSortID", importedBeers));
        const QList<int> products = column(*dialog.qryMaterialInfo, "MaterialID");
        QTest::mouseClick(dialog.btnAddWineSort, Qt::LeftButton);
        ASSERT_EQ(dialog.qryCommisionWine->rowCount(), 1);
        EXPECT_EQ(dialog.qryCommisionWine->fieldText(u"WineTypeName"), QStringLiteral("类别"));
        EXPECT_EQ(dialog.qryCommisionWine->fieldValue(u"MaterialSortID").toInt(), importedBeers);
        EXPECT_EQ(column(*dialog.qryMaterialInfo, "MaterialID"), products);
    });
    EXPECT_TRUE(shownMessages.isEmpty()) << text(shownMessages);
}

// Follows the keyboard loop: type the initials, Return to find the product, Return again to enter
// it, and the box is ready for the next one.
TEST_F(Deduction, QuickLocateChoosesEnterAddsAndTheFocusReturnsToTheBox)
{
    runDialog([&](TWineDeductSetForm& dialog) {
        dialog.activateWindow();
        ASSERT_TRUE(dialog.mtblhWineSort->locate(u"MaterialSortID", importedBeers));
        // Takes the category's last product in list order, so that finding it has to move the list
        // away from its first row.
        const QString pinyin = value(QStringLiteral(
            "SELECT materialpy FROM kq_tbl_material WHERE materialsortid = %1 AND status = 0 "
            "ORDER BY serialnumber DESC LIMIT 1").arg(importedBeers));
        const int wanted = value(QStringLiteral("SELECT materialid FROM kq_tbl_material WHERE materialpy = '%1'")
                                     .arg(pinyin)).toInt();
        // The first round enters the product. The second types the same letters again and stops
        // there, because the box must have nothing to offer.
        for (int round = 0; round < 2; ++round) {
            dialog.lcbSearchMaterialName->setFocus();
            QTest::keyClicks(dialog.lcbSearchMaterialName, pinyin.toLower());
            if (round == 1) {
                // Entered now: the box no longer offers it.
                EXPECT_TRUE(dialog.lcbSearchMaterialName->listedRows().isEmpty());
                break;
            }
            ASSERT_EQ(dialog.lcbSearchMaterialName->listedRows().size(), 1);
            QTest::keyClick(dialog.lcbSearchMaterialName, Qt::Key_Return);
            EXPECT_EQ(dialog.qryMaterialInfo->fieldValue(u"MaterialID").toInt(), wanted);
            // focusWidget() names the dialog's focused child even when the window is not active,
            // so the check does not depend on the window system.
            EXPECT_EQ(dialog.focusWidget(), dialog.dbgrdhMaterialInfo);
            EXPECT_TRUE(dialog.lcbSearchMaterialName->text().isEmpty());

            // The same key now has another effect because the focus is in the product grid: it
            // enters the current product and sends the focus back to the box.
            QTest::keyClick(dialog.dbgrdhMaterialInfo, Qt::Key_Return);
            EXPECT_EQ(dialog.qryCommisionWine->fieldValue(u"MaterialID").toInt(), wanted);
            EXPECT_EQ(dialog.focusWidget(), dialog.lcbSearchMaterialName);
        }
    });
    EXPECT_TRUE(shownMessages.isEmpty()) << text(shownMessages);
}

TEST_F(Deduction, DeleteAllAsksOnlyWhenThereAreEntries)
{
    answers = {true};
    runDialog([&](TWineDeductSetForm& dialog) {
        // With no entries the button asks nothing, so the single answer is still there for the
        // question further down.
        QTest::mouseClick(dialog.btnDelAll, Qt::LeftButton);
        EXPECT_TRUE(shownMessages.isEmpty());
        ASSERT_TRUE(dialog.mtblhWineSort->locate(u"MaterialSortID", importedBeers));
        doubleClickRow(dialog.dbgrdhMaterialInfo, 0);
        // Row 0 again, but another product: the first one left the list when it was entered, so
        // two entries result.
        doubleClickRow(dialog.dbgrdhMaterialInfo, 0);
        ASSERT_EQ(dialog.qryCommisionWine->rowCount(), 2);
        QTest::mouseClick(dialog.btnDelAll, Qt::LeftButton);
        EXPECT_EQ(shownMessages, QStringList{QStringLiteral("确定要删除所有商品吗？(Y/N)")});
        EXPECT_TRUE(dialog.qryCommisionWine->isEmpty());
    });
}

TEST_F(Deduction, AFailingEntryCallShowsItsMessageAndRefreshesNothing)
{
    const int setId = deductSetId();
    runDialog([&](TWineDeductSetForm& dialog) {
        ASSERT_TRUE(dialog.mtblhWineSort->locate(u"MaterialSortID", importedBeers));
        // The id is read before the entry is made elsewhere. The dialog's list is then out of
        // date, which is what makes the call fail.
        const int product = dialog.qryMaterialInfo->value(0, 0).toInt();
        // Another workstation enters the product meanwhile.
        database->exec(QStringLiteral("INSERT INTO kq_tbl_winecommisionsetdetail (commisionsetid, "
                                      "commisionsign, winetype, materialid, materialsortid) "
                                      "VALUES (%1, 99, 0, %2, %3)")
                           .arg(setId)
                           .arg(product)
                           .arg(importedBeers));
        doubleClickRow(dialog.dbgrdhMaterialInfo, 0);
        ASSERT_EQ(shownMessages.size(), 1);
        EXPECT_TRUE(shownMessages[0].startsWith(QStringLiteral("该商品或类别已在扣减列表中")))
            << text(shownMessages);
        EXPECT_TRUE(dialog.qryCommisionWine->isEmpty()) << "the entry list was not read again";
        // The product is still in its row although it has been entered meanwhile, so a refused
        // call does not read the product list again either.
        EXPECT_EQ(dialog.qryMaterialInfo->value(0, 0).toInt(), product);
    });
}

TEST_F(Deduction, AddAllSendsEveryProductAndReportsEveryRefusalInOneBox)
{
    const int setId = deductSetId();
    answers = {true};
    runDialog([&](TWineDeductSetForm& dialog) {
        ASSERT_TRUE(dialog.mtblhWineSort->locate(u"MaterialSortID", beers));
        // The ids are noted before the click, since the list is empty afterwards and the later
        // checks need their number and the last of them.
        const QList<int> products = column(*dialog.qryMaterialInfo, "MaterialID");
        ASSERT_GE(products.size(), 3);
        // The second product is entered behind the dialog's back, so add-all still sends it and
        // the database refuses it.
        database->exec(QStringLiteral("INSERT INTO kq_tbl_winecommisionsetdetail (commisionsetid, "
                                      "commisionsign, winetype, materialid, materialsortid) "
                                      "SELECT %1, 99, 0, materialid, materialsortid FROM kq_tbl_material "
                                      "WHERE materialid = %2")
                           .arg(setId)
                           .arg(products[1]));
        const QString refusedName = dialog.qryMaterialInfo->value(1, dialog.qryMaterialInfo->fieldIndex(u"MaterialName")).toString();
        QTest::mouseClick(dialog.btnAddAll, Qt::LeftButton);
        ASSERT_EQ(shownMessages.size(), 2) << text(shownMessages);
        EXPECT_EQ(shownMessages[0], QStringLiteral("确定要添加所有商品吗？(Y/N)"));
        // The fixture's record joins a box's message and its detail with a bar. The detail names
        // the refused product and the reason.
        EXPECT_EQ(shownMessages[1], QStringLiteral("有1个商品未能加入扣减商品列表 | ") + refusedName +
                                        QStringLiteral("：该商品或类别已在扣减列表中"));
        EXPECT_TRUE(dialog.qryMaterialInfo->isEmpty());
        // The refused product has an entry too, the one inserted above. With 3 products, 2 are
        // added now and 1 was there, which makes 3 entries.
        EXPECT_EQ(dialog.qryCommisionWine->rowCount(), products.size());
        EXPECT_EQ(dialog.qryCommisionWine->fieldValue(u"MaterialID").toInt(), products.last());
    });
}

// --- the formula ------------------------------------------------------------------------

struct CloseCase
{
    const char* name;
    // Keypad keys separated by spaces. Each arrow removes one token, and the demo's formula has
    // five: a field, plus, a field, times and the number 0.05. Five arrows therefore leave an
    // empty editor, whatever the number of characters.
    const char* keys;
    // Replies to the yes/no questions in the order they come, true for yes. The message about the
    // formula itself takes no entry.
    std::deque<bool> answers;
    const char* storedDisplay; // null: the demo's formula stays
    // The form the database calculates with. It has the fields' English names and no spaces, and a
    // divisor is wrapped in NULLIF(..., 0), so that a zero cost gives null and not a division
    // error.
    const char* storedExecutable;
    QStringList messages;
    // Set for the case that answers no to giving up. The test must then close the dialog a second
    // time.
    bool staysOpen = false;
};

TEST_F(Deduction, ClosingChecksAndStoresTheFormula)
{
    const std::vector<CloseCase> cases = {
        {"a divisor", "← ← ← ← ← [金额] / [成本金额]", {}, "[金额] / [成本金额]",
         "[Money]/NULLIF([CostMoney],0)", {}},
        {"an empty formula", "← ← ← ← ←", {}, "", "", {}},
        {"a number ending in its point", "← ← ← ← ← [金额] * 1 2 .", {}, "[金额] *  12. ",
         "[Money]*12.", {}},
        {"a formula left unchanged", "", {}, "[成本金额] + [金额] *  0.05 ",
         "[CostMoney]+[Money]*0.05", {}},
        {"a missing bracket, given up", "← ← ← ← ← ( [金额]", {true}, nullptr, nullptr,
         {"少输了1个“)”！请检查公式", "公式有误，放弃修改并关闭吗？(Y/N)"}},
        {"a missing bracket, kept open", "← ← ← ← ← ( [金额]", {false}, nullptr, nullptr,
         {"少输了1个“)”！请检查公式", "公式有误，放弃修改并关闭吗？(Y/N)"}, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is set up again for each case, because the previous one may have stored
        // another formula and the check on the editor below expects the demo's.
        SetUp();
        answers = c.answers;
        shownMessages.clear();
        const QString before = value("SELECT updatedatetime FROM kq_tbl_winecommisionset WHERE commisionsign = 99");
        bool open = false;
        // Both locals are filled inside the callback and compared after it, when the dialog is
        // gone.
        QString tokensAfterClose;
        runDialog([&](TWineDeductSetForm& dialog) {
            EXPECT_EQ(dialog.editor().displayText(), demoDisplayFormula);
            compose(dialog, QString::fromUtf8(c.keys));
            QTest::keyClick(dialog.dbgrdhSysDefineItems, Qt::Key_Escape);
            open = dialog.isVisible();
            tokensAfterClose = dialog.editor().displayText();
            // Kept open, the dialog must still be closed for runDialog to end, so the second Esc
            // is answered with yes.
            if (open) {
                answers = {true};
                QTest::keyClick(dialog.dbgrdhSysDefineItems, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(open, c.staysOpen);
        if (c.staysOpen) {
            // Declining to give up keeps the faulty formula in the editor, so that the user can go
            // on and correct it.
            EXPECT_EQ(tokensAfterClose.toStdString(), " ( [金额]");
        }
        QStringList expected = c.messages;
        // Each closing checks the formula anew, so the kept-open case shows its two messages
        // twice, four in all.
        if (c.staysOpen)
            expected << c.messages; // the second closing, given up
        EXPECT_EQ(text(shownMessages), text(expected));
        const QString display = value("SELECT cformula FROM kq_tbl_winecommisionset WHERE commisionsign = 99");
        const QString executable = value("SELECT formula FROM kq_tbl_winecommisionset WHERE commisionsign = 99");
        EXPECT_EQ(display, c.storedDisplay ? QString::fromUtf8(c.storedDisplay) : demoDisplayFormula);
        EXPECT_EQ(executable,
                  c.storedExecutable ? QString::fromUtf8(c.storedExecutable) : demoExecutableFormula);
        const QString after = value("SELECT updatedatetime FROM kq_tbl_winecommisionset WHERE commisionsign = 99");
        // The time tells storing from not storing even when the text is the same: the unchanged
        // formula is written again and renews it, while a formula given up leaves it alone.
        EXPECT_EQ(after != before, c.storedDisplay != nullptr) << "a stored formula renews the time";
        // The tokens live in a module-wide row that outlasts the dialog. Tokens left there would
        // turn up in the next opening.
        EXPECT_EQ(WineDeductTokens.count(), 0) << "the module's row is empty after closing";
    }
}

// The release of an Esc whose closing raised message boxes goes to the boxes, never to
// the dialog, and the boxes are answered by mouse. The next Esc is heard at once: its
// closing asks again and, given up, closes the dialog.
TEST_F(Deduction, TheFirstEscapeAfterAMessageBoxIsHeard)
{
    // Both flags start with the opposite of the expected value, so the test fails if the callback
    // does not get as far as setting them.
    bool openAfterFirst = false;
    bool openAfterSecond = true;
    runDialog([&](TWineDeductSetForm& dialog) {
        compose(dialog, QStringLiteral("← ← ← ← ← ( [金额]"));
        answers = {false};
        // Only the press is sent, without a release, because the dialog gets none when message
        // boxes have opened in between.
        QTest::keyPress(dialog.dbgrdhSysDefineItems, Qt::Key_Escape);
        openAfterFirst = dialog.isVisible();
        answers = {true};
        QTest::keyPress(dialog.dbgrdhSysDefineItems, Qt::Key_Escape);
        openAfterSecond = dialog.isVisible();
    });
    EXPECT_TRUE(openAfterFirst);
    EXPECT_FALSE(openAfterSecond);
    // Two closings with two boxes each: the fault in the formula and the question whether to give
    // it up.
    EXPECT_EQ(shownMessages.size(), 4) << text(shownMessages);
}

TEST_F(Deduction, TheKeypadHintsFollowTheLoadedFormula)
{
    runDialog([&](TWineDeductSetForm& dialog) {
        // The demo's formula ends in the number 0.05: no second point, no bracket.
        EXPECT_TRUE(FormulaKeypadPanel::isDimmed(dialog.pnlKeypad->key("btnForPoint")));
        EXPECT_TRUE(FormulaKeypadPanel::isDimmed(dialog.pnlKeypad->key("btnLeftBracket")));
        EXPECT_FALSE(FormulaKeypadPanel::isDimmed(dialog.pnlKeypad->key("btnForAdd")));
        // After an operator the hints turn round: a second operator is dimmed, while an opening
        // bracket becomes possible.
        compose(dialog, "+");
        EXPECT_TRUE(FormulaKeypadPanel::isDimmed(dialog.pnlKeypad->key("btnForAdd")));
        EXPECT_FALSE(FormulaKeypadPanel::isDimmed(dialog.pnlKeypad->key("btnLeftBracket")));
        // Takes the plus away again, so that the dialog closes on the demo's complete formula and
        // raises no message.
        compose(dialog, "←");
    });
}

TEST_F(Deduction, AnOpenerReadsNoSetAsMinusOne)
{
    database->exec(QStringLiteral("DELETE FROM kq_tbl_winecommisionset WHERE commisionsign = 99"));
    // The first test passes this same -1 to the dialog, which then creates the set.
    EXPECT_EQ(FindDeductSetID(), -1);
}

// The page visit refused when the dialog opens: the opening ends, the dialog shows without
// data, and closing it leaves the stored formula alone.
TEST_F(Deduction, AnOpeningThatEndsEarlyStoresNothingWhenClosed)
{
    // The procedure is replaced below, which would spoil the shared database for the tests that
    // follow, so this test has one of its own.
    testsupport::TestDatabase own;
    FrameworkDatabase refusing(own);
    // The parameter types must match the existing procedure, because PostgreSQL would otherwise
    // add an overload beside it and the original would still be called. The new body does nothing
    // but report error 3 with its two texts.
    refusing.exec(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE kq_hv_pointinfo(INOUT pointid int DEFAULT NULL, "
        "pointtype int DEFAULT NULL, apptag int DEFAULT NULL, machineip text DEFAULT NULL, "
        "pagename text DEFAULT NULL, messagetype int DEFAULT NULL, staffid int DEFAULT NULL, "
        "INOUT errorcode int DEFAULT NULL, INOUT errormessage text DEFAULT NULL, "
        "INOUT exceptmessage text DEFAULT NULL) LANGUAGE plpgsql AS $$ BEGIN "
        "errorcode := 3; errormessage := '页面记录失败'; exceptmessage := '工作站未登记'; END $$"));
    // Switched before FindDeductSetID and the dialog run, so that both work on the database that
    // refuses.
    useConnection(refusing.connection());
    const QString stored = QStringLiteral(
        "SELECT cformula || '|' || formula FROM kq_tbl_winecommisionset WHERE commisionsign = 99");
    db::Query before(&refusing.connection());
    before.setSql(stored);
    before.open();
    const int setId = FindDeductSetID();
    // The set exists, so the dialog has a formula it could overwrite; without one the comparison
    // at the end would prove nothing.
    ASSERT_GT(setId, 0);
    runDialog(
        [&](TWineDeductSetForm& dialog) {
            // Shows that the opening really ended early: the entries were not read and the editor
            // is empty. Storing that empty editor on closing would wipe the formula.
            EXPECT_FALSE(dialog.qryCommisionWine->isOpen());
            EXPECT_EQ(dialog.editor().tokenCount(), 0);
        },
        setId);
    ASSERT_FALSE(shownMessages.isEmpty());
    EXPECT_TRUE(shownMessages[0].startsWith(QStringLiteral("页面记录失败"))) << text(shownMessages);
    db::Query after(&refusing.connection());
    after.setSql(stored);
    after.open();
    EXPECT_EQ(after.value(0, 0), before.value(0, 0));
}

// Counters' screens: the dialog, its keypad, its grids and every button lie whole inside
// the work area; a grid narrower than its columns scrolls them sideways (a list of one
// column narrows it). On a screen wide enough every column shows without scrolling.
TEST_F(Deduction, TheDialogFitsTheWorkAreaAndItsGridsReachEveryColumn)
{
    struct ScreenCase
    {
        QSize workArea;
        // When false, nothing is demanded: the grids may scroll or not, and only the reach of each
        // column is checked.
        bool everyColumnShown;
    };
    const ScreenCase screens[] = {
        {{1024, 768}, false},
        {{1366, 768}, false},
        {{1280, 800}, false},
        {{1600, 1000}, true},
    };
    for (const ScreenCase& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.workArea.width() << "x" << screen.workArea.height());
        const QRect area(QPoint(0, 0), screen.workArea);
        // Declared before runDialog so that the dialog opens under this work area and has to fit
        // itself into it.
        const framework::ScopedWorkArea workArea(area);
        runDialog([&](TWineDeductSetForm& dialog) {
            // frameGeometry() includes the window's frame, so the title bar has to fit as well.
            EXPECT_TRUE(area.contains(dialog.frameGeometry()));
            EXPECT_TRUE(testsupport::wholeInside(*dialog.pnlKeypad, dialog));
            for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                if (!button->isVisibleTo(&dialog))
                    continue;
                SCOPED_TRACE(button->objectName().toStdString() + " " + button->text().toStdString());
                EXPECT_TRUE(testsupport::wholeInside(*button, dialog));
                // Lying inside the dialog does not suffice on its own, so the button's place on
                // the screen is compared with the work area too.
                EXPECT_TRUE(area.contains(screenRect(*button)));
            }
            bool anyScrolls = false;
            for (TDBGridEh* grid : {dialog.dbgrdhMaterialInfo, dialog.dbgrdhCommisionWine,
                                    dialog.dbgrdhSysDefineItems}) {
                EXPECT_TRUE(testsupport::wholeInside(*grid, dialog)) << grid->objectName().toStdString();
                expectEveryColumnReachable(*grid);
                // A horizontal range above 0 means that the columns are wider than the viewport.
                anyScrolls = anyScrolls || grid->horizontalScrollBar()->maximum() > 0;
            }
            if (screen.everyColumnShown) {
                EXPECT_FALSE(anyScrolls);
            }
        });
    }
}

// --- deleting one entry ---------------------------------------------------------------------

namespace {

// An entry as "kind:id": "0:<product>" for a product entry, "1:<category>" for a category.
QString entryAt(const db::DataSet& entries, int row)
{
    // A category entry stores -1 as its product, so its id has to come from MaterialSortID. An
    // entry for category 12 becomes "1:12", which a product with the id 12, "0:12", cannot be
    // confused with.
    const bool product = entries.value(row, entries.requireField(u"WineType")).toInt() == 0;
    const int id =
        entries.value(row, entries.requireField(product ? u"MaterialID" : u"MaterialSortID")).toInt();
    return QStringLiteral("%1:%2").arg(product ? 0 : 1).arg(id);
}

// The entries in a fixed order, one text to compare and to show.
std::string sortedEntries(QStringList entries)
{
    // Sorted as text on a copy, so the dialog's list, the table and the expected entries compare
    // equal whatever order each was read in.
    entries.sort();
    return entries.join(u' ').toStdString();
}

std::string entriesOf(const db::DataSet& entries)
{
    QStringList listed;
    for (int row = 0; row < entries.rowCount(); ++row)
        listed << entryAt(entries, row);
    return sortedEntries(listed);
}

void clickRow(TDBGridEh* grid, int row)
{
    // The row is scrolled into view first, because the click goes to a point of the viewport and a
    // row outside it would not be hit.
    grid->scrollTo(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
}

} // namespace

// Two product entries and two category entries: deleting one of each kind in turn leaves
// the others as they were, in the dialog and in the database, and gives back to the
// product list the deleted product only.
TEST_F(Deduction, DeletingAnEntryRemovesThatEntryOnly)
{
    // The suite's tests share one database, and an earlier one may have removed the set:
    // opening the dialog as its opener does creates it then.
    runDialog([](TWineDeductSetForm&) {}, FindDeductSetID());
    const int setId = deductSetId();
    const QList<int> products = ids(QStringLiteral(
        "SELECT materialid FROM kq_tbl_material WHERE materialsortid = %1 AND status = 0 "
        "ORDER BY materialid LIMIT 2").arg(importedBeers));
    ASSERT_EQ(products.size(), 2);
    constexpr int whisky = 111;
    // Two products of the same category, then two categories with -1 as their product. Place %4
    // occurs twice and is filled by one argument.
    database->exec(QStringLiteral(
        "INSERT INTO kq_tbl_winecommisionsetdetail (commisionsetid, commisionsign, winetype, "
        "materialid, materialsortid) VALUES (%1, 99, 0, %2, %4), (%1, 99, 0, %3, %4), "
        "(%1, 99, 1, -1, %5), (%1, 99, 1, -1, %6)")
                       .arg(setId)
                       .arg(products[0])
                       .arg(products[1])
                       .arg(importedBeers)
                       .arg(beers)
                       .arg(whisky));
    // Reads the table itself and gives it the same form as the dialog's list, so an entry removed
    // on the screen only, or too many removed in the table, shows up.
    const auto stored = [&] {
        db::Query query(&database->connection());
        query.setSql(QStringLiteral("SELECT winetype, materialid, materialsortid FROM "
                                    "kq_tbl_winecommisionsetdetail WHERE commisionsetid = %1")
                         .arg(setId));
        query.open();
        return entriesOf(query);
    };
    const QString keptProduct = QStringLiteral("0:%1").arg(products[1]);
    // The cases build on each other: the four entries shrink to three and then to two, and the
    // second list of what is left takes the first deletion as done.
    const struct
    {
        const char* what;
        QString deleted;
        QStringList left;
    } cases[] = {
        {"a product entry", QStringLiteral("0:%1").arg(products[0]),
         {keptProduct, QStringLiteral("1:%1").arg(beers), QStringLiteral("1:%1").arg(whisky)}},
        {"a category entry", QStringLiteral("1:%1").arg(beers),
         {keptProduct, QStringLiteral("1:%1").arg(whisky)}},
    };
    answers = {true, true};
    runDialog([&](TWineDeductSetForm& dialog) {
        db::DataSet& entries = *dialog.qryCommisionWine;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            int row = 0;
            // Stops past the last row when the entry is missing, which the assertion then reports.
            // The row is searched for each time because the list was read again after the last
            // deletion.
            while (row < entries.rowCount() && entryAt(entries, row) != c.deleted)
                ++row;
            ASSERT_LT(row, entries.rowCount());
            // The delete button acts on the current entry, so the click on the row decides what is
            // removed.
            clickRow(dialog.dbgrdhCommisionWine, row);
            QTest::mouseClick(dialog.btnDel, Qt::LeftButton);

            EXPECT_EQ(entriesOf(entries), sortedEntries(c.left));
            EXPECT_EQ(stored(), sortedEntries(c.left));
            const QList<int> listed = column(*dialog.qryMaterialInfo, "MaterialID");
            EXPECT_TRUE(listed.contains(products[0]));
            // The second product keeps its entry through both cases and so must not return to the
            // list. Deleting a category gives back nothing, because its entry had hidden no
            // product.
            EXPECT_FALSE(listed.contains(products[1]));
            // Deleting leaves the tree on its top node, so the list is compared with all products
            // that have no entry.
            EXPECT_EQ(listed, ids(expectedProducts(setId, -1)));
        }
    });
    // One question for each deletion and no error message besides.
    EXPECT_EQ(shownMessages.size(), 2) << text(shownMessages);
}
