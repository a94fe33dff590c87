/*
 * Builds commission statements by joining four result sets in memory. A draft is opened for every
 * manager row, then one pass over the detail rows hands each line to the draft with its staff id,
 * which adds it to its day, its rate, its settlement and the total as it arrives. Closing a draft
 * orders days and rates and works out the shares; the result is then compared with the manager's
 * summary row. The steps depend on that order: drafts hold pointers into themselves and are
 * pointed to by the lookup table, so the list must be complete before the first line is added.
 */
#include "reports/CommissionStatement.h"

#include "platform/db/DataSet.h"
#include "platform/grid/DisplayFormat.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <optional>

namespace reports {

namespace {

// The columns of a result set that the builder reads, looked up once by name.
struct Columns
{
    // Held by reference, so the data set has to outlive this object.
    const db::DataSet& rows;
    explicit Columns(const db::DataSet& data) : rows(data) {}
    // Every call searches by name again; loops over rows therefore fetch their column indexes
    // beforehand.
    int operator()(QStringView name) const { return rows.requireField(name); }
};

db::Decimal amountAt(const db::DataSet& rows, int row, int column)
{
    return grid::toDecimal(rows.value(row, column));
}

// The amounts of a row of the detail or of the summary, whose money columns have the same
// names.
struct AmountColumns
{
    int consume, received, deduction, performance, commission, real;

    explicit AmountColumns(const Columns& columns)
        : consume(columns(u"ConsumeMoney")), received(columns(u"ReceivedMoney")),
          deduction(columns(u"WineCommisionMoney")), performance(columns(u"PerformanceMoney")),
          commission(columns(u"CommissionMoney")), real(columns(u"RealCommissionMoney"))
    {
    }

    StatementAmounts read(const db::DataSet& rows, int row) const
    {
        // The values follow the field order of StatementAmounts. All six have the same type, so
        // two swapped entries would compile and silently exchange amounts.
        return {amountAt(rows, row, consume),     amountAt(rows, row, received),
                amountAt(rows, row, deduction),   amountAt(rows, row, performance),
                amountAt(rows, row, commission),  amountAt(rows, row, real)};
    }
};

// The corrections of every checkout, in the ledger's order.
QHash<qlonglong, QList<StatementCorrection>> correctionsByCheckout(const db::DataSet& ledger)
{
    QHash<qlonglong, QList<StatementCorrection>> byCheckout;
    // Returning before the lookups means that an empty ledger needs none of the columns below.
    if (ledger.rowCount() == 0)
        return byCheckout;
    const Columns column(ledger);
    const int checkout = column(u"OpenBarCheckoutID");
    const int changedAt = column(u"ChangedAt");
    const int staffName = column(u"ChangeStaffName");
    const int machineIp = column(u"MachineIp");
    const int oldMoney = column(u"OldMoney");
    const int newMoney = column(u"NewMoney");
    // The first correction of a checkout creates its list through operator[], later ones append to
    // it. The braces follow the field order of StatementCorrection, where name and machine, and
    // old and new money, could be swapped without a compile error.
    for (int row = 0; row < ledger.rowCount(); ++row)
        byCheckout[ledger.value(row, checkout).toLongLong()].append(
            {ledger.value(row, changedAt).toDateTime(), ledger.value(row, staffName).toString(),
             ledger.value(row, machineIp).toString(), amountAt(ledger, row, oldMoney),
             amountAt(ledger, row, newMoney)});
    return byCheckout;
}

// A statement under construction: its days by date, its rates in the order first met.
// Rows of a day and of a rate come together, so the last day and rate are tried first.
struct StatementDraft
{
    CommissionStatement statement;
    // A std::map keeps its keys sorted, which gives finish() the date order, and its entries stay
    // in place when others are inserted, which keeps lastDay valid.
    std::map<QDate, StatementDay> days;
    StatementDay* lastDay = nullptr;
    // Entry i here is the value of statement.rates[i] until finish() sorts the rates alone; no
    // line may be added after that.
    QList<std::optional<db::Decimal>> rateValues; // beside statement.rates
    int lastRate = -1;

    void addLine(StatementLine line)
    {
        // The reference stays good through the calls below, which leave the map untouched. The
        // line is moved into the day last because the other sums still read it.
        StatementDay& day = dayOf(line.day);
        day.subtotal += line.amounts;
        addToRate(line);
        addToSettlement(line);
        statement.total += line.amounts;
        ++statement.checkouts;
        day.lines.append(std::move(line));
    }

    StatementDay& dayOf(const QDate& date)
    {
        if (lastDay == nullptr || lastDay->day != date) {
            // operator[] creates the day when the date is new, with no date set in it yet, hence
            // the assignment that follows.
            lastDay = &days[date];
            lastDay->day = date;
        }
        return *lastDay;
    }

