#include "platform/db/Connection.h"

#include "platform/db/Exchange.h"
#include "platform/db/PgValue.h"
#include "platform/db/Sql.h"

#include <libpq-fe.h>

namespace db {
namespace {

// The SQLSTATEs of the connection failures the client finds itself (class 08).
const QString unableToConnect = QStringLiteral("08001");
const QString noConnection = QStringLiteral("08003");
const QString connectionFailure = QStringLiteral("08006");

// Every session reads dates and timestamps in ISO form, keeps backslashes in quoted
// texts literal (what sql::quoteText relies on) and finds the venue's objects in dbo.
const char* const sessionOptions =
    "-c search_path=dbo,public -c DateStyle=ISO -c standard_conforming_strings=on";

// The argument list of a procedure, one row per argument in declaration order (one
// row with a null position when it has none); overloads come after the first one.
const char* const signatureQuery =
    R"(SELECT p.oid, n.nspname, p.proname, u.ord, p.proargnames[u.ord],
       coalesce(p.proargmodes[u.ord]::text, 'i'), format_type(u.t, NULL), p.pronargdefaults
FROM pg_catalog.pg_proc p
JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
LEFT JOIN LATERAL unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) WITH ORDINALITY AS u(t, ord)
       ON true
WHERE p.prokind = 'p' AND lower(p.proname) = lower($1::text)
  AND CASE WHEN $2::text = '' THEN n.nspname = ANY (current_schemas(false))
           ELSE lower(n.nspname) = lower($2::text) END
ORDER BY array_position(current_schemas(false), n.nspname), p.oid, u.ord)";

ParamDirection directionOf(const QString& mode)
{
    if (mode == u"b")
        return ParamDirection::InputOutput;
    if (mode == u"o" || mode == u"t")
        return ParamDirection::Output;
    return ParamDirection::Input;
}

ProcedureSignature signatureFromRows(const ResultSet& rows)
{
    ProcedureSignature signature;
    const QVector<QVariant> first = rows.rows.first();
    signature.name = first.at(1).toString() + u'.' + first.at(2).toString();
    signature.sqlName = sql::quoteIdentifier(first.at(1).toString()) + u'.' +
                        sql::quoteIdentifier(first.at(2).toString());
    QVector<ProcedureParameter> arguments;
    int inputs = 0;
    for (const QVector<QVariant> row : rows.rows) {
        if (row.at(0) != first.at(0) || !row.at(3).isValid())
            break;
        ProcedureParameter argument;
        argument.serverName = row.at(4).toString();
        argument.name = u'@' + argument.serverName;
        argument.direction = directionOf(row.at(5).toString());
        argument.typeName = row.at(6).toString();
        if (argument.direction != ParamDirection::Output)
            ++inputs;
        arguments.append(argument);
    }
    // The last pronargdefaults inputs have defaults.
    int inputIndex = 0;
    const int defaults = first.at(7).toInt();
    for (ProcedureParameter& argument : arguments) {
        if (argument.direction != ParamDirection::Output)
            argument.hasDefault = inputIndex++ >= inputs - defaults;
        if (argument.typeName == u"refcursor")
            signature.resultCursors.append(argument.serverName);
        else
            signature.parameters.append(argument);
    }
    return signature;
}

std::optional<Error> firstError(const QVector<CommandOutcome>& outcomes)
{
    for (const CommandOutcome& outcome : outcomes) {
        if (outcome.error)
            return outcome.error;
    }
    return std::nullopt;
}

} // namespace

Connection::Connection(QObject* parent) : QObject(parent) {}

// Notices of the server (RAISE NOTICE in a procedure, a BEGIN inside a transaction) are
// not the user's business; libpq would print them on standard error. A fatal message
// that arrives while the connection is idle (the session was terminated) comes this
// way too: it is kept as the reason for the lost connection.
void Connection::receiveNotice(void* connection, const PGresult* notice)
{
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
        static_cast<Connection*>(connection)->m_farewell = pg::error(notice, QString());
}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& connectionString, int connectTimeoutSeconds)
{
    close();
    m_sessionSettings.clear();
    m_connectionString = connectionString;
    m_connectTimeoutSeconds = connectTimeoutSeconds;
    openSession(connectionString, connectTimeoutSeconds);
}

