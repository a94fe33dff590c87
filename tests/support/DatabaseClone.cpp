/*
 * Creates a uniquely named PostgreSQL database from a template and drops it again with the owning
 * object. Both steps go through runAdmin, which opens a short connection of its own to the
 * postgres database for each statement. Tests reach the clone through connection strings built
 * from the same base.
 */
#include "DatabaseClone.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

// Inner quotes are doubled, as SQL asks: a"b becomes "a""b".
QString quoteIdentifier(const QString& name) { return "\"" + QString(name).replace("\"", "\"\"") + "\""; }

void runAdmin(const QString& base, const QString& sql)
{
    const QByteArray conninfo = (base + " dbname=postgres").toUtf8();
    // libpq returns a connection object even when connecting fails; it carries the error message
    // and still has to be released with PQfinish.
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.constData()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("test cluster unreachable: ") + PQerrorMessage(conn.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), sql.toUtf8().constData()),
                                                      &PQclear);
    // Only statements that return no rows pass; a SELECT would end in the exception.
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("test cluster: ") + PQerrorMessage(conn.get()));
}

namespace {

// The process id and a random number below 1000000 keep parallel suites apart, as in
// t_shelltest_4321_77. Everything outside a-z, 0-9 and _ becomes an underscore, so the name can
// stand unquoted in a connection string.
QString uniqueName()
{
    const QString exe = QCoreApplication::applicationName().isEmpty()
                            ? QStringLiteral("suite")
                            : QCoreApplication::applicationName().toLower();
    QString name = QStringLiteral("t_%1_%2_%3")
                       .arg(exe.left(30))
                       .arg(getpid())
                       .arg(QRandomGenerator::global()->bounded(1000000));
    return name.replace(QRegularExpression("[^a-z0-9_]"), "_");
}

} // namespace

DatabaseClone::DatabaseClone(QString baseConnectionString, const QString& templateName)
    : m_base(std::move(baseConnectionString)), m_name(uniqueName())
{
    // Throwing here means no database was created, and the destructor does not run for an object
    // whose constructor threw.
    if (templateName.isEmpty())
        throw std::runtime_error("the test template database is not named in the environment");
    runAdmin(m_base, "CREATE DATABASE " + quoteIdentifier(m_name) + " TEMPLATE " + quoteIdentifier(templateName));
}

DatabaseClone::~DatabaseClone()
{
    try {
        // FORCE ends sessions still connected to the clone, which would otherwise make the drop
        // fail.
        runAdmin(m_base, "DROP DATABASE IF EXISTS " + quoteIdentifier(m_name) + " WITH (FORCE)");
    } catch (const std::exception&) {
        // A database left behind is removed with the test cluster.
    }
}

QString DatabaseClone::connectionString(const QString& role) const
{
    return m_base + " user=" + role + " dbname=" + m_name;
}

QString roleFromEnvironment(const char* variable, const char* fallback)
{
    const QString name = QString::fromLocal8Bit(qgetenv(variable));
    return name.isEmpty() ? QString::fromLatin1(fallback) : name;
}

} // namespace testsupport
