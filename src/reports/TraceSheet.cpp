/*
 * Flattens a commission trace into rows of five cells: part, item, detail, amount and value. Each
 * section has a helper that reads its data set and appends to one shared list, so the order of the
 * calls in FillTraceSheet is the order of the rows. Descriptions are formatted to text here, while
 * amounts and values stay raw so that the column kinds of the layout format them. A section
 * without rows adds nothing, and the finished list is handed to the sheet in one go.
 */
#include "reports/TraceSheet.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"

#include <QStringList>

namespace reports {

namespace {

using Lines = QVector<QVector<QVariant>>;

// Resolves the column by name, then formats the cell by the kind. With the default Text kind the
// format is empty, so a number passed that way keeps its decimals as they stand.
QString textOf(const db::DataSet& rows, int row, QStringView field,
              TraceColumnKind kind = TraceColumnKind::Text)
{
    return TraceText(rows.value(row, rows.requireField(field)), TraceNumberFormat(kind));
}

// The text of today's value where the trace gives one (it differs from the row's), else
// nothing.
QString todayText(const db::DataSet& rows, int row, QStringView field, TraceColumnKind kind,
                  const QString& caption = QStringLiteral("按现设置"))
{
    const QVariant today = rows.value(row, rows.requireField(field));
    // An empty string counts as no value, like null. The result is then empty too, so joined()
    // drops it and no caption is left standing without a figure.
    if (today.isNull() || today.toString().isEmpty())
        return QString();
    return caption + TraceText(today, TraceNumberFormat(kind));
}

// Returns the variant itself rather than text, for the Amount and Value cells, which the sheet
// declares as numeric.
QVariant valueOf(const db::DataSet& rows, int row, QStringView field)
{
    return rows.value(row, rows.requireField(field));
}

// The parts of a description that are not empty, joined by "，".
QString joined(const QStringList& parts)
{
    QStringList shown;
    // The test trims but the part is appended untrimmed. For example "A", a blank and "B" give
    // "A，B", without a doubled separator.
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            shown.append(part);
    return shown.join(QStringLiteral("，"));
}

// A line of the sheet: money in Amount, an item value the computation keeps to four places
// in Value.
void addLine(Lines& lines, const QString& part, const QString& item, const QString& detail,
             const QVariant& amount = {}, const QVariant& value = {})
{
    // The cells go in by position, so this order must match the field list that FillTraceSheet
    // opens the sheet with. An amount or value left out becomes an invalid variant, which leaves
    // that cell without a number.
    lines.append({part, item, detail, amount, value});
}

// Writes two parts from the single checkout row: the facts of the checkout, then its commission
// figures, each on a line of its own.
void addCheckout(const CommissionTrace& trace, Lines& lines)
{
    const db::DataSet& top = trace.section(CommissionTrace::Checkout);
    // Everything below reads row 0, so a trace without a checkout has to leave here.
    if (top.isEmpty())
        return;
    const QString part = QStringLiteral("开台信息");
    const auto text = [&](QStringView field) { return textOf(top, 0, field); };
    addLine(lines, part, QStringLiteral("开台单号"), text(u"OpenBarCheckoutVoucher"));
    addLine(lines, part, QStringLiteral("房台"), text(u"RoomName"));
    addLine(lines, part, QStringLiteral("营业日"), text(u"BusinessDate"));
    addLine(lines, part, QStringLiteral("结账时间"), text(u"CheckoutTime"));
    addLine(lines, part, QStringLiteral("销售经理"), joined({text(u"DeptName"), text(u"StaffName")}));
    addLine(lines, part, QStringLiteral("消费金额"), QString(), valueOf(top, 0, u"ConsumeMoney"));
    addLine(lines, part, QStringLiteral("实收金额"), QString(), valueOf(top, 0, u"ReceivedMoney"));

    const QString commission = QStringLiteral("提成");
    // The check's text goes into the detail, beside the stored figure it belongs to. The
    // performance and rate lines below work the same way.
    addLine(lines, commission, QStringLiteral("商品扣减"), trace.DeductionCheck().text,
            valueOf(top, 0, u"WineCommisionMoney"));
    addLine(lines, commission, QStringLiteral("业绩金额"), trace.PerformanceCheck().text,
            valueOf(top, 0, u"PerformanceMoney"));
    // The rate is a percentage but sits in the Amount column, so it takes the money format: 5
    // shows as 5.00.
    addLine(lines, commission, QStringLiteral("提成比例(%)"), trace.RateCheck().text,
            valueOf(top, 0, u"CommissionRate"));
    addLine(lines, commission, QStringLiteral("应得提成"), QString(),
            valueOf(top, 0, u"CommissionMoney"));
    addLine(lines, commission, QStringLiteral("实际提成"),
            QStringLiteral("修改%1次").arg(text(u"CorrectionCount")),
            valueOf(top, 0, u"RealCommissionMoney"));
}

void addGoodsLines(const db::DataSet& rows, Lines& lines)
{
    using Kind = TraceColumnKind;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const auto text = [&](QStringView field, Kind kind = Kind::Text) {
            return textOf(rows, row, field, kind);
        };
        // Only a Deducted of 1 names the entry behind the deduction; a null converts to 0 and
        // reads as not deducted. Both arguments go into one arg call, so a "%2" inside the first
        // text is not taken for a placeholder.
        const QString deduction =
            valueOf(rows, row, u"Deducted").toInt() == 1
                ? QStringLiteral("由%1“%2”扣减").arg(text(u"EntryKind"), text(u"EntryName"))
                : QStringLiteral("不扣减");
        // The Amount cell holds the deduction. The line's own money and cost appear only as text
        // in the detail, so they cannot be mistaken for it.
        addLine(lines, QStringLiteral("商品明细"), text(u"MaterialName"),
                joined({text(u"MaterialSortName"),
                        QStringLiteral("数量%1").arg(text(u"Quantity", Kind::Quantity)),
                        QStringLiteral("金额%1").arg(text(u"Money", Kind::Money)),
                        QStringLiteral("成本%1").arg(text(u"CostMoney", Kind::Money)), deduction,
                        todayText(rows, row, u"CurrentDeductionMoney", Kind::Money)}),
                valueOf(rows, row, u"DeductionMoney"));
    }
}

// The item value goes into the Value cell for its four decimals, and Amount is passed empty. The
// detail is blank unless the trace gives a differing value for today.
void addItems(const db::DataSet& rows, Lines& lines)
{
    for (int row = 0; row < rows.rowCount(); ++row)
        addLine(lines, QStringLiteral("计算项"), textOf(rows, row, u"ItemName"),
                todayText(rows, row, u"CurrentItemValue", TraceColumnKind::Value), {},
                valueOf(rows, row, u"ItemValue"));
}

void addPerformanceItems(const db::DataSet& rows, Lines& lines)
{
    for (int row = 0; row < rows.rowCount(); ++row) {
        const auto text = [&](QStringView field) { return textOf(rows, row, field); };
        // The stored formula comes first, then today's formula under its own caption and today's
        // value under the default one; joined() leaves out whichever are empty.
        addLine(lines, QStringLiteral("业绩项目"), text(u"UDFItemName"),
                joined({text(u"CFormula"), todayText(rows, row, u"CurrentCFormula", TraceColumnKind::Text,
                                                     QStringLiteral("现公式")),
                        todayText(rows, row, u"CurrentValue", TraceColumnKind::Value),
                        text(u"ItemChange")}),
                {}, valueOf(rows, row, u"StoredValue"));
    }
}

void addCorrections(const db::DataSet& rows, Lines& lines)
{
    using Kind = TraceColumnKind;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const auto text = [&](QStringView field, Kind kind = Kind::Text) {
            return textOf(rows, row, field, kind);
        };
        // Amount takes the money after the change, not the difference: a change from 100 to 80
        // reads "100.00 改为 80.00" and puts 80 in the cell.
        addLine(lines, QStringLiteral("实际提成修改记录"), text(u"ChangedAt"),
                joined({text(u"MachineIp"), text(u"StaffName"),
                        QStringLiteral("%1 改为 %2").arg(text(u"OldMoney", Kind::Money),
                                                       text(u"NewMoney", Kind::Money))}),
                valueOf(rows, row, u"NewMoney"));
    }
}