void Connection::openSession(const QString& connectionString, int connectTimeoutSeconds)
{
    const QByteArray conninfo = connectionString.toUtf8();
    const QByteArray timeout = QByteArray::number(connectTimeoutSeconds);
    const char* keywords[] = {"dbname", "client_encoding", "options",
                              connectTimeoutSeconds > 0 ? "connect_timeout" : nullptr, nullptr};
    const char* values[] = {conninfo.constData(), "UTF8", sessionOptions, timeout.constData(),
                            nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw Error(message, unableToConnect);
    }
    PQsetNoticeReceiver(conn, &Connection::receiveNotice, this);
    if (PQsetnonblocking(conn, 1) != 0) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw Error(message, unableToConnect);
    }
    m_conn = conn;
}

void Connection::close()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
    m_signatures.clear();
    m_farewell.reset();
    m_lost = Lost::No;
}

bool Connection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

void Connection::requireOpen()
{
    if (m_lost == Lost::Session)
        reopenLostSession();
    if (m_lost == Lost::InTransaction)
        throw Error(QStringLiteral("与数据库的连接已在事务中断开，事务未完成，须先撤销"),
                    connectionFailure);
    if (!isOpen())
        throw Error(QStringLiteral("数据库连接未打开"), noConnection);
}

// One attempt per call: a server still down fails this call, and the next one tries again.
void Connection::reopenLostSession()
{
    try {
        openSession(m_connectionString, m_connectTimeoutSeconds);
    } catch (const Error& error) {
        throw Error(QStringLiteral("与数据库的连接已断开，重新连接失败：") + error.message(),
                    unableToConnect);
    }
    m_lost = Lost::No;
    if (m_sessionSettings.isEmpty())
        return;
    // Every setting the session had, again, in one round trip.
    QStringList calls;
    QVector<QVariant> values;
    for (auto setting = m_sessionSettings.constBegin(); setting != m_sessionSettings.constEnd();
         ++setting) {
        calls.append(QStringLiteral("set_config($%1, $%2, false)")
                         .arg(values.size() + 1)
                         .arg(values.size() + 2));
        values << setting.key() << setting.value();
    }
    runOne(QStringLiteral("SELECT ") + calls.join(QStringLiteral(", ")), values, 0);
}

// After a session lost inside the caller's transaction, the caller's ROLLBACK ends it (the
// server has undone it already) and its COMMIT fails; the connection may open again then.
bool Connection::endsLostTransaction(const QString& sql)
{
    if (m_lost != Lost::InTransaction)
        return false;
    const QString verb = sql.trimmed().section(u' ', 0, 0).remove(u';').toUpper();
    if (verb != u"ROLLBACK" && verb != u"ABORT" && verb != u"COMMIT" && verb != u"END")
        return false;
    m_lost = Lost::Session;
    if (verb == u"COMMIT" || verb == u"END")
        throw Error(QStringLiteral("与数据库的连接已在事务中断开，事务未提交"),
                    connectionFailure, sql);
    return true;
}

void Connection::throwLostSession(const Error& cause, bool inTransaction)
{
    PQfinish(m_conn);
    m_conn = nullptr;
    m_signatures.clear();
    m_farewell.reset();
    m_lost = inTransaction ? Lost::InTransaction : Lost::Session;
    // The server's reason when it gave one (57P01 and the like), else the client's.
    const bool serverSaidWhy = Error::kindOf(cause.sqlState()) == Error::Kind::ConnectionLost;
    throw Error(QStringLiteral("与数据库的连接已断开：") + cause.message(),
                serverSaidWhy ? cause.sqlState() : connectionFailure, cause.statement());
}

