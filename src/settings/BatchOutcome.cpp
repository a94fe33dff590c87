/*
 * Evaluates a batch's refusal texts by row, where an empty text means the row was taken, and shows
 * the refused ones together.
 */
#include "settings/BatchOutcome.h"

#include "framework/UnitPub.h"

namespace settings {

int BatchOutcome::lastTaken() const
{
    // Refusals of "", "x", "", "y" give 2. An empty batch starts at -1 and skips the loop.
    for (int row = int(refusals.size()) - 1; row >= 0; --row) {
        if (taken(row))
            return row;
    }
    return -1;
}

void ShowRefusals(const BatchOutcome& outcome, const QStringList& names,
                  const QString& countMessage)
{
    QStringList lines;
    for (int row = 0; row < outcome.refusals.size(); ++row) {
        // Needs a name for every refused row's index, so names must not be shorter than the batch.
        if (!outcome.taken(row))
            lines << names.at(row) + QStringLiteral("：") + outcome.refusals.at(row);
    }
    if (!lines.isEmpty())
        ShowMessageDialog(countMessage.arg(lines.size()), lines.join(u'\n'), 1, 1, false);
}

} // namespace settings
