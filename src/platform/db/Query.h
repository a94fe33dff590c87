#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/ResultSet.h"

#include <QMap>

namespace db {

class Connection;

// A query component: its text is set whole, then opened (rows become this data set's
// rows) or executed as a statement without result. Named parameters ":name" in the
// text are bound with bindValue and sent as parameters, never pasted.
class Query : public DataSet
{
    Q_OBJECT

public:
    // Objects created at run time wait 30 seconds for the server by default.
    static constexpr int defaultTimeoutSeconds = 30;

    explicit Query(QObject* parent = nullptr);
    Query(Connection* connection, QObject* parent = nullptr);

    void setConnection(Connection* connection) { m_connection = connection; }
    Connection* connection() const { return m_connection; }
    void setTimeout(int seconds) { m_timeoutSeconds = seconds; }
    int timeout() const { return m_timeoutSeconds; }

    // Replaces the text; values bound to the former text are dropped.
    void setSql(const QString& sql);
    QString sql() const { return m_sql; }
    // Binds ":name" (given with or without the colon, in any case).
    void bindValue(const QString& name, const QVariant& value);

    // Runs the text and opens this data set on its first result set. Throws db::Error.
    void open();
    // Runs the text as a statement without result. Throws db::Error.
    void execSql();

private:
    Connection* requireConnection() const;
    QVector<ResultSet> runText();

    Connection* m_connection = nullptr;
    int m_timeoutSeconds = defaultTimeoutSeconds;
    QString m_sql;
    QMap<QString, QVariant> m_bindings;
};

} // namespace db
