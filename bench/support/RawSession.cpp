/*
 * Sends SQL as text over one libpq connection and turns failures into exceptions. Both the
 * blocking PQexec calls and the loop in finish() pass their results through checked(). After a
 * direct send(), finish() has to come before the next send(), because libpq refuses a new query
 * while results are unread.
 */
#include "support/RawSession.h"

#include <stdexcept>

namespace bench {

RawSession::RawSession(const std::string& conninfo) : m_conn(PQconnectdb(conninfo.c_str()))
{
    if (PQstatus(m_conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("connection: ") + PQerrorMessage(m_conn.get()));
}

RawSession::Result RawSession::checked(PGresult* result) const
{
    // Ownership is taken before the status is read, so a throw still clears the result. A null
    // result reads as a fatal error.
    Result owned(result);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string("statement: ") + PQerrorMessage(m_conn.get()));
    return owned;
}

void RawSession::run(const std::string& sql)
{
    send(sql);
    finish();
}

int RawSession::rowCount(const std::string& sql)
{
    return PQntuples(checked(PQexec(m_conn.get(), sql.c_str())).get());
}

std::string RawSession::value(const std::string& sql)
{
    const Result result = checked(PQexec(m_conn.get(), sql.c_str()));
    if (PQntuples(result.get()) == 0)
        throw std::runtime_error("no row: " + sql);
    return PQgetvalue(result.get(), 0, 0);
}

void RawSession::send(const std::string& sql)
{
    if (!PQsendQuery(m_conn.get(), sql.c_str()))
        throw std::runtime_error(std::string("send: ") + PQerrorMessage(m_conn.get()));
}

void RawSession::finish()
{
    while (PGresult* result = PQgetResult(m_conn.get()))
        checked(result);
}

} // namespace bench
