#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <utility>

namespace db {

// A parameter value of a batched call: the caller's name with "@", any case.
using NamedValue = std::pair<QString, QVariant>;

// One call of a procedure as a batch statement, each value bound as a parameter. A
// parameter the values do not name is left to its default, or null when it has none.
BatchStatement procedureCall(const ProcedureSignature& signature, const QList<NamedValue>& values);

// An output parameter of a batched call from its result row (null when it has none).
QVariant outputValue(const BatchResult& result, const ProcedureSignature& signature,
                     QStringView name);

// Calls `procedure` once per list of values, all in one round trip (once its parameters
// are known on the connection), each call with @ErrorCode -1 and both messages null, the
// module's error convention. For each call, in order: an empty text when the procedure
// took it, else why not (its @ErrorMessage, or the server's error).
QStringList callEach(Connection& connection, const QString& procedure,
                     const QVector<QList<NamedValue>>& calls);

} // namespace db
