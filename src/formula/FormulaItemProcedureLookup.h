#pragma once

#include "formula/FormulaItemLookup.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
class StoredProc;
} // namespace db

// The item lookup of a host form: its lookup procedure (parameters @ItemName,
// @ItemField in-out, @ErrorCode, @ErrorMessage) called once for each name, all calls of
// one translation sent to the server in one round trip. @ErrorCode and @ErrorMessage
// are not read: a name the procedure does not know comes back with an empty field.
class FormulaItemProcedureLookup : public FormulaItemLookup
{
public:
    FormulaItemProcedureLookup(db::Connection& connection, QString procedureName);
    // On whatever connection the form's lookup component has when a formula is
    // translated (the base form gives it the host's or the history connection only
    // after the form's components exist).
    FormulaItemProcedureLookup(const db::StoredProc& component, QString procedureName);

    QStringList lookupFields(const QStringList& itemNames) override;

private:
    std::function<db::Connection&()> m_connection;
    QString m_procedureName;
};
