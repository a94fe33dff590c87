#include "HeadOfficeDatabase.h"

#include "DatabaseClone.h"

#include <stdexcept>

namespace testsupport {
namespace {

QString base() { return QString::fromLocal8Bit(qgetenv("COMMISSION_HO_BASE")); }

} // namespace

bool HeadOfficeDatabase::available() { return !base().isEmpty(); }

HeadOfficeDatabase::HeadOfficeDatabase()
{
    if (!available())
        throw std::runtime_error("COMMISSION_HO_BASE is not set: run the suite through ./run test");
    m_clone = std::make_unique<DatabaseClone>(base(),
                                              QString::fromLocal8Bit(qgetenv("COMMISSION_HO_TEMPLATE")));
}

HeadOfficeDatabase::~HeadOfficeDatabase() = default;

QString HeadOfficeDatabase::uploaderConnectionString() const
{
    return m_clone->connectionString(
        roleFromEnvironment("COMMISSION_HO_UPLOADER_ROLE", "headoffice_uploader"));
}

QString HeadOfficeDatabase::ownerConnectionString() const
{
    return m_clone->connectionString(roleFromEnvironment("COMMISSION_HO_OWNER_ROLE", "headoffice_owner"));
}

QString HeadOfficeDatabase::name() const { return m_clone->name(); }

} // namespace testsupport
