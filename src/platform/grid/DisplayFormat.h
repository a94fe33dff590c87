#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Decimal;
}

namespace grid {

// Number display formats as the report definitions write them: '0' a digit always
// shown, '#' a digit shown when significant, '.' the decimal point, ',' anywhere in
// the whole part switches thousands grouping on; quoted text and any other character
// are copied as they stand ("合计:###,###0.00"). Only the first ';' section is used,
// a negative number gets a leading minus.
class NumberFormat
{
public:
    explicit NumberFormat(const QString& pattern);

    bool isEmpty() const { return m_empty; }
    QString format(const db::Decimal& value) const;
    // The same pattern as a spreadsheet number format ("#,##0.00", literals quoted).
    QString spreadsheetFormat() const;
    int maxDecimals() const { return m_maxDecimals; }

private:
    bool m_empty = true;
    QString m_prefix;
    QString m_suffix;
    int m_minWholeDigits = 0;
    int m_minDecimals = 0;
    int m_maxDecimals = 0;
    bool m_grouping = false;
};

// Date formats written with 'yyyy', 'mm' (month), 'dd', 'hh', 'nn' (minutes), 'ss',
// 'zzz' (milliseconds), as in "yyyy-mm-dd hh:nn:ss.zzz".
QString qtDateTimePattern(const QString& pattern);
QString spreadsheetDateTimePattern(const QString& pattern);

// A cell value as text in the given format: numbers by NumberFormat, dates and
// times by the date pattern, everything else as its plain text. Null is "".
QString formatValue(const QVariant& value, const QString& numberPattern,
                    const QString& datePattern);

// A number of the data set (integer, decimal or float) as an exact decimal.
bool isNumber(const QVariant& value);
db::Decimal toDecimal(const QVariant& value);

} // namespace grid
