/*
 * Builds and runs the SQL for the deduction set of sign 99 and its entries. The load methods
 * reopen query components owned by the caller, so the rows appear wherever those are bound, while
 * the static look-ups read one value and need no store. Entry changes share callFor and then part
 * ways: changeEntry throws a refusal, addEntries returns one text per entry. The formula methods
 * and createSet share m_temp, so each of them discards what the previous one left open there.
 */
#include "settings/DeductionStore.h"

#include "framework/UnitPub.h"
#include "platform/db/ProcedureCall.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/StoredProc.h"

namespace {

const QString entryProcedure = QStringLiteral("KQ_HV_SetWineCommision");
const QString setIdSql =
    QStringLiteral("SELECT top 1 CommisionSetID FROM KQ_TBL_WineCommisionSet WHERE CommisionSign = 99");

QString number(int value)
{
    return QString::number(value);
}

// Spaces around the number are accepted: " 12 " gives 12. An empty text, other characters or a
// number too large for int give the fallback.
int integerOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void reopen(db::Query& query, const QString& sql)
{
    // Closed first, so the new text never replaces the statement of an open result.
    query.close();
    query.setSql(sql);
    query.open();
}

// The one place that maps a change to the procedure's parameters, so single and batch calls cannot
// drift apart. Two values come from the entry, the other nine from the context and are the same
// for the whole batch.
QList<db::NamedValue> callFor(const WineCommisionBatchContext& context,
                              const WineCommisionBatchEntry& entry)
{
    return {{QStringLiteral("@SetSign"), context.setSign},
            {QStringLiteral("@MaterialID"), entry.materialId},
            {QStringLiteral("@MaterialSortID"), entry.materialSortId},
            {QStringLiteral("@CommisionSetID"), context.commisionSetId},
            {QStringLiteral("@WineType"), context.wineType},
            {QStringLiteral("@CommisionType"), context.commisionType},
            {QStringLiteral("@CommisionValue"), context.commisionValue},
            {QStringLiteral("@OperateStaffID"), context.operateStaffId},
            {QStringLiteral("@MachineIp"), context.machineIp},
            {QStringLiteral("@ApplicationTag"), context.applicationTag},
            {QStringLiteral("@CommisionSign"), context.commisionSign}};
}

} // namespace

settings::BatchOutcome ExecSetWineCommisionBatch(db::Connection& connection,
                                                 const WineCommisionBatchContext& context,
                                                 const QVector<WineCommisionBatchEntry>& entries)
{
    QVector<QList<db::NamedValue>> calls;
    calls.reserve(entries.size());
    // The calls keep the order of the entries, so refusal 2 belongs to entries[2]; ShowRefusals
    // and lastTaken rely on that.
    for (const WineCommisionBatchEntry& entry : entries)
        calls.append(callFor(context, entry));
    return {db::callEach(connection, entryProcedure, calls)};
}

