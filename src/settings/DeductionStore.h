#pragma once

// The commodity deduction set's calls of the venue database: the set of sign 99 (found,
// created, its formula read and stored), its calculation items, the category tree, the
// products not yet entered, the entries and every change of them through
// KQ_HV_SetWineCommision, one by one or many in one round trip. The store fills the
// dialog's own data components, whose connection the base form set. The performance
// item settings ask it about the deduction item too.

#include "settings/BatchOutcome.h"

#include <QString>
#include <QVector>

namespace db {
class Connection;
class Query;
class StoredProc;
} // namespace db

// What every entry call of one change sends alike: the kind of change (@SetSign 0 add,
// 1 delete one entry, 2 delete all) and of entry (@WineType 0 product, 1 category), the
// set, and who makes the change where.
struct WineCommisionBatchContext
{
    int setSign = 0;
    int wineType = 0;
    int commisionSetId = -1;
    int commisionSign = 0;
    int commisionType = 0;
    double commisionValue = 0;
    int operateStaffId = 0;
    QString machineIp;
    int applicationTag = 0;
};

// The entry of a call: the product (-1 for a category entry) and its category.
struct WineCommisionBatchEntry
{
    int materialId = -1;
    int materialSortId = -1;
};

// Calls the procedure once per entry, all in one round trip (once its parameters are
// known on the connection), with each entry's refusal.
settings::BatchOutcome ExecSetWineCommisionBatch(db::Connection& connection,
                                      const WineCommisionBatchContext& context,
                                      const QVector<WineCommisionBatchEntry>& entries);

namespace settings {

class DeductionStore
{
public:
    // The procedure that gives the field of a deduction calculation item.
    static QString itemLookupProcedure();
    // The id of the set of sign 99, -1 when there is none yet.
    static int findSetId();
    // The performance items' field of the deduction item: "WineCommision_" + the set's id.
    static QString deductionItemField();
    static bool hasFormula();
    static bool hasGoods();

    DeductionStore(db::Query& sorts, db::Query& products, db::Query& entries, db::Query& items,
                   db::StoredProc& entryCall, db::Query& temp);

    // Creates the set of sign 99 as the machine `machineIp` of application `appTag` and
    // reads its id back: -1 when the creation or the reading fails.
    int createSet(const QString& machineIp, int appTag);
    void loadItems();
    // The stored display formula of the set; empty when the set has no row.
    QString loadFormula(int setId);
    void loadSorts();
    // The products not entered in the set of the category `sortId` and all below it; of
    // every category for an id of 0 or less.
    void loadProducts(int setId, int sortId);
    // The same for the quick-locate box, -1 for all categories.
    static QString productLookupSql(int setId, int sortId);
    void loadEntries(int setId, int sign);
    // The category of a product, -1 when it has none.
    static int productSort(int materialId);

    // One entry change; the procedure's refusal is thrown as db::Refusal.
    void changeEntry(const WineCommisionBatchContext& context, const WineCommisionBatchEntry& entry);
    // Many entry changes in one round trip (ExecSetWineCommisionBatch).
    BatchOutcome addEntries(const WineCommisionBatchContext& context,
                            const QVector<WineCommisionBatchEntry>& entries);
    // The formula's two texts, in the set's row.
    void saveFormula(int setId, const QString& executable, const QString& display);

private:
    db::Query& m_sorts;
    db::Query& m_products;
    db::Query& m_entries;
    db::Query& m_items;
    db::StoredProc& m_entryCall;
    db::Query& m_temp;
};

} // namespace settings
