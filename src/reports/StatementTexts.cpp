/*
 * Composes the display texts from the fields of a statement, a day or a correction. The functions
 * keep no state and can be called in any order. Amounts all pass through StatementMoney and days
 * through dateFormat, so a change to either reaches each text that uses it.
 */
#include "reports/StatementTexts.h"

#include "reports/MoneyFormat.h"

namespace reports {

namespace {

const QString dateFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

QString StatementTitle()
{
    return QStringLiteral("销售经理提成对账单");
}

QString StatementMoney(const db::Decimal& value)
{
    return moneyText(value);
}

QString StatementPeriodText(const CommissionStatement& statement)
{
    return statement.begin.toString(dateFormat) + QStringLiteral(" 至 ") +
           statement.end.toString(dateFormat);
}

QString StatementManagerText(const CommissionStatement& statement)
{
    return statement.staffCode.isEmpty()
               ? statement.staffName
               : QStringLiteral("%1（%2）").arg(statement.staffName, statement.staffCode);
}

QString StatementRateSummary(const CommissionStatement& statement)
{
    // This check also protects first() below, which must not be called on an empty list.
    if (statement.rates.isEmpty())
        return QStringLiteral("—（本期无开台）");
    if (!statement.mixedRate())
        return StatementRateText(statement.rates.first().rate);
    // The summary's rate text can carry the mark "(混合)", which the wording here already says.
    // "5.51(混合)" becomes "5.51" and gives "混合（综合 5.51%）"; if nothing is left, the word stands
    // alone.
    QString effective = statement.summaryRate;
    effective.remove(QStringLiteral("(混合)"));
    return effective.isEmpty() ? QStringLiteral("混合")
                               : QStringLiteral("混合（综合 %1%）").arg(effective);
}

QString StatementCorrectionText(const StatementCorrection& correction)
{
    QString who = correction.staffName.isEmpty() ? QStringLiteral("未知人员") : correction.staffName;
    if (!correction.machineIp.isEmpty())
        who += QStringLiteral("（%1）").arg(correction.machineIp);
    // All four texts go into one arg call, so a "%1" inside a name stays as it is and is not
    // filled by a later argument.
    return QStringLiteral("修改：%1 %2 实际提成 %3 → %4")
        .arg(correction.changedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), who,
             StatementMoney(correction.oldMoney), StatementMoney(correction.newMoney));
}

QString StatementSummaryNote(const CommissionStatement& statement)
{
    // An empty result tells the caller to leave the note out, as writeOpening does with its row.
    if (statement.summaryDifferences.isEmpty())
        return QString();
    return QStringLiteral("注意：%1 与汇总报表不一致，请重新查询后再对账")
        .arg(statement.summaryDifferences.join(QStringLiteral("、")));
}

QString StatementSubtotalText(const StatementDay& day)
{
    return QStringLiteral("%1 小计 %2笔").arg(day.day.toString(dateFormat)).arg(day.lines.size());
}

QString StatementTotalText(const CommissionStatement& statement)
{
    return QStringLiteral("合计 %1笔").arg(statement.checkouts);
}

QStringList StatementSettlementLines(const CommissionStatement& statement)
{
    const StatementSettlement& s = statement.settlement;
    // Each arg call fills the lowest marker still left, so the calls must keep this order: count,
    // then sum, for approved, paid and queued.
    return {QStringLiteral("已审核：%1笔，实际提成 %2 元（已打款 %3笔 %4 元，待打款 %5笔 %6 元）")
                .arg(s.approvedCount)
                .arg(StatementMoney(s.approved))
                .arg(s.paidCount)
                .arg(StatementMoney(s.paid))
                .arg(s.queuedCount)
                .arg(StatementMoney(s.queued)),
            QStringLiteral("未审核：%1笔，实际提成 %2 元").arg(s.openCount).arg(StatementMoney(s.open)),
            QStringLiteral("尚未打款合计：%1 元").arg(StatementMoney(s.unpaid()))};
}

} // namespace reports
