#pragma once

#include "platform/db/Error.h"
#include "platform/db/ResultSet.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <libpq-fe.h>
#include <optional>
#include <vector>

namespace db {

namespace pg {
class Parameters;
}

// One statement sent to the server, with $1 ... bound to `params`. A statement may
// also be prepared under a name (the values of `params` give only the types) and then
// run by that name, so that the server parses a text once for many values.
struct Command
{
    enum class Mode { Direct, Prepare, RunPrepared };

    QString sql;
    QVector<QVariant> params;
    Mode mode = Mode::Direct;
    QByteArray statementName;
};

// What the server answered to one command: its rows, or its own failure.
struct CommandOutcome
{
    ResultSet rows;
    std::optional<Error> error;
};

// One request and its answers on a connection in non-blocking mode: a text without
// values as a simple query, or else groups of commands sent together in pipeline
// mode, a sync point after each group, so that a failure skips the rest of its own
// group only. Waiting is bounded by the time-out: when it runs out the running
// statement is cancelled, and a server that does not answer the cancel either leaves
// the connection unusable.
//
// A wait observer of the thread (WaitObserverScope) is told how the request goes while
// it waits or reads rows; when it answers false the running statement is cancelled.
//
// A failure of a command is its outcome; a failure of the connection (lost, or no
// answer after the cancel) throws db::Error, after which the connection's state is
// unknown and it must be closed. A text or value that cannot be sent throws before
// anything is sent.
class Exchange
{
public:
    // `farewell` is the last fatal message the server sent on this connection.
    Exchange(PGconn* conn, int timeoutSeconds, const std::optional<Error>& farewell);

    QVector<QVector<CommandOutcome>> run(const QVector<QVector<Command>>& groups);
    // False while run() has only checked its input: a failure then leaves the
    // connection as it was.
    bool touchedConnection() const { return m_touched; }

private:
    void readUnsolicited(const QString& statement);
    void send(const QVector<QVector<Command>>& groups,
              const std::vector<pg::Parameters>& parameters);
    bool sendCommand(const Command& command, const pg::Parameters& parameters);
    void flush();
    void waitFor(short events);
    void cancel();
    std::optional<QString> requestCancel();
    void observe();
    void cancelForUser();
    PGresult* nextResult();
    CommandOutcome runSimple(const Command& command);
    CommandOutcome readCommand(const Command& command);
    std::optional<CommandOutcome> nextAnswer(const QString& statement);
    CommandOutcome outcomeOf(const PGresult* result, const QString& statement);
    void readSync();
    Error connectionError(const QString& statement, const PGresult* result = nullptr);
    std::optional<Error> lastServerError(const QString& statement);

    PGconn* m_conn;
    int m_timeoutSeconds;
    QDeadlineTimer m_deadline;
    const std::optional<Error>& m_farewell;
    bool m_touched = false;
    bool m_cancelled = false;
    bool m_cancelledByUser = false;
    qint64 m_rowsRead = 0;
    QElapsedTimer m_observed;
    QString m_statement;
};

} // namespace db