QVector<QVector<CommandOutcome>> Connection::exchange(const QVector<QVector<Command>>& groups,
                                                      int timeoutSeconds)
{
    requireOpen();
    ++m_roundTrips;
    const PGTransactionStatusType before = PQtransactionStatus(m_conn);
    const bool inTransaction = before == PQTRANS_INTRANS || before == PQTRANS_INERROR;
    Exchange exchange(m_conn, timeoutSeconds, m_farewell);
    try {
        return exchange.run(groups);
    } catch (const Error& error) {
        // The protocol state is unknown after a failed exchange: the connection is given up.
        if (exchange.touchedConnection())
            throwLostSession(error, inTransaction);
        throw;
    }
}

ResultSet Connection::runOne(const QString& sql, const QVector<QVariant>& params,
                             int timeoutSeconds)
{
    CommandOutcome outcome =
        std::move(exchange({{Command{sql, params}}}, timeoutSeconds).first().first());
    if (outcome.error)
        throw *outcome.error;
    return std::move(outcome.rows);
}

QVector<ResultSet> Connection::run(const QString& sql, const QVector<QVariant>& params,
                                   int timeoutSeconds)
{
    if (endsLostTransaction(sql))
        return {ResultSet()};
    requireOpen();
    const QString adapted = sql::adaptTsql(sql);
    if (const std::optional<sql::CallStatement> call = sql::parseCall(adapted))
        return runCall(adapted, *call, params, timeoutSeconds);
    return {runOne(adapted, params, timeoutSeconds)};
}

// A CALL gets the procedure's result cursors as further arguments. When the server
// says that a call made from a kept argument list does not match, the list is read
// again, and the call is made once more if its result cursors have changed.
QVector<ResultSet> Connection::runCall(const QString& sql, const sql::CallStatement& call,
                                       const QVector<QVariant>& params, int timeoutSeconds)
{
    const bool kept = m_signatures.contains(call.procedureName.toLower());
    const ProcedureSignature* signature = findProcedureSignature(call.procedureName);
    const QVector<QString> cursors = signature ? signature->resultCursors : QVector<QString>();
    try {
        return runWithCursors(sql, call, cursors, params, timeoutSeconds);
    } catch (const Error& error) {
        if (!kept || error.sqlState() != u"42883" || !isOpen())
            throw;
        const ProcedureSignature* fresh = rereadProcedureSignature(call.procedureName);
        if (!fresh || fresh->resultCursors == cursors)
            throw;
        return runWithCursors(sql, call, fresh->resultCursors, params, timeoutSeconds);
    }
}

// BEGIN, the CALL with a named portal for each cursor, FETCH ALL of each portal, and
// COMMIT, in one round trip. Inside a transaction the caller opened, the portals are
// closed instead of committing.
QVector<ResultSet> Connection::runWithCursors(const QString& sql, const sql::CallStatement& call,
                                              const QVector<QString>& cursors,
                                              const QVector<QVariant>& params, int timeoutSeconds)
{
    if (cursors.isEmpty())
        return {runOne(sql, params, timeoutSeconds)};
    const qint64 sequence = ++m_cursorSequence;
    QStringList cursorArguments;
    QVector<Command> commands;
    QVector<Command> fetches;
    QVector<Command> closes;
    for (int i = 0; i < cursors.size(); ++i) {
        const QString portal = QStringLiteral("result_%1_%2").arg(sequence).arg(i + 1);
        cursorArguments.append(sql::quoteIdentifier(cursors.at(i)) + QStringLiteral(" => ") +
                               sql::quoteText(portal));
        fetches.append({QStringLiteral("FETCH ALL FROM ") + sql::quoteIdentifier(portal), {}});
        closes.append({QStringLiteral("CLOSE ") + sql::quoteIdentifier(portal), {}});
    }
    const QString callText =
        sql.left(call.closingParenthesis) + (call.hasArguments ? QStringLiteral(", ") : QString()) +
        cursorArguments.join(QStringLiteral(", ")) + sql.mid(call.closingParenthesis);
    const bool ownTransaction = PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    if (ownTransaction)
        commands.append({QStringLiteral("BEGIN"), {}});
    const int callIndex = int(commands.size());
    commands.append({callText, params});
    commands += fetches;
    if (ownTransaction)
        commands.append({QStringLiteral("COMMIT"), {}});
    else
        commands += closes;

    const QVector<CommandOutcome> outcomes = exchange({commands}, timeoutSeconds).first();
    if (const std::optional<Error> error = firstError(outcomes)) {
        if (ownTransaction)
            rollbackFailedTransaction();
        throw *error;
    }
    QVector<ResultSet> results;
    for (int i = callIndex; i <= callIndex + cursors.size(); ++i)
        results.append(outcomes.at(i).rows);
    return results;
}