// Reads row 0 only and turns it into three lines: approval, payment and upload. Of these, payment
// alone carries an amount.
void addApproval(const db::DataSet& rows, Lines& lines)
{
    if (rows.isEmpty())
        return;
    const auto text = [&](QStringView field) { return textOf(rows, 0, field); };
    const QString part = QStringLiteral("审核与上传");
    addLine(lines, part, QStringLiteral("审核"),
            joined({text(u"CheckStatusName"), text(u"CheckStaffName"), text(u"CheckTime")}));
    addLine(lines, part, QStringLiteral("打款"), text(u"PayStatusName"), valueOf(rows, 0, u"PayMoney"));
    // The attempt count has fixed words around it, so it survives joined() even when the status,
    // time and reason are blank.
    addLine(lines, part, QStringLiteral("上传"),
            joined({text(u"UploadStatusName"), QStringLiteral("上传%1次").arg(text(u"AttemptCount")),
                    text(u"LastAttemptTime"), text(u"FailReason")}));
}

} // namespace

const TraceSectionLayout& TraceSheetLayout()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    // The section tag only fills the member, as the rows come from all sections. The field names
    // must equal those FillTraceSheet opens the sheet with.
    static const TraceSectionLayout layout = {
        CommissionTrace::Checkout,
        QStringLiteral("Sheet"),
        QStringLiteral("提成追溯"),
        {{QStringLiteral("Part"), QStringLiteral("部分"), 110, TraceColumnKind::Text},
         {QStringLiteral("Item"), QStringLiteral("项目"), 160, TraceColumnKind::Text},
         {QStringLiteral("Detail"), QStringLiteral("说明"), 520, TraceColumnKind::Text},
         {QStringLiteral("Amount"), QStringLiteral("金额"), 120, TraceColumnKind::Money},
         {QStringLiteral("Value"), QStringLiteral("值（4位小数）"), 130, TraceColumnKind::Value}}};
    return layout;
}

void FillTraceSheet(const CommissionTrace& trace, db::DataSet& sheet)
{
    Lines lines;
    addCheckout(trace, lines);
    addGoodsLines(trace.section(CommissionTrace::Lines), lines);
    addItems(trace.section(CommissionTrace::CalculationItems), lines);
    addPerformanceItems(trace.section(CommissionTrace::PerformanceItems), lines);
    addCorrections(trace.section(CommissionTrace::Corrections), lines);
    addApproval(trace.section(CommissionTrace::Approval), lines);
    // The fields are opened even when no lines were collected, so an empty trace gives a sheet
    // with columns and no rows. The list is moved into the call and must not be used after it.
    sheet.open({{QStringLiteral("Part")},
                {QStringLiteral("Item")},
                {QStringLiteral("Detail")},
                {QStringLiteral("Amount"), db::FieldType::Numeric},
                {QStringLiteral("Value"), db::FieldType::Numeric}},
               std::move(lines));
}

} // namespace reports
