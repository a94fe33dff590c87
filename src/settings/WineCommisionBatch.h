#pragma once

// Many entry changes of a commission set sent to KQ_HV_SetWineCommision in one round
// trip, each call with its own outcome.

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Connection;
} // namespace db

// What every call of one batch sends alike.
struct WineCommisionBatchContext
{
    int setSign = 0;
    int wineType = 0;
    int commisionSetId = -1;
    int commisionSign = 0;
    int commisionType = 0;
    double commisionValue = 0;
    int operateStaffId = 0;
    QString machineIp;
    int applicationTag = 0;
};

// One entry of the batch: the product and its category.
struct WineCommisionBatchEntry
{
    int materialId = -1;
    int materialSortId = -1;
};

// Calls the procedure once per entry, all in one round trip (once its parameters are
// known on the connection). For each entry, in order: an empty text when the procedure
// took it, else why not (@ErrorMessage, or the server's error).
QStringList ExecSetWineCommisionBatch(db::Connection& connection,
                                      const WineCommisionBatchContext& context,
                                      const QVector<WineCommisionBatchEntry>& entries);
