#include "platform/db/Error.h"

namespace db {

Error::Error(const QString& message, const QString& sqlState, const QString& statement)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState),
      m_statement(statement)
{
}

} // namespace db
