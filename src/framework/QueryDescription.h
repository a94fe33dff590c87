#pragma once

// What a report's rows were queried with, as its printout, workbook and pictures say
// it: the period of business days and each filter with the entry chosen in it.

#include <QString>
#include <QStringList>

class QLabel;
namespace widgets {
class DatePicker;
} // namespace widgets

namespace framework {

struct QueryDescription
{
    // "2026-03-01 -- 2026-03-02"; empty for a report without a period.
    QString period;
    // "部门:全部", in the order of the report's top bar.
    QStringList filters;

    // "查询时间:" and the period; empty without a period.
    QString periodLine() const;
    // The filters, two blanks apart.
    QString filterLine() const;
    // Every part ended by ";", the period first: "查询时间:...;部门:全部;".
    QString extraLine() const;
    // The period line and the filter line, those that are not empty.
    QStringList lines() const;
};

// The days of two pickers, "yyyy-MM-dd -- yyyy-MM-dd".
QString PeriodText(const widgets::DatePicker* begin, const widgets::DatePicker* end);
// A filter as "部门:全部": the label's text without its colon, then the entry shown.
QString FilterText(const QLabel* label, const QString& shown);

} // namespace framework
