#pragma once

// The deduction dialog opened as its opener opens it, on the suite database, with the
// deduction set in a known state: no entries, the demo's formula. A test drives the
// dialog from inside its modal showing and answers the message boxes it raises.

#include "FormFixture.h"
#include "settings/UnitWineDeductSetForm.h"

#include <QStringList>
#include <deque>
#include <functional>

// The grid's row, clicked and double-clicked as a user would.
void doubleClickRow(TDBGridEh* grid, int row);
// Keypad captions and "[name]" for a double click on that calculation item, as a user
// composes a formula.
void compose(TWineDeductSetForm& dialog, const QString& keys);

class DeductionFixture : public FormFixture
{
protected:
    static const QString demoDisplayFormula;
    static const QString demoExecutableFormula;

    void SetUp() override;

    // Opens the dialog for the deduction set (or for `setId`), runs `steps` in it while it
    // is shown and then closes it with Escape, unless the steps closed it.
    void runDialog(const std::function<void(TWineDeductSetForm&)>& steps,
                   std::optional<int> setId = std::nullopt);
    // The answers to the questions, in order: true Yes, false No. Information and error
    // boxes are acknowledged without an answer.
    std::deque<bool> answers;
    // What every message box showed: its message, and its detail after " | " when it has
    // one.
    QStringList shownMessages;

    // Fixture SQL, and single values read on the test's own connection.
    QString value(const QString& sql);
    int deductSetId();
    QList<int> ids(const QString& sql);
    // The ids of the data set's rows, in its order.
    static QList<int> column(const db::DataSet& data, const QString& field);

private:
    void answer(QDialog& dialog);
    std::function<void(TWineDeductSetForm&)> m_steps;
};
