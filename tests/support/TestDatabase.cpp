#include "TestDatabase.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {
namespace {

QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

QString quoteIdentifier(const QString& name) { return "\"" + QString(name).replace("\"", "\"\"") + "\""; }

// Runs one administrative statement on the cluster's maintenance database.
void runAdmin(const QString& sql)
{
    const QByteArray conninfo = (TestDatabase::baseConnectionString() + " dbname=postgres").toUtf8();
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.constData()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("test cluster unreachable: ") + PQerrorMessage(conn.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn.get(), sql.toUtf8().constData()),
                                                      &PQclear);
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("test cluster: ") + PQerrorMessage(conn.get()));
}

const char* templateVariable(TestDatabase::Kind kind)
{
    switch (kind) {
    case TestDatabase::Kind::History: return "COMMISSION_PG_HISTORY_TEMPLATE";
    case TestDatabase::Kind::Large: return "COMMISSION_PG_LARGE_TEMPLATE";
    case TestDatabase::Kind::Venue: break;
    }
    return "COMMISSION_PG_TEMPLATE";
}

QString roleName(const char* variable, const char* fallback)
{
    const QString name = env(variable);
    return name.isEmpty() ? QString::fromLatin1(fallback) : name;
}

} // namespace

bool TestDatabase::available() { return !env("COMMISSION_PG_BASE").isEmpty(); }

QString TestDatabase::baseConnectionString() { return env("COMMISSION_PG_BASE"); }

TestDatabase::TestDatabase(Kind kind)
{
    if (!available())
        throw std::runtime_error("COMMISSION_PG_BASE is not set: run the suite through ./run test");
    const QString templateName = env(templateVariable(kind));
    if (templateName.isEmpty())
        throw std::runtime_error("the test template database is not named in the environment");
    const QString exe = QCoreApplication::applicationName().isEmpty()
                            ? QStringLiteral("suite")
                            : QCoreApplication::applicationName().toLower();
    m_name = QStringLiteral("t_%1_%2_%3")
                 .arg(exe.left(30))
                 .arg(getpid())
                 .arg(QRandomGenerator::global()->bounded(1000000));
    m_name.replace(QRegularExpression("[^a-z0-9_]"), "_");
    runAdmin("CREATE DATABASE " + quoteIdentifier(m_name) + " TEMPLATE " + quoteIdentifier(templateName));
}

TestDatabase::~TestDatabase()
{
    try {
        runAdmin("DROP DATABASE IF EXISTS " + quoteIdentifier(m_name) + " WITH (FORCE)");
    } catch (const std::exception&) {
        // A database left behind is removed with the test cluster.
    }
}

QString TestDatabase::connectionString() const
{
    return roleConnectionString(roleName("COMMISSION_PG_MODULE_ROLE", "venue_module"));
}

QString TestDatabase::ownerConnectionString() const
{
    return roleConnectionString(roleName("COMMISSION_PG_OWNER_ROLE", "venue_owner"));
}

QString TestDatabase::roleConnectionString(const QString& role) const
{
    // Later keywords of a libpq connection string override earlier ones.
    return baseConnectionString() + " user=" + role + " dbname=" + m_name;
}

TestDatabase& suiteDatabase()
{
    static TestDatabase database;
    return database;
}

} // namespace testsupport
