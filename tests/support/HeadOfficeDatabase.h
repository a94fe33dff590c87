#pragma once

#include <QString>
#include <memory>

namespace testsupport {

class DatabaseClone;

// A head-office database of its own for one test suite or benchmark, cloned from the empty
// head office that `./run test` loads into its head-office cluster, and dropped when the
// object goes away.
//
// The cluster is named by the environment: COMMISSION_HO_BASE is a libpq connection string
// of an administrator without a database name, COMMISSION_HO_TEMPLATE the template,
// COMMISSION_HO_OWNER_ROLE and COMMISSION_HO_UPLOADER_ROLE the head office's two roles
// (headoffice_owner and headoffice_uploader when not set).
class HeadOfficeDatabase
{
public:
    HeadOfficeDatabase();
    ~HeadOfficeDatabase();
    HeadOfficeDatabase(const HeadOfficeDatabase&) = delete;
    HeadOfficeDatabase& operator=(const HeadOfficeDatabase&) = delete;

    // As the role the venues' uploaders log in as, which may only hand in batches.
    QString uploaderConnectionString() const;
    // As the owner, which keeps the registers of venues and managers and reads the records.
    QString ownerConnectionString() const;
    QString name() const;

    static bool available();

private:
    std::unique_ptr<DatabaseClone> m_clone;
};

} // namespace testsupport
