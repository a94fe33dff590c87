/*
 * Turns a formula's item names into database fields with one stored procedure call per name, sent
 * as a single batch. The constructors store only a way to reach the connection; lookupFields
 * resolves it, checks the procedure's signature, builds the calls and collects one output value
 * from each.
 */
#include "formula/FormulaItemProcedureLookup.h"

#include "platform/db/Connection.h"
#include "platform/db/ProcedureCall.h"
#include "platform/db/StoredProc.h"

#include <algorithm>
#include <utility>

FormulaItemProcedureLookup::FormulaItemProcedureLookup(db::Connection& connection,
                                                       QString procedureName)
    : m_connection([&connection]() -> db::Connection& { return connection; }),
      m_procedureName(std::move(procedureName))
{
}

// The component is captured by reference and asked again at each lookup, so it must outlive this
// object; a missing connection throws at the lookup, not here.
FormulaItemProcedureLookup::FormulaItemProcedureLookup(const db::StoredProc& component,
                                                       QString procedureName)
    : m_connection([&component]() -> db::Connection& {
          if (component.connection() == nullptr)
              throw db::Error(QStringLiteral("数据库连接未打开"));
          return *component.connection();
      }),
      m_procedureName(std::move(procedureName))
{
}

QStringList FormulaItemProcedureLookup::lookupFields(const QStringList& itemNames)
{
    // No names means no use of the connection, so this succeeds even while none is open.
    if (itemNames.isEmpty())
        return {};
    db::Connection& connection = m_connection();
    const db::ProcedureSignature& signature = connection.procedureSignature(m_procedureName);
    const bool hasField = std::any_of(
        signature.parameters.begin(), signature.parameters.end(), [](const auto& parameter) {
            return parameter.name.compare(u"@ItemField", Qt::CaseInsensitive) == 0;
        });
    if (!hasField)
        throw db::Error(
            QStringLiteral("procedure %1 has no parameter @ItemField").arg(m_procedureName));
    QVector<db::BatchStatement> calls;
    for (const QString& name : itemNames) {
        calls.append(db::procedureCall(signature, {{QStringLiteral("@ItemName"), name},
                                                   {QStringLiteral("@ItemField"), QString()},
                                                   {QStringLiteral("@ErrorCode"), -1},
                                                   {QStringLiteral("@ErrorMessage"), QString()}}));
    }

    QStringList fields;
    for (const db::BatchResult& result : connection.batch(calls)) {
        // The first failed call throws and the fields gathered so far are dropped: the caller gets
        // a full list or an error.
        if (!result.ok())
            throw *result.error;
        // An empty answer is appended too, which keeps positions aligned: three names with the
        // second unknown give field, empty text, field.
        fields << db::outputValue(result, signature, u"@ItemField").toString();
    }
    return fields;
}
