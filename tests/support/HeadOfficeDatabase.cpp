/*
 * Gives a test its own head-office database plus login roles for uploaders. The database is a
 * DatabaseClone, but roles belong to the whole cluster and do not vanish with it, so each created
 * login is remembered and dropped separately in the destructor.
 */
#include "HeadOfficeDatabase.h"

#include "DatabaseClone.h"

#include <stdexcept>

namespace testsupport {
namespace {

QString base() { return QString::fromLocal8Bit(qgetenv("COMMISSION_HO_BASE")); }

// The longest role name the server keeps whole.
constexpr int roleNameLimit = 63;

} // namespace

bool HeadOfficeDatabase::available() { return !base().isEmpty(); }

HeadOfficeDatabase::HeadOfficeDatabase()
{
    if (!available())
        throw std::runtime_error("COMMISSION_HO_BASE is not set: run the suite through ./run test");
    m_clone = std::make_unique<DatabaseClone>(base(),
                                              QString::fromLocal8Bit(qgetenv("COMMISSION_HO_TEMPLATE")));
}

HeadOfficeDatabase::~HeadOfficeDatabase()
{
    // The clone goes first: PostgreSQL refuses to drop a role while objects or privileges in a
    // database still depend on it.
    m_clone.reset();
    for (const QString& login : m_logins) {
        // Each login has its own try, so one failed drop does not keep the others from being
        // removed.
        try {
            runAdmin(base(), QStringLiteral("DROP ROLE IF EXISTS ") + quoteIdentifier(login));
        } catch (const std::exception&) {
            // A role left behind is removed with the test cluster.
        }
    }
}

QString HeadOfficeDatabase::createUploaderLogin(const QString& venueCode)
{
    const QString login = m_clone->name() + u'_' + venueCode.toLower();
    // The limit counts bytes, hence the UTF-8 size. The server would cut a longer name short, and
    // the login returned here would no longer match the role.
    if (login.toUtf8().size() > roleNameLimit)
        throw std::runtime_error("the venue code is too long for a login of the test's own");
    runAdmin(base(), QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2")
                         .arg(quoteIdentifier(login),
                              quoteIdentifier(roleFromEnvironment("COMMISSION_HO_UPLOADER_ROLE",
                                                                  "headoffice_uploader"))));
    // Recorded only once the role exists, since runAdmin throws on failure.
    m_logins.append(login);
    return login;
}

QString HeadOfficeDatabase::uploaderConnectionString(const QString& login) const
{
    return m_clone->connectionString(login);
}

QString HeadOfficeDatabase::ownerConnectionString() const
{
    return m_clone->connectionString(roleFromEnvironment("COMMISSION_HO_OWNER_ROLE", "headoffice_owner"));
}

QString HeadOfficeDatabase::name() const { return m_clone->name(); }

} // namespace testsupport
