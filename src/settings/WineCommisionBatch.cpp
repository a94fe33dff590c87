/*
 * Builds one named parameter list per entry, joining the entry's two ids with the values the batch
 * shares, and passes all the lists to db::callEach in a single call, whose texts go back to the
 * caller unchanged.
 */
#include "settings/WineCommisionBatch.h"

#include "platform/db/Connection.h"
#include "platform/db/ProcedureCall.h"

namespace {

const QString procedure = QStringLiteral("KQ_HV_SetWineCommision");

QList<db::NamedValue> callFor(const WineCommisionBatchContext& context,
                              const WineCommisionBatchEntry& entry)
{
    // The names, spelling included, have to match the procedure's own parameters; only the two
    // material ids differ between the calls of a batch.
    return {{QStringLiteral("@SetSign"), context.setSign},
            {QStringLiteral("@MaterialID"), entry.materialId},
            {QStringLiteral("@MaterialSortID"), entry.materialSortId},
            {QStringLiteral("@CommisionSetID"), context.commisionSetId},
            {QStringLiteral("@WineType"), context.wineType},
            {QStringLiteral("@CommisionType"), context.commisionType},
            {QStringLiteral("@CommisionValue"), context.commisionValue},
            {QStringLiteral("@OperateStaffID"), context.operateStaffId},
            {QStringLiteral("@MachineIp"), context.machineIp},
            {QStringLiteral("@ApplicationTag"), context.applicationTag},
            {QStringLiteral("@CommisionSign"), context.commisionSign}};
}

} // namespace

QStringList ExecSetWineCommisionBatch(db::Connection& connection,
                                      const WineCommisionBatchContext& context,
                                      const QVector<WineCommisionBatchEntry>& entries)
{
    QVector<QList<db::NamedValue>> calls;
    calls.reserve(entries.size());
    // Keeps the order of the entries, because a result text is tied to its entry by position
    // alone.
    for (const WineCommisionBatchEntry& entry : entries)
        calls.append(callFor(context, entry));
    return db::callEach(connection, procedure, calls);
}
