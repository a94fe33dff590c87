/*
 * Builds CALL statements from a procedure's signature and the caller's named values, and reads the
 * output parameters back from the row a call returns. callEach joins both halves: it adds the
 * error parameters to each list, sends the calls as one batch and turns each result into a refusal
 * text. Names are matched without regard to case throughout, and the signature translates the
 * caller's names into the server's.
 */
#include "platform/db/ProcedureCall.h"

#include "platform/db/Sql.h"

namespace db {

namespace {

// The first match wins. The pointer leads into `values`; nullptr means not named, which differs
// from a value given as null.
const QVariant* valueOf(const QList<NamedValue>& values, const QString& name)
{
    for (const NamedValue& value : values) {
        if (value.first.compare(name, Qt::CaseInsensitive) == 0)
            return &value.second;
    }
    return nullptr;
}

} // namespace

BatchStatement procedureCall(const ProcedureSignature& signature, const QList<NamedValue>& values)
{
    BatchStatement statement;
    QStringList arguments;
    for (const ProcedureParameter& parameter : signature.parameters) {
        const QVariant* value = valueOf(values, parameter.name);
        // Arguments go by name, so one can be left out in the middle without shifting those after
        // it.
        if (value == nullptr && parameter.hasDefault)
            continue;
        // Appended before its number is taken from the size, so skipped parameters leave no gap:
        // with the second of three left to its default, the others are $1 and $2. The cast gives
        // even an untyped null the parameter's type.
        statement.params.append(value != nullptr ? *value : QVariant());
        arguments << QStringLiteral("%1 => $%2::%3")
                         .arg(sql::quoteIdentifier(parameter.serverName))
                         .arg(statement.params.size())
                         .arg(parameter.typeName);
    }
    statement.sql = QStringLiteral("CALL %1(%2)").arg(signature.sqlName, arguments.join(u", "));
    return statement;
}

// An unknown name, a result without rows and a missing column all give a null variant, so callers
// cannot tell these from a null output.
QVariant outputValue(const BatchResult& result, const ProcedureSignature& signature,
                     QStringView name)
{
    QString serverName;
    for (const ProcedureParameter& parameter : signature.parameters) {
        if (parameter.name.compare(name, Qt::CaseInsensitive) == 0)
            serverName = parameter.serverName;
    }
    if (serverName.isEmpty() || result.rows.rows.isEmpty())
        return {};
    for (int i = 0; i < result.rows.fields.size(); ++i) {
        if (result.rows.fields[i].name.compare(serverName, Qt::CaseInsensitive) == 0)
            return result.rows.rows.first().at(i);
    }
    return {};
}

QStringList callEach(Connection& connection, const QString& procedure,
                     const QVector<QList<NamedValue>>& calls)
{
    const ProcedureSignature& signature = connection.procedureSignature(procedure);
    QVector<BatchStatement> statements;
    statements.reserve(calls.size());
    for (QList<NamedValue> values : calls) {
        // Added last, so a caller's own value of the same name takes precedence in valueOf.
        // Starting at -1 makes a procedure that leaves the code untouched count as refusing.
        values << NamedValue(QStringLiteral("@ErrorCode"), -1)
               << NamedValue(QStringLiteral("@ErrorMessage"), QVariant())
               << NamedValue(QStringLiteral("@ExceptMessage"), QVariant());
        statements.append(procedureCall(signature, values));
    }
    QStringList refusals;
    for (const BatchResult& result : connection.batch(statements)) {
        // The error must be checked first: without a row, outputValue gives null, which toInt
        // reads as 0, the code for success.
        if (!result.ok())
            refusals << result.error->message();
        else if (outputValue(result, signature, u"@ErrorCode").toInt() != 0)
            refusals << outputValue(result, signature, u"@ErrorMessage").toString();
        else
            refusals << QString();
    }
    return refusals;
}

} // namespace db