void Connection::rollbackFailedTransaction()
{
    if (isOpen() && PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        runOne(QStringLiteral("ROLLBACK"), {}, 0);
}

// All statements go in one pipeline as one implicit transaction, each distinct text
// (with the same parameter types) parsed once as a prepared statement. When one fails,
// that transaction is rolled back with it, and the statements are run again each in
// its own transaction (a second round trip, only then): so every other statement
// takes effect once, and each failure is its own.
QVector<BatchResult> Connection::batch(const QVector<BatchStatement>& statements,
                                       int timeoutSeconds)
{
    requireOpen();
    if (statements.isEmpty())
        return {};
    const qint64 sequence = ++m_cursorSequence;
    QHash<QString, QByteArray> names;
    QVector<Command> prepares;
    QVector<Command> runs;
    runs.reserve(statements.size());
    for (const BatchStatement& statement : statements) {
        Command run{
            sql::adaptTsql(statement.sql), statement.params, Command::Mode::RunPrepared, {}};
        // One prepared statement per text and parameter types.
        QString key = run.sql;
        for (const Oid type : pg::parameterTypes(run.params))
            key += QChar(u'\0') + QString::number(type);
        QByteArray& name = names[key];
        if (name.isEmpty()) {
            name = "batch_" + QByteArray::number(sequence) + '_' + QByteArray::number(names.size());
            prepares.append({run.sql, run.params, Command::Mode::Prepare, name});
        }
        run.statementName = name;
        runs.append(std::move(run));
    }
    QVector<Command> deallocations;
    for (const Command& prepare : prepares)
        deallocations.append({QStringLiteral("DEALLOCATE ") +
                                  sql::quoteIdentifier(QString::fromLatin1(prepare.statementName)),
                              {}});

    const QVector<CommandOutcome> together =
        exchange({prepares + runs + deallocations}, timeoutSeconds).first();
    if (!firstError(together)) {
        QVector<BatchResult> results;
        results.reserve(runs.size());
        for (qsizetype i = 0; i < runs.size(); ++i)
            results.append({together.at(prepares.size() + i).rows, std::nullopt});
        return results;
    }
    return batchSeparately(runs, prepares, deallocations, together, timeoutSeconds);
}

// After a failure of the batch as one: each statement in its own transaction, and the
// prepared statements that were made are dropped. A statement that ran out of time is
// not run a second time; its time-out is its answer.
QVector<BatchResult> Connection::batchSeparately(const QVector<Command>& runs,
                                                 const QVector<Command>& prepares,
                                                 const QVector<Command>& deallocations,
                                                 const QVector<CommandOutcome>& together,
                                                 int timeoutSeconds)
{
    const auto timedOut = [&](qsizetype run) {
        const std::optional<Error>& error = together.at(prepares.size() + run).error;
        return error && error->sqlState() == u"57014";
    };
    QVector<QVector<Command>> groups;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (!timedOut(i))
            groups.append({Command{runs.at(i).sql, runs.at(i).params}});
    }
    for (qsizetype i = 0; i < prepares.size(); ++i) {
        if (!together.at(i).error)
            groups.append({deallocations.at(i)});
    }
    const QVector<QVector<CommandOutcome>> separate = exchange(groups, timeoutSeconds);
    QVector<BatchResult> results;
    qsizetype next = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (timedOut(i)) {
            results.append({ResultSet(), together.at(prepares.size() + i).error});
        } else {
            const CommandOutcome& outcome = separate.at(next++).first();
            results.append({outcome.rows, outcome.error});
        }
    }
    return results;
}

