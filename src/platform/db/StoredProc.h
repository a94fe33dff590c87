#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"

namespace db {

// A stored-procedure component, called the way the module always calls one:
//   proc.close(); proc.setProcedureName("KQ_HV_...");
//   proc.refreshParameters();                 // from the server (kept per connection)
//   proc.setParameter("@DeptID", 3);          // by name with "@"; unknown names throw
//   proc.open() or proc.execute();
//   proc.parameterValue("@ErrorCode");        // in-out and output values read back
// open() makes the first result set this data set's rows; the others are read one
// after the other with nextResultSet().
class StoredProc : public DataSet
{
    Q_OBJECT

public:
    static constexpr int defaultTimeoutSeconds = 30;

    explicit StoredProc(QObject* parent = nullptr);
    StoredProc(Connection* connection, QObject* parent = nullptr);

    void setConnection(Connection* connection) { m_connection = connection; }
    Connection* connection() const { return m_connection; }
    void setTimeout(int seconds) { m_timeoutSeconds = seconds; }
    int timeout() const { return m_timeoutSeconds; }

    void setProcedureName(const QString& name);
    QString procedureName() const { return m_procedureName; }

    // Reads the parameter list from the server (once per connection, then kept);
    // every value is reset to null.
    void refreshParameters();
    const QVector<ProcedureParameter>& parameters() const { return m_parameters; }
    bool hasParameter(QStringView name) const;
    // Throws db::Error naming the parameter when the procedure has none of that name.
    void setParameter(QStringView name, const QVariant& value);
    QVariant parameterValue(QStringView name) const;

    // Calls the procedure; result sets are dropped.
    void execute();
    // Calls the procedure and opens this data set on its first result set.
    void open();
    // Number of result sets of the last call not yet taken by open() or nextResultSet().
    int pendingResultSets() const { return int(m_pending.size()); }
    // Hands the next result set of the last call to another data set.
    void nextResultSet(DataSet& target);

private:
    Connection* requireConnection() const;
    int parameterIndex(QStringView name) const;
    int requireParameter(QStringView name) const;
    // Takes a new parameter list; values of parameters of the same name are kept.
    void adoptParameters(const QVector<ProcedureParameter>& parameters);
    QVector<ResultSet> call();
    QVector<ResultSet> callOnce(Connection& connection);
    void takeOutputs(const ResultSet& outputs);

    Connection* m_connection = nullptr;
    int m_timeoutSeconds = defaultTimeoutSeconds;
    QString m_procedureName;
    QVector<ProcedureParameter> m_parameters;
    QVector<QVariant> m_values;
    // Set by the caller: an input left unset whose argument has a default is not passed.
    QVector<bool> m_assigned;
    QVector<ResultSet> m_pending;
};

// The module's error convention of procedures with @ErrorCode, @ErrorMessage and
// @ExceptMessage.
struct ProcedureOutcome
{
    int errorCode = 0;
    QString errorMessage;
    QString exceptMessage;
    bool failed() const { return errorCode != 0; }
    Refusal refusal() const { return Refusal(errorCode, errorMessage, exceptMessage); }
    // Throws the refusal of a failed call.
    void requireSuccess() const;
};

// Sets @ErrorCode to `initialCode` and the two messages to null, the way every caller
// prepares a call.
void prepareErrorParameters(StoredProc& proc, int initialCode = -1);
// Reads the three outputs after the call.
ProcedureOutcome readOutcome(const StoredProc& proc);

} // namespace db
