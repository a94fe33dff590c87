#pragma once

// The suite's clone of the venue database for the report tests: the connection the
// module works on (the host's), and the owner's, which spies on procedures, reads the
// tables and sets fixtures up.

#include "ProcedureSpy.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

class ReportDatabase
{
public:
    ReportDatabase();

    // The host's connection, given to the module.
    db::Connection& connection() { return *m_connection; }
    db::Connection& owner() { return *m_owner; }

    // The spy on this procedure (lower case), created on first use.
    ProcedureSpy& spy(const QString& procedure);

    // A fixture statement and a single value, run as the owner; `bindings` fill ":name"s.
    void exec(const QString& sql, const QMap<QString, QVariant>& bindings = {});
    QVariant value(const QString& sql, const QMap<QString, QVariant>& bindings = {});

    // The day before the venue's business day: the pickers' preset.
    QDate dayBeforeBusinessDay();

private:
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::Connection> m_owner;
    std::map<QString, std::unique_ptr<ProcedureSpy>> m_spies;
};
