#include "formula/FormulaItemProcedureLookup.h"

#include "platform/db/Connection.h"
#include "platform/db/Sql.h"
#include "platform/db/StoredProc.h"

#include <utility>

namespace {

const db::ProcedureParameter* findParameter(const db::ProcedureSignature& signature,
                                            QStringView name)
{
    for (const db::ProcedureParameter& parameter : signature.parameters) {
        if (parameter.name.compare(name, Qt::CaseInsensitive) == 0)
            return &parameter;
    }
    return nullptr;
}

// The value each parameter of one lookup call starts with; a parameter the module
// does not know gets null, or its default when it has one.
std::optional<QVariant> startValue(const db::ProcedureParameter& parameter, const QString& itemName)
{
    const QString& name = parameter.name;
    if (name.compare(u"@ItemName", Qt::CaseInsensitive) == 0)
        return QVariant(itemName);
    if (name.compare(u"@ItemField", Qt::CaseInsensitive) == 0 ||
        name.compare(u"@ErrorMessage", Qt::CaseInsensitive) == 0)
        return QVariant(QString());
    if (name.compare(u"@ErrorCode", Qt::CaseInsensitive) == 0)
        return QVariant(-1);
    if (parameter.hasDefault)
        return std::nullopt;
    return QVariant();
}

} // namespace

FormulaItemProcedureLookup::FormulaItemProcedureLookup(db::Connection& connection,
                                                       QString procedureName)
    : m_connection([&connection]() -> db::Connection& { return connection; }),
      m_procedureName(std::move(procedureName))
{
}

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

db::BatchStatement FormulaItemProcedureLookup::callFor(const db::ProcedureSignature& signature,
                                                       const QString& itemName) const
{
    db::BatchStatement statement;
    QStringList arguments;
    for (const db::ProcedureParameter& parameter : signature.parameters) {
        const std::optional<QVariant> value = startValue(parameter, itemName);
        if (!value)
            continue;
        statement.params.append(*value);
        arguments << QStringLiteral("%1 => $%2::%3")
                         .arg(db::sql::quoteIdentifier(parameter.serverName))
                         .arg(statement.params.size())
                         .arg(parameter.typeName);
    }
    statement.sql = QStringLiteral("CALL %1(%2)").arg(signature.sqlName, arguments.join(u", "));
    return statement;
}

QStringList FormulaItemProcedureLookup::lookupFields(const QStringList& itemNames)
{
    if (itemNames.isEmpty())
        return {};
    db::Connection& connection = m_connection();
    const db::ProcedureSignature& signature = connection.procedureSignature(m_procedureName);
    const db::ProcedureParameter* field = findParameter(signature, u"@ItemField");
    if (field == nullptr)
        throw db::Error(
            QStringLiteral("procedure %1 has no parameter @ItemField").arg(m_procedureName));
    QVector<db::BatchStatement> calls;
    for (const QString& name : itemNames)
        calls.append(callFor(signature, name));

    QStringList fields;
    for (const db::BatchResult& result : connection.batch(calls)) {
        if (!result.ok())
            throw *result.error;
        int column = -1;
        for (int i = 0; i < result.rows.fields.size(); ++i) {
            if (result.rows.fields[i].name.compare(field->serverName, Qt::CaseInsensitive) == 0)
                column = i;
        }
        const bool hasValue = column >= 0 && !result.rows.rows.isEmpty();
        fields << (hasValue ? result.rows.rows.first().at(column).toString() : QString());
    }
    return fields;
}
