/*
 * Describes the sections of a commission trace as data and builds grid columns from that
 * description. TraceSectionLayouts holds the table of sections, and BuildTraceColumns applies one
 * of its entries to a view. The kind of a column decides both its alignment and its number format,
 * so a column is changed in the table and not in the building code. TraceText turns a single value
 * into text and takes a number format of the sort TraceNumberFormat returns.
 */
#include "reports/TraceSections.h"

#include "platform/db/Decimal.h"
#include "platform/grid/BandedColumn.h"
#include "platform/grid/BandedTableView.h"
#include "platform/grid/DisplayFormat.h"
#include "platform/grid/GridBand.h"
#include "reports/MoneyFormat.h"

#include <QDateTime>

namespace reports {

namespace {

using Kind = TraceColumnKind;

// Item values as the computation keeps them, to four places.
const QString valueFormat = QStringLiteral("###,###0.0000");
// In such patterns a 0 stands for a digit that is written in any case and a # for one written only
// when needed, so whole quantities need no decimals.
const QString quantityFormat = QStringLiteral("###,###0.##");

grid::BandedColumn::HorzAlignment alignmentOf(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return grid::BandedColumn::taLeftJustify;
    case Kind::Centre:
        return grid::BandedColumn::taCenter;
    // Money, Value and Quantity end up here, so that their digits line up on the right. A new kind
    // would be right-aligned too until it gets a case of its own.
    default:
        return grid::BandedColumn::taRightJustify;
    }
}

} // namespace

const QList<TraceSectionLayout>& TraceSectionLayouts()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Each entry gives the section, the name used in object names, the band's caption
    // and the columns. A column lists its field, caption, width and kind; a closing `true` asks
    // for a sum in the footer, which only DeductionMoney and StoredValue do.
    static const QList<TraceSectionLayout> layouts = {
        {CommissionTrace::Lines,
         QStringLiteral("Lines"),
         QStringLiteral("商品明细"),
         {{QStringLiteral("DeductedMark"), QStringLiteral("扣减"), 50, Kind::Centre},
          {QStringLiteral("MaterialName"), QStringLiteral("商品"), 150, Kind::Text},
          {QStringLiteral("MaterialSortName"), QStringLiteral("类别"), 90, Kind::Text},
          {QStringLiteral("Quantity"), QStringLiteral("数量"), 60, Kind::Quantity},
          {QStringLiteral("Price"), QStringLiteral("单价"), 80, Kind::Money},
          {QStringLiteral("Money"), QStringLiteral("金额"), 90, Kind::Money},
          {QStringLiteral("CostMoney"), QStringLiteral("成本金额"), 90, Kind::Money},
          {QStringLiteral("EntryKind"), QStringLiteral("扣减依据"), 70, Kind::Centre},
          {QStringLiteral("EntryName"), QStringLiteral("扣减项"), 120, Kind::Text},
          {QStringLiteral("DeductionMoney"), QStringLiteral("扣减金额"), 100, Kind::Money, true},
          {QStringLiteral("CurrentDeductionMoney"), QStringLiteral("按现设置"), 100, Kind::Money}}},
        {CommissionTrace::CalculationItems,
         QStringLiteral("Items"),
         QStringLiteral("计算项（值保留4位小数）"),
         {{QStringLiteral("ItemName"), QStringLiteral("计算项"), 100, Kind::Text},
          {QStringLiteral("ItemValue"), QStringLiteral("计算时"), 120, Kind::Value},
          {QStringLiteral("CurrentItemValue"), QStringLiteral("按现设置"), 120, Kind::Value}}},
        {CommissionTrace::PerformanceItems,
         QStringLiteral("Performance"),
         QStringLiteral("业绩项目（值保留4位小数）"),
         {{QStringLiteral("UDFItemName"), QStringLiteral("业绩项目"), 100, Kind::Text},
          {QStringLiteral("CFormula"), QStringLiteral("计算时公式"), 200, Kind::Text},
          {QStringLiteral("StoredValue"), QStringLiteral("计算时的值"), 120, Kind::Value, true},
          {QStringLiteral("CurrentCFormula"), QStringLiteral("现公式"), 160, Kind::Text},
          {QStringLiteral("CurrentValue"), QStringLiteral("按现设置"), 120, Kind::Value},
          {QStringLiteral("ItemChange"), QStringLiteral("变更"), 200, Kind::Text}}},
        {CommissionTrace::Corrections,
         QStringLiteral("Corrections"),
         QStringLiteral("实际提成修改记录"),
         {{QStringLiteral("ChangedAt"), QStringLiteral("修改时间"), 160, Kind::Centre},
          {QStringLiteral("MachineIp"), QStringLiteral("工作站"), 110, Kind::Centre},
          {QStringLiteral("StaffName"), QStringLiteral("修改人"), 80, Kind::Centre},
          {QStringLiteral("OldMoney"), QStringLiteral("原金额"), 90, Kind::Money},
          {QStringLiteral("NewMoney"), QStringLiteral("新金额"), 90, Kind::Money}}},
        {CommissionTrace::Approval,
         QStringLiteral("Approval"),
         QStringLiteral("审核与上传"),
         {{QStringLiteral("CheckStatusName"), QStringLiteral("审核状态"), 90, Kind::Centre},
          {QStringLiteral("CheckStaffName"), QStringLiteral("审核人"), 80, Kind::Centre},
          {QStringLiteral("CheckTime"), QStringLiteral("审核时间"), 160, Kind::Centre},
          {QStringLiteral("PayStatusName"), QStringLiteral("打款状态"), 80, Kind::Centre},
          {QStringLiteral("PayMoney"), QStringLiteral("打款金额"), 90, Kind::Money},
          {QStringLiteral("UploadStatusName"), QStringLiteral("上传状态"), 80, Kind::Centre},
          {QStringLiteral("AttemptCount"), QStringLiteral("上传次数"), 70, Kind::Centre},
          {QStringLiteral("LastAttemptTime"), QStringLiteral("最后上传时间"), 160, Kind::Centre},
          {QStringLiteral("FailReason"), QStringLiteral("失败原因"), 160, Kind::Text}}},
    };
    return layouts;
}

