/*
 * Picks the template for the requested kind of venue database from the environment, clones it
 * through DatabaseClone and hands out connection strings for the module, owner and uploader roles.
 * The environment is read anew on each call, while the clone's name is fixed at construction.
 */
#include "TestDatabase.h"

#include "DatabaseClone.h"

#include <stdexcept>

namespace testsupport {
namespace {

QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

const char* templateVariable(TestDatabase::Kind kind)
{
    switch (kind) {
    case TestDatabase::Kind::History: return "COMMISSION_PG_HISTORY_TEMPLATE";
    case TestDatabase::Kind::Large: return "COMMISSION_PG_LARGE_TEMPLATE";
    // Venue leaves the switch and takes the default template below.
    case TestDatabase::Kind::Venue: break;
    }
    return "COMMISSION_PG_TEMPLATE";
}

} // namespace

bool TestDatabase::available() { return !env("COMMISSION_PG_BASE").isEmpty(); }

QString TestDatabase::baseConnectionString() { return env("COMMISSION_PG_BASE"); }

TestDatabase::TestDatabase(Kind kind)
{
    if (!available())
        throw std::runtime_error("COMMISSION_PG_BASE is not set: run the suite through ./run test");
    m_clone = std::make_unique<DatabaseClone>(baseConnectionString(), env(templateVariable(kind)));
    m_name = m_clone->name();
}

// Defined here because destroying the unique_ptr needs the complete DatabaseClone, which the
// header only declares.
TestDatabase::~TestDatabase() = default;

QString TestDatabase::connectionString() const
{
    return m_clone->connectionString(roleFromEnvironment("COMMISSION_PG_MODULE_ROLE", "venue_module"));
}

QString TestDatabase::ownerConnectionString() const
{
    return m_clone->connectionString(roleFromEnvironment("COMMISSION_PG_OWNER_ROLE", "venue_owner"));
}

QString TestDatabase::uploaderConnectionString() const
{
    return m_clone->connectionString(
        roleFromEnvironment("COMMISSION_PG_UPLOADER_ROLE", "venue_uploader"));
}

TestDatabase& suiteDatabase()
{
    // Built on the first call and destroyed at normal program exit, which drops the clone. If
    // construction throws, the next call tries again.
    static TestDatabase database;
    return database;
}

} // namespace testsupport