    void addToRate(const StatementLine& line)
    {
        // A missing rate becomes nullopt and so stays apart from a rate of zero. Present rates are
        // compared as decimals, not as variants.
        const std::optional<db::Decimal> value =
            line.rate.isNull() ? std::nullopt : std::optional(grid::toDecimal(line.rate));
        // Rates 5, 5, 6, 5 take the indexes 0, 0, 1, 0: the second 5 hits the last rate, the 6 is
        // appended, and the final 5 is found again by indexOf. The result is two entries with
        // three checkouts and one.
        if (lastRate < 0 || rateValues.at(lastRate) != value) {
            lastRate = int(rateValues.indexOf(value));
            if (lastRate < 0) {
                lastRate = int(rateValues.size());
                rateValues.append(value);
                statement.rates.append(StatementRate{line.rate, 0, {}, {}, 0});
            }
        }
        StatementRate& rate = statement.rates[lastRate];
        ++rate.checkouts;
        rate.performance += line.amounts.performance;
        rate.commission += line.amounts.commission;
    }

    void addToSettlement(const StatementLine& line)
    {
        StatementSettlement& settlement = statement.settlement;
        // Whatever status is not 1 counts as open, so the two counts together equal the number of
        // lines.
        if (line.checkStatus == 1) {
            ++settlement.approvedCount;
            settlement.approved += line.amounts.real;
        } else {
            ++settlement.openCount;
            settlement.open += line.amounts.real;
        }
    }

