/*
 * Holds two connections to the suite's database: one for the module under test, the other, the
 * owner's, for fixtures, lookups and spies. Spies are kept by procedure name for the life of the
 * object.
 */
#include "ReportDatabase.h"

#include "platform/db/Query.h"
#include "support/TestDatabase.h"

namespace {

void bindAll(db::Query& query, const QMap<QString, QVariant>& bindings)
{
    for (auto binding = bindings.begin(); binding != bindings.end(); ++binding)
        query.bindValue(binding.key(), binding.value());
}

} // namespace

ReportDatabase::ReportDatabase()
    : m_connection(std::make_unique<db::Connection>()), m_owner(std::make_unique<db::Connection>())
{
    m_connection->open(testsupport::suiteDatabase().connectionString());
    m_owner->open(testsupport::suiteDatabase().ownerConnectionString());
}

ProcedureSpy& ReportDatabase::spy(const QString& procedure)
{
    // Indexing adds an empty pointer for a new name, which is filled just below. The returned
    // reference stays valid as more spies are added, because the map holds pointers.
    std::unique_ptr<ProcedureSpy>& spy = m_spies[procedure];
    if (!spy)
        spy = std::make_unique<ProcedureSpy>(*m_owner, procedure);
    return *spy;
}

void ReportDatabase::exec(const QString& sql, const QMap<QString, QVariant>& bindings)
{
    db::Query query(m_owner.get());
    query.setSql(sql);
    bindAll(query, bindings);
    query.execSql();
}

QVariant ReportDatabase::value(const QString& sql, const QMap<QString, QVariant>& bindings)
{
    db::Query query(m_owner.get());
    query.setSql(sql);
    bindAll(query, bindings);
    query.open();
    // Only the first column of the first row counts; no rows give an invalid QVariant.
    return query.rowCount() > 0 ? query.value(0, 0) : QVariant();
}

QDate ReportDatabase::dayBeforeBusinessDay()
{
    return value(QStringLiteral("SELECT kq_fn_businessdateof(kq_fn_now()) - 1")).toDate();
}
