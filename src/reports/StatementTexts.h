#pragma once

// The texts a commission statement is written with, the same on paper, in the window and
// in the workbook.

#include "reports/CommissionStatement.h"

#include <QStringList>

namespace reports {

// "销售经理提成对账单"
QString StatementTitle();
// Money in the reports' format: "1,234.50".
QString StatementMoney(const db::Decimal& value);
// "2026-10-20 至 2026-11-18"
QString StatementPeriodText(const CommissionStatement& statement);
// The manager with his staff code: "张伟（XS01）".
QString StatementManagerText(const CommissionStatement& statement);
// The period's rate: "5.00%", "未设置", "混合（综合 5.51%）", or a dash without checkouts.
QString StatementRateSummary(const CommissionStatement& statement);
// "修改：2026-10-21 10:03:11 吴霞（192.168.1.21） 实际提成 141.76 → 127.58"
QString StatementCorrectionText(const StatementCorrection& correction);
// The note when the summary report's figures differ from the lines; empty when they agree.
QString StatementSummaryNote(const CommissionStatement& statement);
// "2026-10-20 小计 6笔", "合计 508笔"
QString StatementSubtotalText(const StatementDay& day);
QString StatementTotalText(const CommissionStatement& statement);
// What is approved (paid, queued), not approved, and not paid out yet: three lines.
QStringList StatementSettlementLines(const CommissionStatement& statement);

} // namespace reports