// Replaces whatever columns and bands the view had, so it can be called again on the same view
// with another layout.
void BuildTraceColumns(grid::BandedTableView* view, const TraceSectionLayout& layout)
{
    // Pairs with endUpdate at the end; a return added in between would leave the view in its
    // updating state.
    view->beginUpdate();
    view->clearColumns();
    view->clearBands();
    grid::GridBand* band = view->addBand();
    band->setCaption(layout.caption);
    int width = 0;
    bool footer = false;
    for (const TraceColumn& traced : layout.columns) {
        grid::BandedColumn* column = view->createColumn();
        // The section's name is part of the object name, so two sections may use the same field
        // without a clash: Price in Lines becomes "cxgcolLinesPrice".
        column->setObjectName(QStringLiteral("cxgcol") + layout.name + traced.field);
        column->setFieldName(traced.field);
        column->setCaption(traced.caption);
        column->setWidth(traced.width);
        // Index 0 is the band added above, the only one after clearBands.
        column->setBand(0);
        column->setHeaderAlignmentHorz(grid::BandedColumn::taCenter);
        column->setAlignmentHorz(alignmentOf(traced.kind));
        column->setEditing(false);
        column->setDisplayFormat(TraceNumberFormat(traced.kind));
        // The footer takes over the column's display format, so this has to follow
        // setDisplayFormat; the sum then looks like the values above it.
        if (traced.summed)
            column->setFooterSummary(grid::SummaryKind::Sum, column->displayFormat());
        // One summed column is enough to show the footer; a section without one has it switched
        // off, even if the view showed it before.
        footer = footer || traced.summed;
        width += traced.width;
    }
    // The band is as wide as its columns together: for Corrections 160 + 110 + 80 + 90 + 90 = 530.
    band->setWidth(width);
    view->optionsView()->setFooter(footer);
    view->endUpdate();
}

QString TraceNumberFormat(TraceColumnKind kind)
{
    switch (kind) {
    case Kind::Money:
        return moneyFormat();
    case Kind::Value:
        return valueFormat;
    case Kind::Quantity:
        return quantityFormat;
    // Text and Centre columns get an empty format, which TraceText takes to mean that no number
    // format applies.
    default:
        return QString();
    }
}

// The stored type of the value picks the branch, and it must match exactly: an int or a double
// goes to the plain toString at the end even when a number format is given. An empty QVariant
// gives an empty text.
QString TraceText(const QVariant& value, const QString& numberFormat)
{
    // A Decimal that comes with an empty format skips this branch and is left to QVariant's own
    // conversion below.
    if (value.metaType() == QMetaType::fromType<db::Decimal>() && !numberFormat.isEmpty())
        return grid::NumberFormat(numberFormat).format(value.value<db::Decimal>());
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (value.metaType() == QMetaType::fromType<QDate>())
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString();
}

} // namespace reports
