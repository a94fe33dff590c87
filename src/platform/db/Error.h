#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure of the database layer: the server's message, its SQLSTATE (empty when the
// failure happened on the client, such as an unknown field or a lost connection) and
// the statement that was sent (empty when there was none).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message, const QString& sqlState = QString(),
                   const QString& statement = QString());

    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }
    QString statement() const { return m_statement; }

private:
    QString m_message;
    QString m_sqlState;
    QString m_statement;
};

} // namespace db
