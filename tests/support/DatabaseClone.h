#pragma once

#include <QString>

namespace testsupport {

// What the suites' own databases are made with: a clone of a template on the cluster a
// base connection string names (an administrator, no database name), under a name of its
// own, dropped again when the suite is done.
class DatabaseClone
{
public:
    DatabaseClone(QString baseConnectionString, const QString& templateName);
    ~DatabaseClone();
    DatabaseClone(const DatabaseClone&) = delete;
    DatabaseClone& operator=(const DatabaseClone&) = delete;

    QString name() const { return m_name; }
    // The clone as `role` (later keywords of a libpq connection string override earlier ones).
    QString connectionString(const QString& role) const;

private:
    QString m_base;
    QString m_name;
};

// Runs one administrative statement on the cluster's maintenance database, as the base
// connection string's administrator.
void runAdmin(const QString& base, const QString& sql);
QString quoteIdentifier(const QString& name);

// A role named in the environment variable, or the fallback.
QString roleFromEnvironment(const char* variable, const char* fallback);

} // namespace testsupport
