#pragma once

#include <QString>
#include <memory>

namespace testsupport {

class DatabaseClone;

// A database of its own for one test suite, cloned from the venue template that
// `./run test` loads. The clone is dropped when the object goes away, so suites
// can run in parallel and never see each other's changes.
//
// The cluster is named by the environment: COMMISSION_PG_BASE is a libpq
// connection string of an administrator without a database name,
// COMMISSION_PG_TEMPLATE the template database (COMMISSION_PG_HISTORY_TEMPLATE
// for the history database, COMMISSION_PG_LARGE_TEMPLATE for the large data set
// of the benchmarks), COMMISSION_PG_MODULE_ROLE, COMMISSION_PG_OWNER_ROLE and
// COMMISSION_PG_UPLOADER_ROLE the venue database's roles (venue_module, venue_owner and
// venue_uploader when not set).
class TestDatabase
{
public:
    enum class Kind { Venue, History, Large };

    explicit TestDatabase(Kind kind = Kind::Venue);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // libpq connection string of the clone as the module's login role, which owns
    // nothing and may write only what the module writes: what every test of the
    // module's behaviour uses.
    QString connectionString() const;
    // The clone as the owner of its objects, for fixtures that write tables or
    // replace objects directly.
    QString ownerConnectionString() const;
    // The clone as the head-office uploader, which may only take the upload queue's batches
    // and report their outcomes.
    QString uploaderConnectionString() const;
    QString name() const { return m_name; }

    // True when the environment names a cluster; suites skip their database
    // tests otherwise (a plain `ctest` outside `./run test`).
    static bool available();
    // Connection string of the cluster without a database name.
    static QString baseConnectionString();

private:
    std::unique_ptr<DatabaseClone> m_clone;
    QString m_name;
};

// One shared clone per test suite, created on first use.
TestDatabase& suiteDatabase();

} // namespace testsupport

// Skips the current test when no cluster is configured.
#define REQUIRE_TEST_DATABASE()                                                                    \
    do {                                                                                           \
        if (!::testsupport::TestDatabase::available())                                             \
            GTEST_SKIP() << "no test cluster: run the suite through ./run test";                  \
    } while (false)
