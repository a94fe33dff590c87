/*
 * Turns the period and filters of a report query into display text. Free functions build the
 * pieces from the form's controls, and the struct's methods join them, leaving out what is empty.
 */
#include "framework/QueryDescription.h"

#include "platform/widgets/DatePicker.h"

#include <QLabel>

namespace framework {

namespace {

const QString dayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

QString QueryDescription::periodLine() const
{
    return period.isEmpty() ? QString() : QStringLiteral("查询时间:") + period;
}

QString QueryDescription::filterLine() const
{
    return filters.join(QStringLiteral("  "));
}

QString QueryDescription::extraLine() const
{
    QString line;
    // Without a period the first part is an empty string, which is skipped so that no lone ";"
    // opens the text.
    for (const QString& part : QStringList{periodLine()} + filters)
        if (!part.isEmpty())
            line += part + u';';
    return line;
}

QStringList QueryDescription::lines() const
{
    QStringList shown;
    for (const QString& line : {periodLine(), filterLine()})
        if (!line.isEmpty())
            shown.append(line);
    return shown;
}

QString PeriodText(const widgets::DatePicker* begin, const widgets::DatePicker* end)
{
    return begin->date().toString(dayFormat) + QStringLiteral(" -- ") +
           end->date().toString(dayFormat);
}

QString FilterText(const QLabel* label, const QString& shown)
{
    QString name = label->text().trimmed();
    // Full-width and ASCII colons are both cut, however many there are: "部门：" with "全部" gives
    // "部门:全部".
    while (name.endsWith(u'：') || name.endsWith(u':'))
        name.chop(1);
    return name + u':' + shown;
}

} // namespace framework
