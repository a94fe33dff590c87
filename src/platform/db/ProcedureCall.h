#pragma once

#include "platform/db/Connection.h"

#include <QList>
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

} // namespace db
