#pragma once

// The staff commission rates' calls of the venue database: the department tree, the
// sales managers without a rate, the rated managers, and every change of a rate through
// KQ_HV_QMX7_StaffCommissionRateSet. The store fills the form's own data components,
// whose connection the base form set.

#include "settings/BatchOutcome.h"

#include <QString>
#include <QVector>

namespace db {
class Query;
class StoredProc;
} // namespace db

namespace settings {

// The action codes of the rate procedure (@SetSign).
enum RateAction { raGive = 0, raChange = 1, raDelete = 2, raDeleteAll = 3 };

// One call of the rate procedure: the manager, the rate's row (-1 for none) and the rate.
struct RateChange
{
    RateAction action = raGive;
    int staffId = 0;
    int rateId = -1;
    double rate = 0;
};

class RateStore
{
public:
    static QString rateProcedure();

    RateStore(db::Query& departments, db::Query& managersWithoutRate, db::Query& rates,
              db::StoredProc& rateCall);

    void loadDepartments();
    // The sales managers without a rate of the department and every one below it; of
    // every department for an id of 0 or less.
    void loadManagersWithoutRate(int deptId);
    // The same managers with their pinyin codes, for the quick-locate box.
    static QString managerLookupSql(int deptId);
    void loadRates();

    // One change; the procedure's refusal is thrown as db::Refusal.
    void change(const RateChange& change);
    // `rate` given to every manager of `staffIds`, in one round trip.
    BatchOutcome giveRate(const QVector<int>& staffIds, double rate);

private:
    db::Query& m_departments;
    db::Query& m_managersWithoutRate;
    db::Query& m_rates;
    db::StoredProc& m_rateCall;
};

} // namespace settings
