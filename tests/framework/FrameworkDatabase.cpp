#include "FrameworkDatabase.h"

#include "support/TestDatabase.h"

#include <libpq-fe.h>
#include <stdexcept>

FrameworkDatabase::FrameworkDatabase(const QString& connectionString)
    : m_connectionString(connectionString), m_connection(std::make_unique<db::Connection>())
{
    m_connection->open(m_connectionString);
}

FrameworkDatabase::FrameworkDatabase() : FrameworkDatabase(suiteConnectionString()) {}

QString FrameworkDatabase::suiteConnectionString()
{
    return testsupport::suiteDatabase().connectionString();
}

void FrameworkDatabase::exec(const QString& sql)
{
    PGconn* admin = PQconnectdb(m_connectionString.toUtf8().constData());
    PGresult* result =
        PQexec(admin, ("SET search_path = dbo, public; " + sql).toUtf8().constData());
    const bool ok =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    const std::string message = PQerrorMessage(admin);
    PQclear(result);
    PQfinish(admin);
    if (!ok)
        throw std::runtime_error("fixture SQL failed: " + message);
}

void FrameworkDatabase::denyFunction(const QString& funcKey, int staffId)
{
    m_connection->run(
        QStringLiteral("INSERT INTO kq_tbl_funcrightwithdrawn (funckey, staffid) VALUES ($1, $2)"),
        {funcKey, staffId});
}

void FrameworkDatabase::allowEverything()
{
    exec(QStringLiteral("DELETE FROM kq_tbl_funcrightwithdrawn"));
}
