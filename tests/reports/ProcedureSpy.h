#pragma once

// Any procedure of the suite's venue database, spied on: the venue's own procedure is
// renamed and a wrapper of the same name and arguments takes its place. The wrapper
// writes every call with the values it received to a log table, runs the test's
// statements before and after the original, and passes everything else through, so
// that the module under test sees the venue's real answers.

#include <QJsonObject>
#include <QString>
#include <QVector>

namespace db {
class Connection;
} // namespace db

class ProcedureSpy
{
public:
    // Spies on `procedure` (lower case) through `connection`, which must be allowed
    // to replace it; a procedure spied on before is taken over.
    ProcedureSpy(db::Connection& connection, QString procedure);

    // PL/pgSQL statements around the call of the original; the arguments are in scope
    // under their own names. Empties the call log.
    void setStatements(const QString& before, const QString& after = QString());
    // The calls since the last setStatements or clear, oldest first: argument name to
    // the value received (in its JSON form).
    QVector<QJsonObject> calls();
    void clear();

private:
    QString originalName() const;
    void exec(const QString& sql);

    db::Connection& m_connection;
    QString m_procedure;
    QString m_arguments; // the argument list as declared
    QStringList m_names; // the argument names, in order
};
