#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

class DatabaseClone;

// A head-office database of its own for one test suite or benchmark, cloned from the empty
// head office that `./run test` loads into its head-office cluster, and dropped when the
// object goes away, with the uploaders' logins made for it.
//
// The cluster is named by the environment: COMMISSION_HO_BASE is a libpq connection string
// of an administrator without a database name, COMMISSION_HO_TEMPLATE the template,
// COMMISSION_HO_OWNER_ROLE the owner role and COMMISSION_HO_UPLOADER_ROLE the group role
// of the uploaders' logins (headoffice_owner and headoffice_uploader when not set).
class HeadOfficeDatabase
{
public:
    HeadOfficeDatabase();
    ~HeadOfficeDatabase();
    HeadOfficeDatabase(const HeadOfficeDatabase&) = delete;
    HeadOfficeDatabase& operator=(const HeadOfficeDatabase&) = delete;

    // A new login for the uploader of the venue with this code, member of the uploaders'
    // group role (so it may only hand in batches), not yet registered for any venue. Named
    // after this database, as the cluster's roles are shared by every suite. Its name.
    QString createUploaderLogin(const QString& venueCode);
    // As a login of a venue's uploader.
    QString uploaderConnectionString(const QString& login) const;
    // As the owner, which keeps the registers of venues and managers and reads the records.
    QString ownerConnectionString() const;
    QString name() const;

    static bool available();

private:
    std::unique_ptr<DatabaseClone> m_clone;
    QStringList m_logins;
};

} // namespace testsupport
