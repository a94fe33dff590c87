#include "platform/db/Error.h"

namespace db {

Error::Error(const QString& message, const QString& sqlState, const QString& statement)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState),
      m_statement(statement), m_kind(kindOf(sqlState))
{
}

Error::Error(const QString& message, Kind kind)
    : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind)
{
}

// Class 08 and the server's own ending of sessions (57P01 to 57P03) lose the
// connection; class 40 and a lock that could not be had (55P03) meet another session;
// data exceptions (22), integrity rules (23), a missing right (42501) and a procedure's
// RAISE (P0001) are refusals.
Error::Kind Error::kindOf(const QString& sqlState)
{
    if (sqlState.startsWith(u"08") || sqlState.startsWith(u"57P0"))
        return Kind::ConnectionLost;
    if (sqlState.startsWith(u"40") || sqlState == u"55P03")
        return Kind::Conflict;
    if (sqlState.startsWith(u"22") || sqlState.startsWith(u"23") || sqlState == u"42501" ||
        sqlState == u"P0001")
        return Kind::Refused;
    return Kind::Other;
}

Refusal::Refusal(int errorCode, const QString& message, const QString& detail)
    : Error(message, Kind::Refused), m_errorCode(errorCode), m_detail(detail)
{
}

} // namespace db
