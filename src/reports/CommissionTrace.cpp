/*
 * Runs one stored procedure for a checkout and keeps its result sets open for reading, then
 * compares the row's stored figures with today's. Open() has to come first: the call itself holds
 * the checkout's row, and the data sets take the parts that follow it. The checks read that one
 * row through CheckoutValue(), so they need no further call of the database.
 */
#include "reports/CommissionTrace.h"

#include "framework/Failures.h"
#include "platform/db/Decimal.h"
#include "platform/db/StoredProc.h"
#include "reports/MoneyFormat.h"

namespace reports {

namespace {

const QString traceProcedure = QStringLiteral("KQ_HV_QMX7_TraceSellManagerCommission");

// A figure of the row against the same figure evaluated under today's settings, in cents:
// agreeing, or today's amount with the database's naming of the change (a difference it
// cannot name is still shown).
FigureCheck compareInCents(const db::Decimal& figure, const db::Decimal& today,
                           const QString& partsCaption, const QString& change)
{
    // Both sides are rounded before they are compared, so a difference below a cent does not
    // count: 100.004 agrees with 100.00, while 100.01 does not.
    if (figure.rounded(2) == today.rounded(2))
        return {true, QStringLiteral("与%1%2一致").arg(partsCaption, moneyText(today.rounded(2)))};
    // arg() with several texts fills the places in one pass, so a "%1" inside the database's text
    // stays as it is.
    return {false, QStringLiteral("按现设置%1为%2，与计算时不符：%3")
                       .arg(partsCaption, moneyText(today.rounded(2)),
                            change.isEmpty() ? QStringLiteral("计算后数据已变更") : change)};
}

} // namespace

CommissionTrace::CommissionTrace(QObject* parent) : QObject(parent), m_call(new db::StoredProc(this))
{
    m_call->setObjectName(QStringLiteral("sp_Trace"));
    for (db::DataSet*& section : m_sections)
        section = new db::DataSet(this);
}

bool CommissionTrace::Open(const QString& checkoutId)
{
    // Closing comes first so that no part of an earlier checkout stays beside the new one.
    m_call->close();
    for (db::DataSet* section : m_sections)
        section->close();
    m_call->setProcedureName(traceProcedure);
    m_call->refreshParameters();
    m_call->setParameter(u"@OpenBarCheckoutID", checkoutId.toLongLong());
    db::prepareErrorParameters(*m_call);
    m_call->setParameter(u"@ErrorMessage", QString());
    m_call->setParameter(u"@ExceptMessage", QString());
    m_call->open();
    // Each pass takes the procedure's next result set, so the array has to keep the order of
    // Section after Checkout.
    for (db::DataSet* section : m_sections)
        m_call->nextResultSet(*section);
    const db::ProcedureOutcome outcome = db::readOutcome(*m_call);
    if (!outcome.failed())
        return true;
    framework::ShowRefusal(outcome.refusal());
    return false;
}

db::DataSet& CommissionTrace::section(Section which) const
{
    if (which == Checkout)
        return *m_call;
    // Checkout (0) is the call itself, so Lines (1) is m_sections[0] and Approval (5) is
    // m_sections[4].
    return *m_sections[which - 1];
}

QVariant CommissionTrace::CheckoutValue(QStringView field) const
{
    if (!m_call->isOpen() || m_call->isEmpty())
        return {};
    return m_call->value(0, m_call->requireField(field));
}

FigureCheck CommissionTrace::DeductionCheck() const
{
    return compareInCents(moneyValue(CheckoutValue(u"WineCommisionMoney")),
                          moneyValue(CheckoutValue(u"RecomputedDeduction")), QStringLiteral("扣减商品合计"),
                          ChangeOrSettingsError(u"DeductionChange"));
}

FigureCheck CommissionTrace::PerformanceCheck() const
{
    return compareInCents(moneyValue(CheckoutValue(u"PerformanceMoney")),
                          moneyValue(CheckoutValue(u"RecomputedPerformance")),
                          QStringLiteral("业绩项目合计"), ChangeOrSettingsError(u"PerformanceChange"));
}

FigureCheck CommissionTrace::RateCheck() const
{
    // The rate has no amounts to compare here: an empty text from the database means agreement.
    const QString change = CheckoutValue(u"RateChange").toString();
    if (change.isEmpty())
        return {true, QString()};
    return {false, change};
}

QString CommissionTrace::ChangeOrSettingsError(QStringView changeField) const
{
    const QString change = CheckoutValue(changeField).toString();
    return change.isEmpty() ? SettingsError() : change;
}

QString CommissionTrace::SettingsError() const
{
    return CheckoutValue(u"SettingsError").toString();
}

} // namespace reports
