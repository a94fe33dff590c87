#include "platform/db/Exchange.h"

#include "platform/db/PgValue.h"
#include "platform/db/ResultDecoder.h"
#include "platform/db/WaitObserver.h"

#include <cerrno>
#include <memory>
#include <poll.h>

namespace db {
namespace {

// How long a server may take to answer a cancel before the connection is given up.
constexpr int cancelGraceSeconds = 10;
// How often a wait observer is told, at most.
constexpr int observeIntervalMs = 100;
// Commands written before they are sent off, with a request that the server send its
// answers so far: both sides then work at the same time on a long pipeline.
constexpr std::size_t flushEvery = 16;

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// libpq takes texts as C strings: a text with a NUL would be cut short there.
void rejectNul(const QString& sql)
{
    if (sql.contains(QChar(u'\0')))
        throw Error(QStringLiteral("语句含有空字符，无法发送"), QString(), sql);
}

QDeadlineTimer deadlineAfter(int seconds)
{
    return seconds > 0 ? QDeadlineTimer(qint64(seconds) * 1000)
                       : QDeadlineTimer(QDeadlineTimer::Forever);
}

} // namespace

Exchange::Exchange(PGconn* conn, int timeoutSeconds, const std::optional<Error>& farewell)
    : m_conn(conn), m_timeoutSeconds(timeoutSeconds), m_deadline(deadlineAfter(timeoutSeconds)),
      m_farewell(farewell)
{
}

QVector<QVector<CommandOutcome>> Exchange::run(const QVector<QVector<Command>>& groups)
{
    // Every text and value is checked and converted before anything is sent, so that
    // one that cannot be sent fails the request while the connection is still clean.
    std::vector<pg::Parameters> parameters;
    for (const QVector<Command>& group : groups) {
        for (const Command& command : group) {
            rejectNul(command.sql);
            parameters.emplace_back(command.params);
        }
    }
    m_touched = true;
    if (groups.size() == 1 && groups.first().size() == 1 &&
        groups.first().first().mode == Command::Mode::Direct &&
        groups.first().first().params.isEmpty())
        return {{runSimple(groups.first().first())}};
    readUnsolicited(groups.first().first().sql);
    if (!PQenterPipelineMode(m_conn))
        throw connectionError(QString());
    send(groups, parameters);
    flush();
    QVector<QVector<CommandOutcome>> outcomes;
    outcomes.reserve(groups.size());
    for (const QVector<Command>& group : groups) {
        QVector<CommandOutcome> groupOutcomes;
        groupOutcomes.reserve(group.size());
        for (const Command& command : group)
            groupOutcomes.append(readCommand(command));
        readSync();
        outcomes.append(std::move(groupOutcomes));
    }
    if (!PQexitPipelineMode(m_conn))
        throw connectionError(QString());
    return outcomes;
}

// An idle connection can only have received the server's goodbye (a backend that was
// terminated says why before it closes) or notifications. Reading it before sending
// reports the server's reason instead of a broken pipe.
void Exchange::readUnsolicited(const QString& statement)
{
    for (;;) {
        pollfd socket{PQsocket(m_conn), POLLIN, 0};
        if (socket.fd < 0)
            throw connectionError(statement);
        if (poll(&socket, 1, 0) <= 0)
            return;
        // PQisBusy parses what was read, which hands a fatal message to the notice receiver.
        if (!PQconsumeInput(m_conn) || (PQisBusy(m_conn), PQstatus(m_conn) == CONNECTION_BAD))
            throw connectionError(statement);
    }
}

void Exchange::send(const QVector<QVector<Command>>& groups,
                    const std::vector<pg::Parameters>& parameters)
{
    std::size_t index = 0;
    for (const QVector<Command>& group : groups) {
        for (const Command& command : group) {
            const pg::Parameters& p = parameters.at(index++);
            m_statement = command.sql;
            if (!sendCommand(command, p))
                throw connectionError(command.sql);
            if (index % flushEvery == 0 && (!PQsendFlushRequest(m_conn) || PQflush(m_conn) < 0))
                throw connectionError(command.sql);
        }
        if (!PQpipelineSync(m_conn))
            throw connectionError(m_statement);
    }
}

bool Exchange::sendCommand(const Command& command, const pg::Parameters& p)
{
    switch (command.mode) {
    case Command::Mode::Prepare:
        return PQsendPrepare(m_conn, command.statementName.constData(),
                             command.sql.toUtf8().constData(), p.count(), p.types());
    case Command::Mode::RunPrepared:
        return PQsendQueryPrepared(m_conn, command.statementName.constData(), p.count(), p.values(),
                                   nullptr, nullptr, 0);
    case Command::Mode::Direct:
        break;
    }
    return PQsendQueryParams(m_conn, command.sql.toUtf8().constData(), p.count(), p.types(),
                             p.values(), nullptr, nullptr, 0);
}

void Exchange::flush()
{
    for (;;) {
        const int pending = PQflush(m_conn);
        if (pending == 0)
            return;
        if (pending < 0)
            throw connectionError(m_statement);
        waitFor(POLLIN | POLLOUT);
        // Reading while the server's answers come in keeps it from blocking on a full socket.
        if (!PQconsumeInput(m_conn))
            throw connectionError(m_statement);
    }
}

void Exchange::waitFor(short events)
{
    const bool observed = WaitObserverScope::current() != nullptr;
    for (;;) {
        observe();
        pollfd socket{PQsocket(m_conn), events, 0};
        if (socket.fd < 0)
            throw connectionError(m_statement);
        const qint64 remaining = m_deadline.remainingTime();
        const qint64 longest = observed ? observeIntervalMs : 60000;
        const int ready =
            poll(&socket, 1, int(remaining < 0 ? longest : std::min(remaining, longest)));
        if (ready > 0)
            return;
        if (ready < 0 && errno != EINTR)
            throw connectionError(m_statement);
        if (ready == 0 && m_deadline.hasExpired())
            cancel();
    }
}

void Exchange::cancel()
{
    if (m_cancelled) {
        throw Error(QStringLiteral("执行超时（%1 秒），服务器对取消请求没有应答，连接已关闭")
                        .arg(m_timeoutSeconds),
                    QStringLiteral("57014"), m_statement);
    }
    m_cancelled = true;
    m_deadline = deadlineAfter(cancelGraceSeconds);
    if (const std::optional<QString> refused = requestCancel())
        throw Error(QStringLiteral("执行超时（%1 秒），取消请求失败：%2")
                        .arg(m_timeoutSeconds)
                        .arg(*refused),
                    QStringLiteral("57014"), m_statement);
}

// Asks the server to cancel the running statement; why the request failed, if it did.
std::optional<QString> Exchange::requestCancel()
{
    std::unique_ptr<PGcancel, decltype(&PQfreeCancel)> handle(PQgetCancel(m_conn), &PQfreeCancel);
    char message[256] = {};
    if (handle && PQcancel(handle.get(), message, sizeof message))
        return std::nullopt;
    return QString::fromUtf8(message);
}

// Tells the thread's wait observer how the request goes; when it answers false, the
// server is asked to cancel the running statement.
void Exchange::observe()
{
    const WaitObserver* observer = WaitObserverScope::current();
    if (!observer || m_cancelledByUser)
        return;
    if (m_observed.isValid() && m_observed.elapsed() < observeIntervalMs)
        return;
    m_observed.start();
    if (!(*observer)(m_rowsRead))
        cancelForUser();
}

void Exchange::cancelForUser()
{
    m_cancelledByUser = true;
    if (const std::optional<QString> refused = requestCancel())
        throw Error(QStringLiteral("取消查询失败：%1").arg(*refused), QStringLiteral("57014"),
                    m_statement);
}

PGresult* Exchange::nextResult()
{
    while (PQisBusy(m_conn)) {
        waitFor(POLLIN);
        if (!PQconsumeInput(m_conn))
            throw connectionError(m_statement);
    }
    return PQgetResult(m_conn);
}

CommandOutcome Exchange::readCommand(const Command& command)
{
    m_statement = command.sql;
    // Before the command's first result is read: its rows then come one by one.
    PQsetSingleRowMode(m_conn);
    std::optional<CommandOutcome> outcome = nextAnswer(command.sql);
    if (!outcome)
        throw connectionError(command.sql);
    // Each command's answers end with a null result.
    const ResultPtr end(nextResult(), &PQclear);
    if (end)
        throw connectionError(command.sql, end.get());
    return std::move(*outcome);
}

// The answer to the next statement: its rows, which in single-row mode come one result
// each and are decoded as they come (the rows of a set that then fails are dropped),
// or its failure; none when no statement is left.
std::optional<CommandOutcome> Exchange::nextAnswer(const QString& statement)
{
    pg::RowDecoder rows;
    for (;;) {
        const ResultPtr result(nextResult(), &PQclear);
        if (!result)
            return std::nullopt;
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
            return outcomeOf(result.get(), statement);
        rows.append(result.get());
        if (status == PGRES_SINGLE_TUPLE) {
            ++m_rowsRead;
            observe();
        }
        if (status == PGRES_TUPLES_OK)
            return CommandOutcome{rows.take(), std::nullopt};
    }
}

CommandOutcome Exchange::outcomeOf(const PGresult* result, const QString& statement)
{
    CommandOutcome outcome;
    switch (PQresultStatus(result)) {
    case PGRES_COMMAND_OK:
        break;
    case PGRES_PIPELINE_ABORTED:
        outcome.error =
            Error(QStringLiteral("未执行：同组中前面的语句已失败"), QString(), statement);
        break;
    default:
        if (PQstatus(m_conn) == CONNECTION_BAD)
            throw connectionError(statement, result);
        outcome.error = pg::error(result, statement);
        if (m_cancelledByUser && outcome.error->sqlState() == u"57014")
            outcome.error = Error(QStringLiteral("查询已取消"), outcome.error->sqlState(), statement);
        else if (m_cancelled && outcome.error->sqlState() == u"57014")
            outcome.error = Error(QStringLiteral("执行超时（%1 秒）：%2")
                                      .arg(m_timeoutSeconds)
                                      .arg(outcome.error->message()),
                                  outcome.error->sqlState(), statement);
        break;
    }
    return outcome;
}

// A text without values goes as a simple query, as the system's texts always went:
// the statement's transaction starts when the text arrives (procedures compare
// transaction_timestamp() with statement_timestamp() to find a transaction the client
// left open), and the statements of a text run one after the other; the answer is the
// first failure, or else the last statement's rows.
CommandOutcome Exchange::runSimple(const Command& command)
{
    readUnsolicited(command.sql);
    m_statement = command.sql;
    if (!PQsendQuery(m_conn, command.sql.toUtf8().constData()))
        throw connectionError(command.sql);
    // Rows come one by one and are decoded while the server still sends the rest,
    // and libpq never holds the whole set at once.
    PQsetSingleRowMode(m_conn);
    flush();
    CommandOutcome outcome;
    while (std::optional<CommandOutcome> answer = nextAnswer(command.sql)) {
        if (!outcome.error)
            outcome = std::move(*answer);
    }
    return outcome;
}

void Exchange::readSync()
{
    const ResultPtr result(nextResult(), &PQclear);
    if (!result || PQresultStatus(result.get()) != PGRES_PIPELINE_SYNC)
        throw connectionError(m_statement, result.get());
}

Error Exchange::connectionError(const QString& statement, const PGresult* result)
{
    if (result && PQresultErrorField(result, PG_DIAG_SQLSTATE))
        return pg::error(result, statement);
    if (std::optional<Error> last = lastServerError(statement))
        return *last;
    if (m_farewell && PQstatus(m_conn) == CONNECTION_BAD)
        return Error(m_farewell->message(), m_farewell->sqlState(), statement);
    QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("与数据库服务器的通信中断");
    // connection_failure: the client lost the server without an answer that says why.
    return Error(message, QStringLiteral("08006"), statement);
}

// A server that ends the connection says why first ("terminating connection due to
// administrator command"); libpq keeps that as a result of the broken connection.
std::optional<Error> Exchange::lastServerError(const QString& statement)
{
    if (PQstatus(m_conn) != CONNECTION_BAD)
        return std::nullopt;
    std::optional<Error> found;
    // A broken connection never blocks; its queue of results is finite.
    for (int i = 0; i < 10000; ++i) {
        const ResultPtr result(PQgetResult(m_conn), &PQclear);
        if (!result)
            break;
        if (!found && PQresultErrorField(result.get(), PG_DIAG_SQLSTATE))
            found = pg::error(result.get(), statement);
    }
    return found;
}

} // namespace db