QVector<ResultSet> Connection::runInOrder(const QVector<BatchStatement>& statements,
                                          int timeoutSeconds)
{
    requireOpen();
    if (statements.isEmpty())
        return {};
    QVector<Command> commands;
    commands.reserve(statements.size());
    for (const BatchStatement& statement : statements)
        commands.append({sql::adaptTsql(statement.sql), statement.params});
    QVector<CommandOutcome> outcomes = exchange({commands}, timeoutSeconds).first();
    if (const std::optional<Error> error = firstError(outcomes)) {
        rollbackFailedTransaction();
        throw *error;
    }
    QVector<ResultSet> results;
    results.reserve(outcomes.size());
    for (CommandOutcome& outcome : outcomes)
        results.append(std::move(outcome.rows));
    return results;
}

const ProcedureSignature& Connection::procedureSignature(const QString& procedureName)
{
    const ProcedureSignature* signature = findProcedureSignature(procedureName);
    if (!signature)
        throw Error(QStringLiteral("procedure %1 does not exist").arg(procedureName),
                    QStringLiteral("42883"), QString::fromUtf8(signatureQuery));
    return *signature;
}

// Forgets the list under every name it is kept by.
void Connection::forgetProcedureSignature(const QString& procedureName)
{
    const auto kept = m_signatures.constFind(procedureName.toLower());
    if (kept == m_signatures.constEnd())
        return;
    const QString resolved = kept->name;
    m_signatures.removeIf(
        [&resolved](const auto& entry) { return entry.value().name == resolved; });
}

const ProcedureSignature* Connection::findProcedureSignature(const QString& procedureName)
{
    const QString key = procedureName.toLower();
    auto kept = m_signatures.constFind(key);
    if (kept != m_signatures.constEnd())
        return &kept.value();
    std::optional<ProcedureSignature> signature = readProcedureSignature(procedureName);
    if (!signature)
        return nullptr;
    // Also kept by its qualified name, which the calls that StoredProc writes use.
    m_signatures.insert(signature->name.toLower(), *signature);
    return &m_signatures.insert(key, std::move(*signature)).value();
}

// Reads a kept list again and keeps the new one under every name the old one had.
const ProcedureSignature* Connection::rereadProcedureSignature(const QString& procedureName)
{
    const QString resolved = m_signatures.value(procedureName.toLower()).name;
    QStringList aliases;
    for (auto entry = m_signatures.constBegin(); entry != m_signatures.constEnd(); ++entry) {
        if (entry.value().name == resolved)
            aliases.append(entry.key());
    }
    forgetProcedureSignature(procedureName);
    const ProcedureSignature* fresh = findProcedureSignature(procedureName);
    if (!fresh)
        return nullptr;
    const ProcedureSignature copy = *fresh;
    for (const QString& alias : aliases)
        m_signatures.insert(alias, copy);
    return &m_signatures.find(procedureName.toLower()).value();
}

std::optional<ProcedureSignature> Connection::readProcedureSignature(const QString& procedureName)
{
    const qsizetype dot = procedureName.lastIndexOf(u'.');
    const QString schema = dot < 0 ? QStringLiteral("") : procedureName.left(dot);
    const QString name = procedureName.mid(dot + 1);
    const ResultSet rows = runOne(QString::fromUtf8(signatureQuery), {name, schema}, 0);
    if (rows.rows.isEmpty())
        return std::nullopt;
    return signatureFromRows(rows);
}

void Connection::setSessionSetting(const QString& name, const QString& value)
{
    runOne(QStringLiteral("SELECT set_config($1, $2, false)"), {name, value}, 0);
    m_sessionSettings.insert(name, value);
}

} // namespace db
