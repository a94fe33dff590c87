// The keypad dialog driven as a user drives it: clicks on its keys, keys typed on
// the keyboard, confirm, close, Escape and the close box.
#include "KeypadFixture.h"
#include "framework/UnitPub.h"
#include "framework/UnitRealNumberForm.h"
#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/db/ResultSet.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/TsuiButton.h"
#include "platform/widgets/TsuiForm.h"
#include "platform/widgets/TsuiNumberEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <ostream>

namespace {

// One user action on the open dialog: a keypad key by its caption, a key typed on
// the keyboard ("key:" followed by the characters, or Enter, Escape, Backspace, Delete,
// Home), a text pasted at the caret ("paste:" and the text), or the close box of the
// title bar.
void perform(TRealNumberForm& form, const QString& step)
{
    static const QString typed = QStringLiteral("key:");
    static const QString pasted = QStringLiteral("paste:");
    static const QHash<QString, Qt::Key> namedKeys{{QStringLiteral("key:Enter"), Qt::Key_Return},
                                                   {QStringLiteral("key:Escape"), Qt::Key_Escape},
                                                   {QStringLiteral("key:Backspace"), Qt::Key_Backspace},
                                                   {QStringLiteral("key:Delete"), Qt::Key_Delete},
                                                   {QStringLiteral("key:Home"), Qt::Key_Home}};
    // The order of the branches matters: named keys are looked up before the "key:" prefix, or
    // "key:Enter" would be typed as five letters. Whatever matches no form is taken as a key's
    // caption.
    if (step == QLatin1String("closeBox")) {
        QTest::mouseClick(form.suiForm1->closeButton(), Qt::LeftButton);
    } else if (namedKeys.contains(step)) {
        QTest::keyClick(form.Edit_Number, namedKeys.value(step));
    } else if (step.startsWith(typed)) {
        QTest::keyClicks(form.Edit_Number, step.mid(typed.size()));
    } else if (step.startsWith(pasted)) {
        QApplication::clipboard()->setText(step.mid(pasted.size()));
        // Pasting goes through the keyboard shortcut, so the edit handles it as it would for a
        // user, with the caret where it stands.
        QTest::keySequence(form.Edit_Number, QKeySequence::Paste);
    } else {
        TsuiButton* key = nullptr;
        for (TsuiButton* button : form.findChildren<TsuiButton*>())
            key = button->text() == step ? button : key;
        // An unknown caption fails the test but leaves only this function, so the remaining steps
        // of the script still run.
        ASSERT_NE(key, nullptr) << step.toStdString();
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

// Answers the keypad dialog with a script, or with an inspection of the open dialog;
// any other window (a message) is recorded and closed.
class KeypadUser
{
public:
    // One of the two, script or inspection, is given; the other stays empty and is skipped in
    // answer().
    explicit KeypadUser(QStringList script) : m_script(std::move(script)) {}
    explicit KeypadUser(std::function<void(TRealNumberForm&)> inspect)
        : m_inspect(std::move(inspect))
    {
    }

    QStringList otherWindows;
    QStringList messages;
    // The edit's text as the last step found it while the form was still visible.
    QString textBeforeClosing;

private:
    // Runs while a dialog is open, and may be entered again from within itself: a confirm click in
    // the script can open a message, which arrives here as another dialog, is recorded and closed,
    // and only then does the click return and the script go on.
    void answer(QDialog& dialog)
    {
        auto* form = qobject_cast<TRealNumberForm*>(&dialog);
        if (form == nullptr) {
            otherWindows << dialog.objectName();
            if (auto* message = qobject_cast<TZorvanMessageDialog*>(&dialog))
                messages << message->messageText();
            dialog.close();
            return;
        }
        if (m_inspect)
            m_inspect(*form);
        for (const QString& step : m_script) {
            // The text is read before each step and not after, since the closing step hides the
            // form. For the script "7", close it is read as "0", then as "7", and "7" remains.
            if (form->isVisible())
                textBeforeClosing = form->Edit_Number->text();
            perform(*form, step);
        }
    }

    QStringList m_script;
    std::function<void(TRealNumberForm&)> m_inspect;
    // Declared last, so it is set up after the members that answer() uses and is removed before
    // them. The lambda holds this object's address, so the object has to stay where it was built.
    widgets::ScopedModalResponder m_scope{[this](QDialog& dialog) { answer(dialog); }};
};

// A table case's test name: its description with every other character as "_".
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest accepts only letters, digits and underscores in these names and wants them unique
    // within a suite. "a maximum of 0 becomes 5" turns into "a_maximum_of_0_becomes_5", so two
    // descriptions that differ only in punctuation would collide.
    QString name = QString::fromLatin1(info.param.what);
    for (QChar& c : name)
        c = c.isLetterOrNumber() ? c : u'_';
    return name.toStdString();
}

// One run of InputNumber. The script has to end with a step that closes the dialog, and an
// expected value of -1 stands for a cancelled entry.
struct EntryCase
{
    const char* what;
    // 1 allows a decimal point, 0 takes whole numbers only.
    int dataType;
    // Counts characters, the point included; 0 falls back to 5.
    int maxLength;
    double defaultValue;
    QStringList script;
    double expected;
};

// GoogleTest prints a failing parameter through this operator; without it the output would be the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const EntryCase& entry)
{
    return out << entry.what;
}

class KeypadEntry : public KeypadFixture, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(KeypadEntry, ReturnsWhatTheUserEntered)
{
    const EntryCase& entry = GetParam();
    // Has to exist before InputNumber is called, because that call does not return until the
    // dialog is closed.
    KeypadUser user(entry.script);

    const long double value = InputNumber(entry.dataType, QStringLiteral("比例:"), entry.maxLength,
                                          entry.defaultValue, 2);

    // A long double may carry more digits of a value such as 1.23 than the double in the table, so
    // the result is narrowed before the exact comparison.
    EXPECT_EQ(double(value), entry.expected)
        << "text before closing: " << user.textBeforeClosing.toStdString();
    EXPECT_TRUE(user.otherWindows.isEmpty()) << user.otherWindows.join(u',').toStdString();
    // The global pointer is set only while the dialog is open; OpensWithTheCallersSettings checks
    // the other half.
    EXPECT_EQ(RealNumberForm, nullptr);
}

// perform() finds a key by its exact caption, so these must match the texts on the buttons.
const QString OK = QStringLiteral("确认");
const QString closeKey = QStringLiteral("关闭");
const QString backspace = QStringLiteral("退格");

// The default value is the text the keys continue from. 12.5 with two backspaces leaves 12, and a
// 4 makes 124; 1.234 stops at 1.23 because InputNumber is asked for two decimals; with type 0, a 3
// followed by the point and a 5 gives 35, since the point is ignored.
INSTANTIATE_TEST_SUITE_P(
    Keypad, KeypadEntry,
    ::testing::Values(
        EntryCase{"a digit replaces a lone zero", 1, 5, 0, {"7", "5", OK}, 75},
        EntryCase{"digits and the point", 1, 5, 0, {"1", "2", ".", "5", OK}, 12.5},
        EntryCase{"keys continue the default", 1, 5, 12, {".", "5", OK}, 12.5},
        EntryCase{
            "backspace deletes at the caret", 1, 5, 12.5, {backspace, backspace, "4", OK}, 124},
        EntryCase{"a lone point reads as 0", 1, 5, 0, {backspace, ".", OK}, 0},
        EntryCase{"no more decimals than the mask", 1, 8, 0, {"1", ".", "2", "3", "4", OK}, 1.23},
        EntryCase{"no more characters than the maximum",
                  1,
                  5,
                  0,
                  {"1", "2", "3", "4", "5", "6", OK},
                  12345},
        EntryCase{"a maximum of 0 becomes 5", 1, 0, 0, {"9", "8", "7", "6", "5", "4", OK}, 98765},
        EntryCase{"whole numbers: the point key does nothing", 0, 5, 3, {".", "5", OK}, 35},
        EntryCase{"whole numbers: a typed point is dropped", 0, 5, 3, {"key:.", "key:5", OK}, 35},
        EntryCase{
            "the keyboard with Enter", 1, 5, 0, {"key:Backspace", "key:12.5", "key:Enter"}, 12.5},
        EntryCase{"the close key cancels", 1, 5, 0, {"7", closeKey}, -1},
        EntryCase{"Escape cancels", 1, 5, 0, {"7", "key:Escape"}, -1},
        EntryCase{"the close box cancels", 1, 5, 0, {"7", "closeBox"}, -1}),
    caseName<EntryCase>);

// Compares the text and not the value: "03.5" and "3.5" are the same number, so EntryCase could
// not tell them apart.
struct ShownCase
{
    const char* what;
    double defaultValue;
    QStringList script;
    const char* shown;
};

std::ostream& operator<<(std::ostream& out, const ShownCase& shown)
{
    return out << shown.what;
}

class KeypadShows : public KeypadFixture, public ::testing::WithParamInterface<ShownCase>
{
};

// Whatever writes the edit (keypad keys, typing, pasting, deleting), it reads as the
// number does: no zero is kept before another digit, a zero before the point stays.
TEST_P(KeypadShows, TheTextAsANumberReads)
{
    const ShownCase& shown = GetParam();
    // The close key is added to every script, so the tables list only the editing steps and the
    // text is captured just before it is pressed.
    KeypadUser user(shown.script + QStringList{closeKey});

    // The result is not looked at, because closing this way cancels the entry.
    InputNumber(1, QStringLiteral("比例:"), 5, shown.defaultValue, 2);

    EXPECT_EQ(user.textBeforeClosing, QString::fromLatin1(shown.shown));
}

// Zeros are tidied after deletions too: 105 without its first digit would leave "05" and reads
// "5", while 10.5 leaves "0.5", whose zero stands before the point and stays. The pasted 007.5 is
// exactly the maximum of five characters before it shrinks to 7.5.
INSTANTIATE_TEST_SUITE_P(
    Keypad, KeypadShows,
    ::testing::Values(
        ShownCase{"keypad zero then keypad 3.5", 0, {"0", "3", ".", "5"}, "3.5"},
        ShownCase{"keypad zero then typed 3.5", 0, {"0", "key:3.5"}, "3.5"},
        ShownCase{"typed after the opening zero", 0, {"key:3.5"}, "3.5"},
        ShownCase{"typed zeros stay one zero", 0, {"key:00"}, "0"},
        ShownCase{"a zero before the point stays", 0, {".", "5"}, "0.5"},
        ShownCase{"a typed point after the zero", 0, {"key:.5"}, "0.5"},
        ShownCase{"pasted after the opening zero", 0, {"paste:12"}, "12"},
        ShownCase{"pasted with leading zeros", 0, {"key:Backspace", "paste:007.5"}, "7.5"},
        ShownCase{"emptied, then zero and a typed digit", 0, {backspace, "0", "key:3"}, "3"},
        ShownCase{"the first digit deleted", 105, {"key:Home", "key:Delete"}, "5"},
        ShownCase{"the first digit deleted before the point", 10.5, {"key:Home", "key:Delete"}, "0.5"},
        ShownCase{"a keypad digit with the caret before the zero", 0, {"key:Home", "7"}, "7"}),
    caseName<ShownCase>);

// An emptied edit is no number: confirming it, by the key or by Enter, says so and keeps
// the keypad open, and what the user then enters is the answer.
TEST_F(KeypadFixture, ConfirmingAnEmptiedEditSaysSoAndKeepsTheKeypadOpen)
{
    // The default 7.25 has four characters, hence four backspaces. The confirm key and Enter then
    // meet an empty edit and bring one message each, and the 7 that follows is confirmed as the
    // answer.
    KeypadUser user(
        QStringList{backspace, backspace, backspace, backspace, OK, "key:Enter", "7", OK});

    const long double value = InputNumber(1, QStringLiteral("比例:"), 5, 7.25, 2);

    EXPECT_EQ(double(value), 7);
    const QString said = QStringLiteral("未输入数值，请输入后再按确认");
    EXPECT_EQ(user.messages, QStringList({said, said}));
}

TEST_F(KeypadFixture, OpensWithTheCallersSettings)
{
    QString text, mask, label, title, unit;
    // The starting values differ from the expected ones, so the checks fail if the inspection
    // never runs.
    int maxLength = -1;
    bool pointEnabled = false;
    const TRealNumberForm* open = nullptr;
    // Everything is copied out while the dialog is open, as the form must not be touched once
    // InputNumber has returned.
    KeypadUser user([&](TRealNumberForm& form) {
        open = RealNumberForm;
        text = form.Edit_Number->text();
        mask = form.Edit_Number->mask();
        label = form.lbl_Number->text();
        title = form.windowTitle();
        maxLength = form.Edit_Number->maxLength();
        pointEnabled = form.btn_decimal->isEnabled();
        // isVisibleTo() asks whether the label would show along with the form, so the answer does
        // not depend on the form's own state.
        unit = form.lbl_Unit->isVisibleTo(&form) ? form.lbl_Unit->text() : QString();
        QTest::mouseClick(form.Btn_OK, Qt::LeftButton);
    });

    // Confirming the untouched default returns 0, which is distinct from the -1 of a cancel.
    EXPECT_EQ(InputNumber(1, QStringLiteral("比例:"), 5, 0, 2, QStringLiteral("%")), 0);

    // Only compared with null: the dialog it pointed to is no longer there to be used.
    EXPECT_NE(open, nullptr);
    EXPECT_EQ(text, QStringLiteral("0"));
    EXPECT_EQ(mask, QStringLiteral("0.00"));
    EXPECT_EQ(label, QStringLiteral("比例:"));
    EXPECT_EQ(title, QStringLiteral("数字输入"));
    EXPECT_EQ(maxLength, 5);
    EXPECT_TRUE(pointEnabled);
    EXPECT_EQ(unit, QStringLiteral("%"));
}

TEST_F(KeypadFixture, WholeNumbersDisableThePointAndAnEmptyCaptionReadsQuantity)
{
    QString mask, label;
    bool pointEnabled = true;
    KeypadUser user([&](TRealNumberForm& form) {
        mask = form.Edit_Number->mask();
        label = form.lbl_Number->text();
        pointEnabled = form.btn_decimal->isEnabled();
    });

    // The inspection presses no key, so the entry ends unconfirmed and gives -1.
    EXPECT_EQ(InputNumber(0, QString(), 5, 0, 2), -1);

    EXPECT_FALSE(pointEnabled);
    EXPECT_EQ(mask, QStringLiteral("0.00")) << "the number of decimals decides the final mask";
    EXPECT_EQ(label, QStringLiteral("数量"));
}

// The steps build on one another. A length outside 0 to 4 leaves the mask of the step before: 7
// keeps "0.000" from 3, and -1 keeps "0.0000" from 4. pointLen() still returns the number passed
// in, even then.
TEST_F(KeypadFixture, MaskFollowsTheDecimalsFrom0To4Only)
{
    TRealNumberForm form;
    const struct
    {
        int pointLen;
        const char* mask;
    } steps[] = {{3, "0.000"}, {7, "0.000"}, {0, "0"}, {4, "0.0000"}, {-1, "0.0000"}, {1, "0.0"}};
    for (const auto& step : steps) {
        form.SetPointLen(step.pointLen);
        EXPECT_EQ(form.Edit_Number->mask(), QLatin1String(step.mask)) << step.pointLen;
        EXPECT_EQ(form.pointLen(), step.pointLen);
    }
    // The mask is "0.0" from the last step; choosing whole numbers resets it.
    form.Setdatatype(0);
    EXPECT_EQ(form.Edit_Number->mask(), QStringLiteral("0"));
}

TEST_F(KeypadFixture, ADigitReplacesALoneZeroWhereverTheCaretIs)
{
    TRealNumberForm form;
    form.show();
    form.Edit_Number->setText(QStringLiteral("0"));
    // With the caret before the zero a plain insertion would give "70".
    form.Edit_Number->setCursorPosition(0);
    QTest::mouseClick(form.Btn_Number7, Qt::LeftButton);
    EXPECT_EQ(form.Edit_Number->text(), QStringLiteral("7"));
}

TEST_F(KeypadFixture, ShowingRecordsAPageVisitThatClosingEndsInFewRoundTrips)
{
    // COALESCE turns the null maximum of an empty table into 0, so there is a number to compare
    // with in any case.
    const auto lastVisit = [this] {
        return connection
            .run(QStringLiteral("SELECT COALESCE(MAX(pointid), 0) FROM kq_tbl_pagepoint"))
            .front()
            .rows.front()
            .front()
            .toInt();
    };
    // Visits with a higher id are taken as this test's own, which holds as long as nothing else
    // writes visits meanwhile.
    const int before = lastVisit();
    KeypadUser user(QStringList{"4", OK});
    // Placed after lastVisit(), whose query would otherwise be counted.
    connection.resetRoundTrips();
    EXPECT_EQ(InputNumber(1, QStringLiteral("比例:"), 5, 0, 2), 4);
    // The rights of the 14 keys in one round trip, the procedure's parameters read once,
    // the visit opened and closed.
    EXPECT_LE(connection.roundTrips(), 4);

    const QVector<db::ResultSet> visits =
        connection.run(QStringLiteral("SELECT pagename, staffid, machineip, closedat IS NOT NULL "
                                      "FROM kq_tbl_pagepoint WHERE pointid > $1"),
                       {before});
    ASSERT_EQ(visits.size(), 1);
    ASSERT_EQ(visits.front().rows.size(), 1);
    const QVector<QVariant>& visit = visits.front().rows.front();
    EXPECT_EQ(visit.at(0).toString(), QStringLiteral("数字输入"));
    EXPECT_EQ(visit.at(1).toInt(), staffId);
    EXPECT_EQ(visit.at(2).toString(), QStringLiteral("192.168.1.31"));
    EXPECT_TRUE(visit.at(3).toBool()) << "closed when the dialog was freed";
}

TEST_F(KeypadFixture, AKeyWithoutTheRightIsDisabled)
{
    // A right is keyed by module, form and button name, so renaming the button changes the key.
    const QString funcKey = GetModuleBaseName() + QStringLiteral(".RealNumberForm.btn_backspace");
    // Rights are the venue's administration, written by the owner.
    db::Connection owner;
    // A second connection under the owner's account; the dialog goes on using the fixture's
    // connection.
    owner.open(testsupport::suiteDatabase().ownerConnectionString());
    owner.run(QStringLiteral("INSERT INTO kq_tbl_funcrightwithdrawn (funckey, staffid) "
                             "VALUES ($1, $2)"),
              {funcKey, staffId});
    // Rights are read when the form is created, so the row has to be there before this line and
    // may go straight after it. Deleting it ahead of the checks keeps it from affecting other
    // tests.
    TRealNumberForm form;
    owner.run(QStringLiteral("DELETE FROM kq_tbl_funcrightwithdrawn WHERE funckey = $1"),
              {funcKey});
    EXPECT_FALSE(form.btn_backspace->isEnabled());
    // Shows that the withdrawal touches the named key alone.
    EXPECT_TRUE(form.btn_decimal->isEnabled());
}

} // namespace
