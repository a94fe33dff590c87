/*
 * Puts the deduction set with commisionsign 99 into a known state, then opens its dialog and works
 * it from inside the modal call. runDialog parks the test's steps in m_steps and opens the form;
 * the responder passes modal dialogs to answer, which either replies to a message box from the
 * answers queue or runs the parked steps on the form. Boxes raised by those steps re-enter answer
 * while it is still running them. The query helpers read through the same suite database that
 * SetUp changes.
 */
#include "DeductionFixture.h"

#include "platform/controls/TZorvanMessageDialog.h"
#include "platform/db/Query.h"
#include "platform/widgets/TDBGridEh.h"
#include "platform/widgets/TMemTableEh.h"
#include "formula/FormulaKeypad.h"
#include "platform/widgets/TsuiButton.h"

#include <QTest>

// The doubled space and the trailing space are part of the text that SetUp stores in cformula, so
// tidying them changes the data.
const QString DeductionFixture::demoDisplayFormula = QStringLiteral("[成本金额] + [金额] *  0.05 ");
const QString DeductionFixture::demoExecutableFormula = QStringLiteral("[CostMoney]+[Money]*0.05");

void DeductionFixture::SetUp()
{
    FormFixture::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be tested again here
    // before the database is used.
    if (IsSkipped())
        return;
    database->exec(QStringLiteral(
        "DELETE FROM kq_tbl_winecommisionsetdetail "
        "WHERE commisionsetid IN (SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99); "
        "UPDATE kq_tbl_winecommisionset SET formula = '%1', cformula = '%2' WHERE commisionsign = 99")
                       .arg(demoExecutableFormula, demoDisplayFormula));
}

void DeductionFixture::runDialog(const std::function<void(TWineDeductSetForm&)>& steps,
                                 std::optional<int> setId)
{
    m_steps = steps;
    widgets::ScopedModalResponder responder([this](QDialog& dialog) { answer(dialog); });
    OpenWineDeductSetForm(setId.value_or(deductSetId()), DeductSetSign);
    // Steps that never ran are dropped here, so a dialog opened later cannot run them.
    m_steps = nullptr;
}

void DeductionFixture::answer(QDialog& dialog)
{
    if (auto* message = qobject_cast<TZorvanMessageDialog*>(&dialog)) {
        shownMessages << message->messageText() +
                             (message->detailText().isEmpty() ? QString()
                                                              : " | " + message->detailText());
        // Kind 2 shows No, Yes: button 2 is Yes.
        if (message->buttonCount() == 2) {
            // An empty queue means No: with answers {true}, the first question gets Yes and the
            // second gets No.
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty())
                answers.pop_front();
            QTest::mouseClick(message->button(yes ? 2 : 1), Qt::LeftButton);
        } else {
            QTest::mouseClick(message->button(1), Qt::LeftButton);
        }
        return;
    }
    auto* form = qobject_cast<TWineDeductSetForm*>(&dialog);
    if (form == nullptr || !m_steps) {
        shownMessages << dialog.objectName();
        dialog.close();
        return;
    }
    // Emptying m_steps first makes the steps run once; a further form opened by them is recorded
    // by name and closed.
    const auto steps = std::exchange(m_steps, nullptr);
    steps(*form);
    if (form->isVisible())
        QTest::keyClick(form->dbgrdhSysDefineItems, Qt::Key_Escape);
}

QString DeductionFixture::value(const QString& sql)
{
    db::Query query(&database->connection());
    query.setSql(sql);
    query.open();
    // No row gives an empty string, which deductSetId turns into 0.
    return query.isEmpty() ? QString() : query.value(0, 0).toString();
}

int DeductionFixture::deductSetId()
{
    return value(QStringLiteral("SELECT commisionsetid FROM kq_tbl_winecommisionset WHERE commisionsign = 99"))
        .toInt();
}

QList<int> DeductionFixture::ids(const QString& sql)
{
    db::Query query(&database->connection());
    query.setSql(sql);
    query.open();
    return column(query, query.field(0).name);
}

QList<int> DeductionFixture::column(const db::DataSet& data, const QString& field)
{
    QList<int> values;
    const int index = data.requireField(field);
    for (int row = 0; row < data.rowCount(); ++row)
        values << data.value(row, index).toInt();
    return values;
}

void doubleClickRow(TDBGridEh* grid, int row)
{
    // visualRect is relative to the viewport, so the row must be scrolled into view before its
    // centre is clicked.
    grid->scrollTo(grid->model()->index(row, 0));
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void compose(TWineDeductSetForm& dialog, const QString& keys)
{
    for (const QString& key : keys.split(u' ', Qt::SkipEmptyParts)) {
        if (key.startsWith(u'[')) {
            // A successful locate also makes the item the current row, which is the row
            // double-clicked next.
            ASSERT_TRUE(dialog.qrySysDefineItems->locate(u"ItemName", key.mid(1, key.size() - 2)))
                << key.toStdString();
            doubleClickRow(dialog.dbgrdhSysDefineItems, dialog.qrySysDefineItems->currentRow());
            continue;
        }
        TsuiButton* button = nullptr;
        for (TsuiButton* candidate : dialog.pnlKeypad->findChildren<TsuiButton*>()) {
            if (candidate->text() == key)
                button = candidate;
        }
        ASSERT_NE(button, nullptr) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
}
