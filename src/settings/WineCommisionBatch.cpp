#include "settings/WineCommisionBatch.h"

#include "platform/db/Connection.h"
#include "platform/db/ProcedureCall.h"

namespace {

const QString procedure = QStringLiteral("KQ_HV_SetWineCommision");

db::BatchStatement callFor(const db::ProcedureSignature& signature,
                           const WineCommisionBatchContext& context,
                           const WineCommisionBatchEntry& entry)
{
    return db::procedureCall(signature,
                             {{QStringLiteral("@SetSign"), context.setSign},
                              {QStringLiteral("@MaterialID"), entry.materialId},
                              {QStringLiteral("@MaterialSortID"), entry.materialSortId},
                              {QStringLiteral("@CommisionSetID"), context.commisionSetId},
                              {QStringLiteral("@WineType"), context.wineType},
                              {QStringLiteral("@CommisionType"), context.commisionType},
                              {QStringLiteral("@CommisionValue"), context.commisionValue},
                              {QStringLiteral("@OperateStaffID"), context.operateStaffId},
                              {QStringLiteral("@MachineIp"), context.machineIp},
                              {QStringLiteral("@ApplicationTag"), context.applicationTag},
                              {QStringLiteral("@ErrorCode"), -1},
                              {QStringLiteral("@ErrorMessage"), QVariant()},
                              {QStringLiteral("@ExceptMessage"), QVariant()},
                              {QStringLiteral("@CommisionSign"), context.commisionSign}});
}

} // namespace

QStringList ExecSetWineCommisionBatch(db::Connection& connection,
                                      const WineCommisionBatchContext& context,
                                      const QVector<WineCommisionBatchEntry>& entries)
{
    const db::ProcedureSignature& signature = connection.procedureSignature(procedure);
    QVector<db::BatchStatement> calls;
    calls.reserve(entries.size());
    for (const WineCommisionBatchEntry& entry : entries)
        calls.append(callFor(signature, context, entry));
    QStringList refusals;
    for (const db::BatchResult& result : connection.batch(calls)) {
        if (!result.ok())
            refusals << result.error->message();
        else if (db::outputValue(result, signature, u"@ErrorCode").toInt() != 0)
            refusals << db::outputValue(result, signature, u"@ErrorMessage").toString();
        else
            refusals << QString();
    }
    return refusals;
}
