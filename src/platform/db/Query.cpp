/*
 * Keeps a statement text with its named values and, at each run, rewrites the names to numbered
 * parameters and lines the values up with them. Both open and execSql go through runText; they
 * differ in what becomes of the result sets. setSql must come before bindValue, since it clears
 * the bindings, which otherwise stay for further runs.
 */
#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/Sql.h"

namespace db {
namespace {

// Used for storing and for looking up, so ":Id" and "id" meet under the key "id".
QString bindingKey(QString name)
{
    if (name.startsWith(u':'))
        name.remove(0, 1);
    return name.toLower();
}

} // namespace

Query::Query(QObject* parent) : DataSet(parent) {}

Query::Query(Connection* connection, QObject* parent) : DataSet(parent), m_connection(connection) {}

void Query::setSql(const QString& sql)
{
    m_sql = sql;
    m_bindings.clear();
}

void Query::bindValue(const QString& name, const QVariant& value)
{
    m_bindings.insert(bindingKey(name), value);
}

Connection* Query::requireConnection() const
{
    if (!m_connection)
        throw Error(QStringLiteral("查询没有数据库连接"), QString(), m_sql);
    return m_connection;
}

QVector<ResultSet> Query::runText()
{
    Connection* connection = requireConnection();
    const sql::NumberedParameters numbered = sql::numberNamedParameters(m_sql);
    QVector<QVariant> values;
    for (const QString& name : numbered.names) {
        const auto bound = m_bindings.constFind(bindingKey(name));
        // Thrown before the connection is asked to run anything. A null has to be bound
        // explicitly, while bound names the text does not use are ignored.
        if (bound == m_bindings.constEnd())
            throw Error(QStringLiteral("参数 :%1 没有赋值").arg(name), QString(), m_sql);
        values.append(bound.value());
    }
    return connection->run(numbered.sql, values, m_timeoutSeconds);
}

void Query::open()
{
    // Closed before the run, so a statement that fails does not leave the former rows showing.
    close();
    QVector<ResultSet> sets = runText();
    // A procedure's rows are those of its first result cursor, after its row of outputs.
    ResultSet& rows = sets.size() > 1 ? sets[1] : sets[0];
    // The class name is needed: Query's own open hides the base's.
    DataSet::open(std::move(rows));
}

void Query::execSql()
{
    runText();
}

} // namespace db
