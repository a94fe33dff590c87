/*
 * Runs a stored procedure as one CALL with named arguments and bound values, and writes its
 * outputs back over the parameter values. Parameters, values and assigned flags are parallel lists
 * with one index. Naming a procedure empties them, so refreshParameters() has to fill them before
 * a value can be set. Both open() and execute() go through call(), which may repeat callOnce()
 * with a newer argument list. The first result set of the connection holds the outputs; those
 * after it are the procedure's own, and open() shows one and keeps the rest in m_pending.
 */
#include "platform/db/StoredProc.h"

#include "platform/db/Sql.h"

namespace db {
namespace {

// Order and length count too, so a moved, added or dropped argument makes the lists differ.
bool sameParameters(const QVector<ProcedureParameter>& a, const QVector<ProcedureParameter>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ProcedureParameter& x, const ProcedureParameter& y) {
                          return x.serverName == y.serverName && x.direction == y.direction &&
                                 x.typeName == y.typeName && x.hasDefault == y.hasDefault;
                      });
}

QStringView withoutAt(QStringView name)
{
    return name.startsWith(u'@') ? name.mid(1) : name;
}

} // namespace

StoredProc::StoredProc(QObject* parent) : DataSet(parent) {}

StoredProc::StoredProc(Connection* connection, QObject* parent)
    : DataSet(parent), m_connection(connection)
{
}

void StoredProc::setProcedureName(const QString& name)
{
    close();
    m_procedureName = name;
    m_parameters.clear();
    m_values.clear();
    m_assigned.clear();
    m_pending.clear();
}

Connection* StoredProc::requireConnection() const
{
    if (!m_connection)
        throw Error(QStringLiteral("存储过程 %1 没有数据库连接").arg(m_procedureName));
    return m_connection;
}

void StoredProc::refreshParameters()
{
    // Emptying the list first means adoptParameters() finds no old names, so every value starts as
    // null and unassigned. The retry in call() leaves the list in place and so keeps the values.
    m_parameters.clear();
    adoptParameters(requireConnection()->procedureSignature(m_procedureName).parameters);
}

// Old values are looked up through the old list, so the members are replaced only at the end.
// Going from (a, b) to (b, c), the value of b moves from index 1 to 0, c starts as null and a is
// dropped.
void StoredProc::adoptParameters(const QVector<ProcedureParameter>& parameters)
{
    QVector<QVariant> values(parameters.size());
    QVector<bool> assigned(parameters.size(), false);
    for (int i = 0; i < parameters.size(); ++i) {
        const int old = parameterIndex(parameters.at(i).serverName);
        if (old >= 0) {
            values[i] = m_values.at(old);
            assigned[i] = m_assigned.at(old);
        }
    }
    m_parameters = parameters;
    m_values = std::move(values);
    m_assigned = std::move(assigned);
}

