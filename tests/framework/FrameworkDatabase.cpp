/*
 * Opens two connections to the same test database: tests work through the login-role one, while
 * fixture statements go through the owner's and change what the first one finds there.
 */
#include "FrameworkDatabase.h"

FrameworkDatabase::FrameworkDatabase(const testsupport::TestDatabase& database)
    : m_connection(std::make_unique<db::Connection>()), m_owner(std::make_unique<db::Connection>())
{
    m_connection->open(database.connectionString());
    m_owner->open(database.ownerConnectionString());
}

FrameworkDatabase::FrameworkDatabase() : FrameworkDatabase(testsupport::suiteDatabase()) {}

void FrameworkDatabase::exec(const QString& sql)
{
    m_owner->run(sql);
}

// The row stays until allowEverything empties the table. FormFixture::SetUp calls that, so a
// denial does not carry over into that fixture's next test.
void FrameworkDatabase::denyFunction(const QString& funcKey, int staffId)
{
    m_owner->run(
        QStringLiteral("INSERT INTO kq_tbl_funcrightwithdrawn (funckey, staffid) VALUES ($1, $2)"),
        {funcKey, staffId});
}

void FrameworkDatabase::allowEverything()
{
    exec(QStringLiteral("DELETE FROM kq_tbl_funcrightwithdrawn"));
}
