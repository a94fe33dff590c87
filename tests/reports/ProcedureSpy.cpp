/*
 * Puts a logging wrapper in front of a stored procedure and reads back what it logged. The
 * constructor moves the original aside once, reads its signature and installs a plain wrapper;
 * setStatements then rebuilds that wrapper with test code around the call. Log rows of all spies
 * share one table, told apart by procedure name. Nothing here renames the original back, so a
 * later spy has to recognise the earlier rename.
 */
#include "ProcedureSpy.h"

#include "platform/db/Query.h"

#include <QJsonDocument>

ProcedureSpy::ProcedureSpy(db::Connection& connection, QString procedure)
    : m_connection(connection), m_procedure(std::move(procedure))
{
    exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS test_procedure_calls (callno serial PRIMARY KEY,"
                       " procname text NOT NULL, arguments jsonb NOT NULL)"));
    // to_regproc gives NULL for an unknown name, so the rename runs only the first time. Renaming
    // again would move the wrapper, not the original.
    db::Query renamed(&m_connection);
    renamed.setSql(QStringLiteral("SELECT to_regproc(:original) IS NOT NULL"));
    renamed.bindValue(QStringLiteral("original"), originalName());
    renamed.open();
    if (!renamed.value(0, 0).toBool())
        exec(QStringLiteral("ALTER PROCEDURE %1 RENAME TO %2").arg(m_procedure, originalName()));

    // The signature is read from the renamed original, which exists under that name in both cases
    // by now.
    db::Query signature(&m_connection);
    signature.setSql(QStringLiteral(
        "SELECT pg_get_function_arguments(p.oid), array_to_string(p.proargnames, ',')"
        "  FROM pg_proc p WHERE p.oid = to_regproc(:original)"));
    signature.bindValue(QStringLiteral("original"), originalName());
    signature.open();
    m_arguments = signature.value(0, 0).toString();
    m_names = signature.value(0, 1).toString().split(u',');
    // Empty statements give a pure pass-through, replacing whatever wrapper an earlier spy left
    // behind.
    setStatements(QString());
}

QString ProcedureSpy::originalName() const
{
    // PostgreSQL cuts identifiers at 63 bytes; 6 characters of prefix and 50 of name make at most
    // 56.
    return QStringLiteral("spied_") + m_procedure.left(50);
}

void ProcedureSpy::exec(const QString& sql)
{
    db::Query query(&m_connection);
    query.setSql(sql);
    query.execSql();
}

void ProcedureSpy::setStatements(const QString& before, const QString& after)
{
    QStringList logged;
    QStringList passed;
    // An argument p_day becomes "'p_day', p_day" for the JSON object and "p_day => p_day" for the
    // call, which therefore does not depend on position.
    for (const QString& name : m_names) {
        logged << QStringLiteral("'%1', %1").arg(name);
        passed << QStringLiteral("%1 => %1").arg(name);
    }
    // The insert comes first, so the log holds the values as received even if the statements in
    // before change them. Both before and after are pasted in as they are and must end with their
    // own semicolons. One arg call with all values fills the places in a single pass, so a "%1"
    // inside a test's statements stays untouched. SECURITY DEFINER lets callers without rights on
    // the log table still be logged.
    exec(QStringLiteral("CREATE OR REPLACE PROCEDURE %1(%2) LANGUAGE plpgsql SECURITY DEFINER SET "
                        "search_path = dbo, pg_temp AS $spy$ BEGIN"
                        " INSERT INTO test_procedure_calls (procname, arguments)"
                        " VALUES ('%1', jsonb_build_object(%3)); %4 CALL %5(%6); %7 END $spy$")
             .arg(m_procedure, m_arguments, logged.join(QStringLiteral(", ")), before,
                  originalName(), passed.join(QStringLiteral(", ")), after));
    clear();
}

void ProcedureSpy::clear()
{
    db::Query query(&m_connection);
    query.setSql(QStringLiteral("DELETE FROM test_procedure_calls WHERE procname = :name"));
    query.bindValue(QStringLiteral("name"), m_procedure);
    query.execSql();
}

QVector<QJsonObject> ProcedureSpy::calls()
{
    db::Query query(&m_connection);
    query.setSql(QStringLiteral("SELECT arguments::text FROM test_procedure_calls"
                                " WHERE procname = :name ORDER BY callno"));
    query.bindValue(QStringLiteral("name"), m_procedure);
    query.open();
    QVector<QJsonObject> calls;
    for (int row = 0; row < query.rowCount(); ++row)
        calls.append(QJsonDocument::fromJson(query.value(row, 0).toString().toUtf8()).object());
    return calls;
}
