#pragma once

#include "platform/db/Error.h"
#include "platform/db/ResultSet.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

struct pg_conn;
struct pg_result;

namespace db::sql {
struct CallStatement;
}

namespace db {

struct Command;
struct CommandOutcome;

enum class ParamDirection { Input, InputOutput, Output };

// One parameter of a stored procedure as the server declares it. `name` carries the
// "@" of the callers ("@ErrorCode"); `serverName` is the procedure's own argument name.
struct ProcedureParameter
{
    QString name;
    QString serverName;
    ParamDirection direction = ParamDirection::Input;
    QString typeName; // the server's type name, e.g. "integer", "numeric", "text"
    bool hasDefault = false;
};

// The argument list of a procedure. Arguments of type refcursor are not parameters:
// each is one result set of the call, in declaration order.
struct ProcedureSignature
{
    QString name;    // schema-qualified, as the server knows it
    QString sqlName; // the same with each part quoted, for statements
    QVector<ProcedureParameter> parameters;
    QVector<QString> resultCursors; // server names of the refcursor arguments
};

// One statement of a batch: text with $1, $2 ... and the values bound to them.
struct BatchStatement
{
    QString sql;
    QVector<QVariant> params;
};

// The outcome of one batch statement: its rows, or its own failure.
struct BatchResult
{
    ResultSet rows;
    std::optional<Error> error;
    bool ok() const { return !error.has_value(); }
};

// The host's connection to the venue database, on libpq.
//
// Texts given to it are the system's T-SQL texts: they pass the dialect adapter
// (sql::adaptTsql) before they are sent. Values never become SQL text here; they
// are bound as parameters. The connection counts its round trips (one per
// request-and-wait with the server) for tests and benchmarks.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // Opens from a libpq connection string (UTF-8, search path dbo, public, ISO dates;
    // these session options replace an "options" setting of the string).
    // connectTimeoutSeconds 0 leaves libpq's default. Throws db::Error.
    //
    // A session the server ends (a restart, a terminated backend) fails the call that finds
    // it gone, with an error that says so in Chinese and carries the server's words. The next
    // call opens the connection again, once, with the same string and session settings;
    // unless the session ended inside a transaction the caller had begun: then calls fail
    // until the caller ends that transaction (ROLLBACK; a COMMIT fails, nothing was kept).
    void open(const QString& connectionString, int connectTimeoutSeconds = 0);
    void close();
    bool isOpen() const;

    // Runs one text (adapted) with parameters bound positionally ($1 ...), and returns
    // its result sets: the rows of a query, or for a CALL whose outputs hold
    // refcursors, one result set per cursor (fetched in the same transaction) after
    // the row of output values. A text with values holds one statement; one without may
    // hold several, run in turn (the last one's rows are the answer). timeoutSeconds 0 waits
    // without limit; when the time runs out the statement is cancelled. Failures throw db::Error;
    // a lost connection, or a server that does not answer the cancel, closes this object.
    QVector<ResultSet> run(const QString& sql, const QVector<QVariant>& params = {},
                           int timeoutSeconds = 0);

    // Many small independent statements (adapted, with $n parameters) in one round trip
    // (pipeline mode); each result in order, each failure its own. They run as one
    // transaction, each text parsed once; when one fails they are run again each in its
    // own transaction (a second round trip), so every other statement takes effect once.
    // A CALL here gets no result cursors: procedures with result sets go through run().
    QVector<BatchResult> batch(const QVector<BatchStatement>& statements, int timeoutSeconds = 0);

    // Statements (adapted, with $n parameters) sent together in one round trip and run one
    // after the other, in the transaction that is open or that one of them begins (BEGIN
    // and COMMIT are statements like the others): each statement's rows, in order. The
    // first failure skips the rest and is thrown, after a transaction it left failed has
    // been rolled back. A CALL here gets no result cursors.
    QVector<ResultSet> runInOrder(const QVector<BatchStatement>& statements, int timeoutSeconds = 0);

    // The procedure's argument list, read from pg_catalog once per procedure and kept.
    const ProcedureSignature& procedureSignature(const QString& procedureName);
    // Forgets a kept argument list (the server reported that a call no longer matches).
    void forgetProcedureSignature(const QString& procedureName);

    // A session setting the venue database reads (for example the workstation and
    // staff member that its correction ledger records).
    void setSessionSetting(const QString& name, const QString& value);

    qint64 roundTrips() const { return m_roundTrips; }
    void resetRoundTrips() { m_roundTrips = 0; }

private:
    static void receiveNotice(void* connection, const pg_result* notice);
    void openSession(const QString& connectionString, int connectTimeoutSeconds);
    void requireOpen();
    void reopenLostSession();
    bool endsLostTransaction(const QString& sql);
    [[noreturn]] void throwLostSession(const Error& cause, bool inTransaction);
    QVector<QVector<CommandOutcome>> exchange(const QVector<QVector<Command>>& groups,
                                              int timeoutSeconds);
    ResultSet runOne(const QString& sql, const QVector<QVariant>& params, int timeoutSeconds);
    QVector<ResultSet> runCall(const QString& sql, const sql::CallStatement& call,
                               const QVector<QVariant>& params, int timeoutSeconds);
    QVector<ResultSet> runWithCursors(const QString& sql, const sql::CallStatement& call,
                                      const QVector<QString>& cursors,
                                      const QVector<QVariant>& params, int timeoutSeconds);
    void rollbackFailedTransaction();
    QVector<BatchResult> batchSeparately(const QVector<Command>& runs,
                                         const QVector<Command>& prepares,
                                         const QVector<Command>& deallocations,
                                         const QVector<CommandOutcome>& together,
                                         int timeoutSeconds);
    // The kept argument list, read when there is none; null when there is no such procedure.
    const ProcedureSignature* findProcedureSignature(const QString& procedureName);
    const ProcedureSignature* rereadProcedureSignature(const QString& procedureName);
    std::optional<ProcedureSignature> readProcedureSignature(const QString& procedureName);

    pg_conn* m_conn = nullptr;
    qint64 m_roundTrips = 0;
    qint64 m_cursorSequence = 0;
    // What the server said when it ended the session, kept for the error of the call
    // that finds the connection gone.
    std::optional<Error> m_farewell;
    QHash<QString, ProcedureSignature> m_signatures;
    // What a lost session is opened again with.
    QString m_connectionString;
    int m_connectTimeoutSeconds = 0;
    QHash<QString, QString> m_sessionSettings;
    enum class Lost { No, Session, InTransaction };
    Lost m_lost = Lost::No;
};

} // namespace db
