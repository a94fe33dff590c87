#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failure of the database layer: the server's message, its SQLSTATE and the statement
// that was sent (empty when there was none). Failures the client finds itself carry no
// SQLSTATE (an unknown field, a value that cannot be sent), except a connection that is
// lost or cannot be opened, which carries one of class 08 as the server's would.
class Error : public std::runtime_error
{
public:
    // What the failure means to the user, told by its SQLSTATE.
    enum class Kind {
        // The database refused the change or the value: a rule of a table or a
        // procedure, a value out of range, a missing right.
        Refused,
        // The connection is gone or could not be opened.
        ConnectionLost,
        // Another workstation holds or changed the same rows at the same time.
        Conflict,
        Other,
    };

    explicit Error(const QString& message, const QString& sqlState = QString(),
                   const QString& statement = QString());

    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }
    QString statement() const { return m_statement; }
    Kind kind() const { return m_kind; }

    static Kind kindOf(const QString& sqlState);

protected:
    Error(const QString& message, Kind kind);

private:
    QString m_message;
    QString m_sqlState;
    QString m_statement;
    Kind m_kind;
};

// A procedure's refusal under the module's convention: a non-zero @ErrorCode, with
// @ErrorMessage as its message and @ExceptMessage as its detail.
class Refusal : public Error
{
public:
    Refusal(int errorCode, const QString& message, const QString& detail);

    int errorCode() const { return m_errorCode; }
    QString detail() const { return m_detail; }

private:
    int m_errorCode;
    QString m_detail;
};

} // namespace db