// Ignores case and one leading "@", so "@DeptID" finds an argument the server calls deptid.
int StoredProc::parameterIndex(QStringView name) const
{
    const QStringView bare = withoutAt(name);
    for (int i = 0; i < m_parameters.size(); ++i) {
        if (bare.compare(m_parameters.at(i).serverName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int StoredProc::requireParameter(QStringView name) const
{
    const int index = parameterIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("存储过程 %1 没有参数 %2").arg(m_procedureName, name));
    return index;
}

bool StoredProc::hasParameter(QStringView name) const
{
    return parameterIndex(name) >= 0;
}

void StoredProc::setParameter(QStringView name, const QVariant& value)
{
    const int index = requireParameter(name);
    m_values[index] = value;
    // Setting null counts as assigned too: the null is then passed in place of the argument's
    // default.
    m_assigned[index] = true;
}

QVariant StoredProc::parameterValue(QStringView name) const
{
    return m_values.at(requireParameter(name));
}

// When the server says that the call does not match the procedure, the connection has
// already read the argument list again; if it has changed, the call is made once more
// with the new list.
QVector<ResultSet> StoredProc::call()
{
    Connection& connection = *requireConnection();
    try {
        return callOnce(connection);
    } catch (const Error& error) {
        // SQLSTATE 42883 is PostgreSQL's undefined_function. Other errors go straight to the
        // caller, as does one from the second attempt, so there is at most one retry.
        if (error.sqlState() != u"42883" || !connection.isOpen())
            throw;
        const QVector<ProcedureParameter>& fresh =
            connection.procedureSignature(m_procedureName).parameters;
        if (sameParameters(fresh, m_parameters))
            throw;
        adoptParameters(fresh);
        return callOnce(connection);
    }
}

// CALL proc(name => $1::type, ...): every input the caller set, or that has no default,
// is bound and cast to its argument's type; outputs are passed as NULL.
QVector<ResultSet> StoredProc::callOnce(Connection& connection)
{
    const ProcedureSignature& signature = connection.procedureSignature(m_procedureName);
    QStringList arguments;
    QVector<QVariant> values;
    for (int i = 0; i < m_parameters.size(); ++i) {
        const ProcedureParameter& parameter = m_parameters.at(i);
        const QString name = sql::quoteIdentifier(parameter.serverName);
        if (parameter.direction == ParamDirection::Output) {
            arguments.append(name + QStringLiteral(" => NULL"));
        } else if (m_assigned.at(i) || !parameter.hasDefault) {
            // The value is appended before its number is read, so numbers count bound values, not
            // parameters. Input a, output b and input c, both inputs set, give a => $1, b => NULL,
            // c => $2. Naming the arguments lets one with a default be left out in the middle.
            values.append(m_values.at(i));
            arguments.append(QStringLiteral("%1 => $%2::%3")
                                 .arg(name)
                                 .arg(values.size())
                                 .arg(parameter.typeName));
        }
    }
    const QString text = QStringLiteral("CALL ") + signature.sqlName + u'(' +
                         arguments.join(QStringLiteral(", ")) + u')';
    QVector<ResultSet> results = connection.run(text, values, m_timeoutSeconds);
    // Takes the outputs off the front, so that callers get only the procedure's own result sets.
    takeOutputs(results.takeFirst());
    return results;
}

// Matches columns to parameters by name and skips plain inputs. Without a row the values stay as
// they were before the call.
void StoredProc::takeOutputs(const ResultSet& outputs)
{
    if (outputs.rows.isEmpty())
        return;
    for (int column = 0; column < outputs.fields.size(); ++column) {
        const int index = parameterIndex(outputs.fields.at(column).name);
        if (index >= 0 && m_parameters.at(index).direction != ParamDirection::Input)
            m_values[index] = outputs.rows.first().at(column);
    }
}

void StoredProc::execute()
{
    // Cleared before the call, so that a failed call does not leave the result sets of an earlier
    // one to be read.
    m_pending.clear();
    call();
}

void StoredProc::open()
{
    close();
    m_pending.clear();
    QVector<ResultSet> sets = call();
    // By now the procedure has run and its outputs are already read back, so they can still be
    // read after this error.
    if (sets.isEmpty())
        throw Error(QStringLiteral("存储过程 %1 没有返回结果集").arg(m_procedureName));
    ResultSet first = sets.takeFirst();
    m_pending = std::move(sets);
    DataSet::open(std::move(first));
}

void StoredProc::nextResultSet(DataSet& target)
{
    if (m_pending.isEmpty())
        throw Error(QStringLiteral("存储过程 %1 没有更多结果集").arg(m_procedureName));
    ResultSet next = m_pending.takeFirst();
    target.open(std::move(next));
}

// All three parameters must be in the list, or setParameter() throws. If no outputs row comes
// back, the initial code still stands, and one other than 0 reads as a failure.
void prepareErrorParameters(StoredProc& proc, int initialCode)
{
    proc.setParameter(u"@ErrorCode", initialCode);
    proc.setParameter(u"@ErrorMessage", QVariant());
    proc.setParameter(u"@ExceptMessage", QVariant());
}

void ProcedureOutcome::requireSuccess() const
{
    if (failed())
        throw refusal();
}

ProcedureOutcome readOutcome(const StoredProc& proc)
{
    ProcedureOutcome outcome;
    // A null code converts to 0, which failed() takes as success; null messages become empty
    // strings.
    outcome.errorCode = proc.parameterValue(u"@ErrorCode").toInt();
    outcome.errorMessage = proc.parameterValue(u"@ErrorMessage").toString();
    outcome.exceptMessage = proc.parameterValue(u"@ExceptMessage").toString();
    return outcome;
}

} // namespace db