namespace settings {

QString DeductionStore::itemLookupProcedure()
{
    return QStringLiteral("KQ_HV_GetWineCommisionBaseItem");
}

int DeductionStore::findSetId()
{
    return integerOr(GetSingleValue(setIdSql), -1);
}

QString DeductionStore::deductionItemField()
{
    // The server joins the name: a set with id 12 gives "WineCommision_12".
    return GetSingleValue(
        QStringLiteral("SELECT top 1 'WineCommision_' + CAST(CommisionSetID as varchar) FROM "
                       "KQ_TBL_WineCommisionSet WHERE CommisionSign = 99"));
}

bool DeductionStore::hasFormula()
{
    // Looks at Formula, the executable text, and not at CFormula, the one for display.
    return !GetSingleValue(QStringLiteral("SELECT top 1 Formula FROM KQ_TBL_WineCommisionSet "
                                          "WHERE CommisionSign = 99"))
                .isEmpty();
}

bool DeductionStore::hasGoods()
{
    // The query selects the constant 1, so the comparison tells whether any entry of sign 99
    // exists.
    return GetSingleValue(QStringLiteral(
               "SELECT 1 FROM KQ_TBL_WineCommisionSetDetail WHERE CommisionSign = 99")) == u"1";
}

// The store keeps references and owns none of the components, so they must outlive it.
DeductionStore::DeductionStore(db::Query& sorts, db::Query& products, db::Query& entries,
                               db::Query& items, db::StoredProc& entryCall, db::Query& temp)
    : m_sorts(sorts), m_products(products), m_entries(entries), m_items(items),
      m_entryCall(entryCall), m_temp(temp)
{
}

// The positional arguments: no set id yet (-1), its name, 0, 0, '销售经理业绩', two empty
// texts, the machine, the application, -1, NULL, NULL and the sign 99.
int DeductionStore::createSet(const QString& machineIp, int appTag)
{
    // The arguments are matched by position, so none may be moved or dropped. For machine PC1 and
    // application 7 the statement ends in 'PC1',7,-1,NULL,NULL,99. The machine is text from
    // outside and goes through quoteText, which the numbers do not need.
    const QString statement =
        QStringLiteral("EXEC KQ_HV_SetWineCommisionGroup -1,") + QStringLiteral(" '商品扣减项',") + QStringLiteral(" 0,") + QStringLiteral(" 0,") +
        QStringLiteral(" '销售经理业绩',") + QStringLiteral(" '',") + QStringLiteral(" '',") +
        db::sql::quoteText(machineIp) + QStringLiteral(",") + number(appTag) +
        QStringLiteral(",") + QStringLiteral("-1,") + QStringLiteral("NULL,") +
        QStringLiteral("NULL,") + QStringLiteral("99");
    try {
        m_temp.close();
        m_temp.setSql(statement);
        m_temp.execSql();
        // The call's own result is not read; the new id comes from a fresh look-up of sign 99.
        // That look-up is inside the try, so a db::Error from it also ends as -1.
        return findSetId();
    } catch (const db::Error&) {
        return -1;
    }
}

void DeductionStore::loadItems()
{
    reopen(m_items, QStringLiteral(" SELECT * FROM dbo.KQ_FN_GetWineCommisionBaseItem() "));
}

QString DeductionStore::loadFormula(int setId)
{
    reopen(m_temp,
           QStringLiteral(" select CFormula from KQ_TBL_WineCommisionSet where CommisionSetID=") +
               number(setId));
    return m_temp.isEmpty() ? QString() : m_temp.fieldText(u"CFormula");
}

void DeductionStore::loadSorts()
{
    reopen(m_sorts, QStringLiteral("EXEC KQ_HV_GetMaterialSort 1, -1, 1, 0, 1 "));
}

void DeductionStore::loadProducts(int setId, int sortId)
{
    // The exclusion counts product entries (WineType 0) only, so a product stays in the list when
    // just its category has been entered.
    QString sql = QStringLiteral("select * from KQ_V_Material a where SortType=1 and Status=0 and  "
                                 "not exists(select 1 from KQ_TBL_WineCommisionSetDetail b where "
                                 "b.MaterialID=a.MaterialID  and b.WineType=0 and CommisionSetID = ") +
                  number(setId) + QStringLiteral(")");
    // For set 5 and category 12 this adds the subtree of 12; for category 0 or -1 the text stays
    // without it. The ordering is appended last because it has to follow every condition.
    if (sortId > 0)
        sql += QStringLiteral(" and MaterialSortID in (select MaterialSortID from "
                              "KQ_FN_GetMaterialSortSubTree(") +
               number(sortId) + QStringLiteral("))");
    sql += QStringLiteral(" order by SerialNumber");
    reopen(m_products, sql);
}

QString DeductionStore::productLookupSql(int setId, int sortId)
{
    // The arg call applies to the last literal alone and fills both of its %1. Category -1 ends in
    // "or -1 = -1", which is true for every product; category 12 ends in "or -1 = 12", which
    // leaves just the subtree. Unlike in loadProducts, 0 does not mean all categories here.
    return QStringLiteral("SELECT MaterialID,MaterialSortID,MaterialName,MaterialPY, MaterialUnit "
                          "FROM KQ_V_Material a WHERE Status = 0 and SortType=1 and not exists(select "
                          "1 from KQ_TBL_WineCommisionSetDetail b where b.MaterialID=a.MaterialID     "
                          "       and b.WineType=0 and CommisionSetID = ") +
           number(setId) + QStringLiteral(") ") + QStringLiteral("AND (MaterialSortID in ") +
           QStringLiteral("(select MaterialSortID from dbo.KQ_FN_GetMaterialSortSubTree(%1)) or -1 = %1)")
               .arg(number(sortId));
}

void DeductionStore::loadEntries(int setId, int sign)
{
    // Set 5 with sign 99 becomes "exec KQ_HV_GetWineCommisionDetail 5,99".
    reopen(m_entries, QStringLiteral("exec KQ_HV_GetWineCommisionDetail %1,%2").arg(setId).arg(sign));
}

int DeductionStore::productSort(int materialId)
{
    return integerOr(
        GetSingleValue(QStringLiteral("select MaterialSortID from KQ_TBL_Material where MaterialID=") +
                       number(materialId)),
        -1);
}

void DeductionStore::changeEntry(const WineCommisionBatchContext& context,
                                 const WineCommisionBatchEntry& entry)
{
    // The procedure name comes before refreshParameters, which needs it to find the parameters,
    // and the values come after, since a refresh would replace them.
    m_entryCall.close();
    m_entryCall.setProcedureName(entryProcedure);
    m_entryCall.refreshParameters();
    for (const db::NamedValue& value : callFor(context, entry))
        m_entryCall.setParameter(value.first, value.second);
    db::prepareErrorParameters(m_entryCall);
    m_entryCall.execute();
    // A refusal is reported through the outcome parameters even when execute itself succeeds, so
    // leaving this check out would let it pass unnoticed.
    db::readOutcome(m_entryCall).requireSuccess();
}

BatchOutcome DeductionStore::addEntries(const WineCommisionBatchContext& context,
                                       const QVector<WineCommisionBatchEntry>& entries)
{
    // Borrows just the connection of m_entryCall; the component itself is not run, and refused
    // entries are returned instead of thrown.
    return ExecSetWineCommisionBatch(*m_entryCall.connection(), context, entries);
}

void DeductionStore::saveFormula(int setId, const QString& executable, const QString& display)
{
    m_temp.close();
    // Both texts are bound as values, so quotes inside a formula cannot break the statement. The
    // condition asks for sign 99 as well as the id, so the id of another kind of set changes no
    // row.
    m_temp.setSql(QStringLiteral("UPDATE KQ_TBL_WineCommisionSet SET Formula = :Formula, "
                                 "CFormula = :CFormula, UpdateDateTime = GETDATE() "
                                 "WHERE CommisionSign = 99 AND CommisionSetID = ") +
                  number(setId));
    m_temp.bindValue(QStringLiteral("Formula"), executable);
    m_temp.bindValue(QStringLiteral("CFormula"), display);
    m_temp.execSql();
}

} // namespace settings
