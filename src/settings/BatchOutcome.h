#pragma once

// The outcome of an "add all" of a settings dialog: the procedure called once for each
// listed row, all in one round trip, and for each row, in order, why the database
// refused it (its @ErrorMessage, or the server's error), empty when it took it.

#include <QString>
#include <QStringList>

namespace settings {

struct BatchOutcome
{
    QStringList refusals;

    bool taken(int row) const { return refusals.at(row).isEmpty(); }
    // The index of the last row taken, -1 when none was.
    int lastTaken() const;
};

// Every refusal in one error box: `countMessage` with the number of refused rows for %1,
// and a line "name：why" per refused row, `names` given in the batch's order.
void ShowRefusals(const BatchOutcome& outcome, const QStringList& names,
                  const QString& countMessage);

} // namespace settings
