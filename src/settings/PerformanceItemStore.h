#pragma once

// The performance items' calls of the venue database: the items, the calculation items
// their formulas are made of, and the save of an item's two formula texts through
// KQ_HV_QMX7_SetOpenBarCommisionGroup. The store fills the form's own data components,
// whose connection the base form set.

#include "platform/db/StoredProc.h"

#include <QString>

namespace db {
class Query;
} // namespace db

namespace settings {

// An item as the save sends it.
struct PerformanceItem
{
    int id = -1;
    QString name;
    QString executableFormula;
    QString displayFormula;
};

// What the save answers: the item's id (a new item gets one) and the procedure's outcome.
struct SavedItem
{
    int id = -1;
    db::ProcedureOutcome outcome;
};

class PerformanceItemStore
{
public:
    // The procedure that gives the field of a calculation item.
    static QString itemLookupProcedure();

    PerformanceItemStore(db::Query& items, db::Query& calculationItems, db::StoredProc& save);

    void loadItems();
    void loadCalculationItems();
    SavedItem save(const PerformanceItem& item);

private:
    db::Query& m_items;
    db::Query& m_calculationItems;
    db::StoredProc& m_save;
};

} // namespace settings