    // The days in date order, and the rates by rate with their shares.
    CommissionStatement finish()
    {
        // The days are moved out of the map and the statement out of the draft, so a draft can be
        // finished once.
        statement.days.reserve(qsizetype(days.size()));
        for (auto& [date, day] : days)
            statement.days.append(std::move(day));
        std::sort(statement.rates.begin(), statement.rates.end(),
                  [](const StatementRate& a, const StatementRate& b) {
                      // With a null on either side, a goes first only if b alone is null. Two
                      // nulls compare as equal, which keeps the strict ordering std::sort
                      // requires.
                      if (a.rate.isNull() || b.rate.isNull())
                          return b.rate.isNull() && !a.rate.isNull();
                      return grid::toDecimal(a.rate) < grid::toDecimal(b.rate);
                  });
        // A rate with 3000 of a performance of 12000 gets 25. If the performance sums to zero, one
        // checkout of four also gives 25, and the division by zero is avoided.
        const double performance = statement.total.performance.toDouble();
        for (StatementRate& rate : statement.rates)
            rate.share = performance != 0
                             ? rate.performance.toDouble() * 100 / performance
                             : double(rate.checkouts) * 100 / std::max(1, statement.checkouts);
        // The statement is a member, not a local variable, so without std::move it would be
        // copied.
        return std::move(statement);
    }
};

// The summary row's figures that differ from the statement's totals, by caption.
QStringList summaryDifferences(const CommissionStatement& statement, const db::DataSet& summary,
                               int row)
{
    // These zeros stand when there is no summary row: a manager with no lines then shows no
    // difference, while one with lines gets the caption of every figure that is not zero.
    StatementAmounts shown;
    int checkouts = 0;
    db::Decimal checked;
    db::Decimal unchecked;
    if (row >= 0) {
        const Columns column(summary);
        shown = AmountColumns(column).read(summary, row);
        checkouts = summary.value(row, column(u"CheckoutCount")).toInt();
        checked = amountAt(summary, row, column(u"CheckedMoney"));
        unchecked = amountAt(summary, row, column(u"UncheckedMoney"));
    }
    const StatementAmounts& total = statement.total;
    const struct
    {
        // Captions are narrow literals decoded with fromUtf8 below, so the compiler has to store
        // them as UTF-8.
        const char* caption;
        bool agrees;
    } figures[] = {
        {"开台数", checkouts == statement.checkouts},
        {"消费金额", shown.consume == total.consume},
        {"实收金额", shown.received == total.received},
        {"商品扣减", shown.deduction == total.deduction},
        {"业绩金额", shown.performance == total.performance},
        {"应得提成", shown.commission == total.commission},
        {"实际提成", shown.real == total.real},
        {"已审核提成", checked == statement.settlement.approved},
        {"未审核提成", unchecked == statement.settlement.open},
    };
    // Differences come out in the order of the table above, whatever their size.
    QStringList differences;
    for (const auto& figure : figures)
        if (!figure.agrees)
            differences.append(QString::fromUtf8(figure.caption));
    return differences;
}

int summaryRowOf(const db::DataSet& summary, int staffId)
{
    // An empty summary is answered before its StaffID column is asked for. Otherwise the first row
    // with the id wins, and -1 tells the caller there is none.
    if (summary.rowCount() == 0)
        return -1;
    const int staff = summary.requireField(u"StaffID");
    for (int row = 0; row < summary.rowCount(); ++row)
        if (summary.value(row, staff).toInt() == staffId)
            return row;
    return -1;
}

StatementDraft draftOf(const db::DataSet& managers, int row, const StatementRequest& request)
{
    const Columns column(managers);
    StatementDraft draft;
    CommissionStatement& statement = draft.statement;
    statement.venueName = managers.value(row, column(u"VenueName")).toString();
    statement.staffId = managers.value(row, column(u"StaffID")).toInt();
    statement.staffCode = managers.value(row, column(u"StaffCode")).toString();
    statement.staffName = managers.value(row, column(u"StaffName")).toString();
    statement.deptName = managers.value(row, column(u"DeptName")).toString();
    statement.begin = request.begin;
    statement.end = request.end;
    // Paid and queued figures are taken ready-made from the manager's row; approved and open ones
    // start at zero and grow with the lines.
    StatementSettlement& settlement = statement.settlement;
    settlement.paidCount = managers.value(row, column(u"PaidCount")).toInt();
    settlement.paid = amountAt(managers, row, column(u"PaidMoney"));
    settlement.queuedCount = managers.value(row, column(u"QueuedCount")).toInt();
    settlement.queued = amountAt(managers, row, column(u"QueuedMoney"));
    return draft;
}

// Every detail row of the drafts' managers, as a line of its manager's statement.
void addDetailLines(const db::DataSet& detail, const db::DataSet& ledger,
                    QList<StatementDraft>& drafts)
{
    // Without detail rows the drafts stay as they are, and their managers still get a statement
    // with no days.
    if (detail.rowCount() == 0)
        return;
    // The pointers lead into the drafts list, which must not grow or be copied while they are in
    // use. Should a staff id occur twice, the later draft receives the lines.
    QHash<int, StatementDraft*> byStaff;
    for (StatementDraft& draft : drafts)
        byStaff.insert(draft.statement.staffId, &draft);
    const QHash<qlonglong, QList<StatementCorrection>> corrections = correctionsByCheckout(ledger);
    const Columns column(detail);
    const AmountColumns amounts(column);
    const int staff = column(u"StaffID");
    const int checkout = column(u"OpenBarCheckoutID");
    const int voucher = column(u"OpenBarCheckoutVoucher");
    const int day = column(u"BusinessDate");
    const int room = column(u"RoomName");
    const int rate = column(u"CommissionRate");
    const int status = column(u"CheckStatus");
    const int statusName = column(u"CheckStatusName");
    for (int row = 0; row < detail.rowCount(); ++row) {
        // value() returns a null pointer for an unknown id, which marks a row of a manager outside
        // the drafts.
        StatementDraft* draft = byStaff.value(detail.value(row, staff).toInt());
        if (draft == nullptr)
            continue;
        StatementLine line;
        line.checkoutId = detail.value(row, checkout).toLongLong();
        line.voucher = detail.value(row, voucher).toString();
        line.day = detail.value(row, day).toDate();
        line.room = detail.value(row, room).toString();
        // Kept as a variant so that a null rate reaches addToRate and the rate text as null.
        line.rate = detail.value(row, rate);
        line.amounts = amounts.read(detail, row);
        line.checkStatus = detail.value(row, status).toInt();
        line.checkStatusName = detail.value(row, statusName).toString();
        // A checkout the ledger doesn't mention gets an empty list.
        line.corrections = corrections.value(line.checkoutId);
        draft->addLine(std::move(line));
    }
}

} // namespace

// A new amount field has to be added here as well, or day subtotals and period totals would leave
// it out.
StatementAmounts& StatementAmounts::operator+=(const StatementAmounts& other)
{
    consume += other.consume;
    received += other.received;
    deduction += other.deduction;
    performance += other.performance;
    commission += other.commission;
    real += other.real;
    return *this;
}

QList<CommissionStatement> BuildStatements(const StatementRequest& request,
                                           const StatementSources& sources)
{
    QList<StatementDraft> drafts;
    for (int row = 0; row < sources.managers.rowCount(); ++row)
        drafts.append(draftOf(sources.managers, row, request));
    // Runs after the last append, since growing the list could move the drafts its lookup points
    // to.
    addDetailLines(sources.detail, sources.corrections, drafts);

    QList<CommissionStatement> statements;
    statements.reserve(drafts.size());
    for (StatementDraft& draft : drafts) {
        // finish() comes first because it hands over the statement whose totals are compared with
        // the summary below.
        CommissionStatement statement = draft.finish();
        const int summaryRow = summaryRowOf(sources.summary, statement.staffId);
        // With no summary row the rate text stays empty, and the comparison below still runs, with
        // -1 as the row.
        if (summaryRow >= 0)
            statement.summaryRate = sources.summary
                                        .value(summaryRow, sources.summary.requireField(u"CommissionRate"))
                                        .toString();
        statement.summaryDifferences = summaryDifferences(statement, sources.summary, summaryRow);
        statements.append(std::move(statement));
    }
    return statements;
}

QString StatementRateText(const QVariant& rate)
{
    // Null is tested before the conversion, so a rate of zero is still written as a number with
    // its percent sign.
    if (rate.isNull())
        return QStringLiteral("未设置");
    return grid::NumberFormat(QStringLiteral("0.00")).format(grid::toDecimal(rate)) + u'%';
}

} // namespace reports
