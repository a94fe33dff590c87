#pragma once

// The detail report's calls of the venue database: its report procedure, the check of
// the formulas before a query, the correction of a row's real commission and the
// approval of rows. The form gives its own query and procedure components, whose
// connection the base form set.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Decimal;
class Query;
class StoredProc;
} // namespace db

namespace reports {

class DetailRowsStore
{
public:
    // The layout call (result type 0), the query (1) and the query after an approval (2).
    static QString reportProcedure();

    DetailRowsStore(db::Query& temp, db::StoredProc& approval);

    // The largest real commission the database keeps: 999,999,999,999.99, as its column
    // is numeric(14,2).
    static db::Decimal largestRealCommission();

    // KQ_FN_QMX7_IsValidCommission reports every formula valid.
    bool formulasValid();
    // The real commission of one checkout, as an exact decimal; db::Error when the
    // database refuses it (approved meanwhile, paid). Returns the checkout's count of
    // corrections after it; none when the checkout is no longer there.
    std::optional<int> correctRealCommission(const QVariant& checkoutId, const db::Decimal& amount);
    // Approves the checkouts by the logged-in operator in one call; the procedure's
    // refusal is thrown as db::Refusal.
    void approve(const QStringList& checkoutIds, int operatorId);

private:
    db::Query& m_temp;
    db::StoredProc& m_approval;
};

} // namespace reports
