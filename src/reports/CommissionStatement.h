#pragma once

// The commission statement of a sales manager for a range of business days, built from
// the rows of the statement procedure without any widget: who and where, the rate (or the
// rates and their shares when the rows were computed at several), every checkout with its
// corrections and approval state, subtotals per business day, totals, what is approved,
// paid and still open, and whether the summary report's figures agree with the lines.

#include "platform/db/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class DataSet;
} // namespace db

namespace reports {

// The managers whose statements are asked for, and the business days.
struct StatementRequest
{
    QDate begin;
    QDate end;
    QList<int> staffIds;
};

// The amounts of a checkout, and their sums over a day or the period.
struct StatementAmounts
{
    db::Decimal consume;     // 消费金额
    db::Decimal received;    // 实收金额
    db::Decimal deduction;   // 商品扣减
    db::Decimal performance; // 业绩金额
    db::Decimal commission;  // 应得提成
    db::Decimal real;        // 实际提成

    StatementAmounts& operator+=(const StatementAmounts& other);
};

// A change of the real commission, as the ledger recorded it.
struct StatementCorrection
{
    QDateTime changedAt;
    QString staffName; // who changed it
    QString machineIp; // where
    db::Decimal oldMoney;
    db::Decimal newMoney;
};

struct StatementLine
{
    qlonglong checkoutId = 0;
    QString voucher;
    QDate day;
    QString room;
    QVariant rate; // null: the row was computed without a rate
    StatementAmounts amounts;
    int checkStatus = 0; // 0 not approved, 1 approved
    QString checkStatusName;
    QList<StatementCorrection> corrections; // in ledger order
};

struct StatementDay
{
    QDate day;
    QList<StatementLine> lines;
    StatementAmounts subtotal;
};

// One rate the manager's rows were computed at (null: without a rate), with its part of
// the period.
struct StatementRate
{
    QVariant rate;
    int checkouts = 0;
    db::Decimal performance;
    db::Decimal commission;
    // Percent of the period's performance (of its checkouts when it has no performance).
    double share = 0;
};

// What of the real commission is approved, of that paid out or still queued for payout,
// and what is not approved yet.
struct StatementSettlement
{
    int approvedCount = 0;
    db::Decimal approved;
    int paidCount = 0;
    db::Decimal paid;
    int queuedCount = 0;
    db::Decimal queued;
    int openCount = 0;
    db::Decimal open;

    // Not paid out yet: queued for payout or not approved.
    db::Decimal unpaid() const { return queued + open; }
};

struct CommissionStatement
{
    QString venueName;
    int staffId = 0;
    QString staffCode;
    QString staffName;
    QString deptName;
    QDate begin;
    QDate end;
    // The summary's rate text: "5.00", "5.51(混合)", or empty without a rate.
    QString summaryRate;
    QList<StatementRate> rates; // by rate, the rows without rate last
    QList<StatementDay> days;   // by business day
    int checkouts = 0;
    StatementAmounts total;
    StatementSettlement settlement;
    // The captions of the summary row's figures that differ from the lines' totals; empty
    // when the summary agrees to the cent.
    QStringList summaryDifferences;

    bool mixedRate() const { return rates.size() > 1; }
};

// The result sets of the statement procedure.
struct StatementSources
{
    const db::DataSet& managers;
    const db::DataSet& summary;
    const db::DataSet& detail;
    const db::DataSet& corrections;
};

// One statement per manager of the managers' rows, in their order, of the period of the
// request. Rows of the detail and corrections of other managers are left out.
QList<CommissionStatement> BuildStatements(const StatementRequest& request,
                                           const StatementSources& sources);

// The rate as the statement writes it: "5.00%", "未设置" for none.
QString StatementRateText(const QVariant& rate);

} // namespace reports
