#include "platform/widgets/RowSorter.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <numeric>
#include <vector>

namespace widgets {

namespace {

enum class KeyKind { Integer, Double, Decimal, Text, Variant };

bool isWholeNumber(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// The kind that holds every non-null value of the field exactly.
KeyKind columnKind(const db::DataSet& data, int field)
{
    const int decimalType = qMetaTypeId<db::Decimal>();
    bool whole = true, number = true, decimal = true, text = true, days = true, times = true;
    for (int row = 0; row < data.rowCount(); ++row) {
        const QVariant& value = data.value(row, field);
        if (value.isNull())
            continue;
        const int type = value.typeId();
        whole = whole && isWholeNumber(type) && type != QMetaType::Bool;
        number =
            number && (isWholeNumber(type) || type == QMetaType::Double) && type != QMetaType::Bool;
        decimal = decimal && type == decimalType;
        text = text && type == QMetaType::QString;
        days = days && type == QMetaType::QDate;
        times = times && type == QMetaType::QDateTime;
    }
    if (whole || days || times)
        return KeyKind::Integer;
    if (number)
        return KeyKind::Double;
    if (decimal)
        return KeyKind::Decimal;
    if (text)
        return KeyKind::Text;
    return KeyKind::Variant;
}

qint64 integerKey(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toJulianDay();
    case QMetaType::QDateTime:
        return value.toDateTime().toMSecsSinceEpoch();
    default:
        return value.toLongLong();
    }
}

template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// One key column read out of the data set.
class KeyColumn
{
public:
    KeyColumn(const db::DataSet& data, const FieldSortKey& key)
        : m_data(data), m_field(key.field), m_descending(key.order == Qt::DescendingOrder),
          m_kind(columnKind(data, key.field))
    {
        const int rows = data.rowCount();
        m_null.resize(size_t(rows));
        for (int row = 0; row < rows; ++row)
            m_null[size_t(row)] = data.value(row, m_field).isNull();
        switch (m_kind) {
        case KeyKind::Integer:
            fill(m_integers, [](const QVariant& v) { return integerKey(v); });
            break;
        case KeyKind::Double:
            fill(m_doubles, [](const QVariant& v) { return v.toDouble(); });
            break;
        case KeyKind::Decimal:
            fill(m_decimals, [](const QVariant& v) { return v.value<db::Decimal>(); });
            break;
        case KeyKind::Text:
            fill(m_texts, [](const QVariant& v) { return v.toString(); });
            break;
        case KeyKind::Variant:
            break;
        }
    }

    int compare(int a, int b) const
    {
        const int result = compareAscending(a, b);
        return m_descending ? -result : result;
    }

private:
    template <typename T, typename Read> void fill(std::vector<T>& keys, Read read)
    {
        keys.resize(m_null.size());
        for (size_t row = 0; row < keys.size(); ++row) {
            if (!m_null[row])
                keys[row] = read(m_data.value(int(row), m_field));
        }
    }

    int compareAscending(int a, int b) const
    {
        const bool nullA = m_null[size_t(a)], nullB = m_null[size_t(b)];
        if (nullA || nullB)
            return threeWay(!nullA, !nullB);
        switch (m_kind) {
        case KeyKind::Integer:
            return threeWay(m_integers[size_t(a)], m_integers[size_t(b)]);
        case KeyKind::Double:
            return threeWay(m_doubles[size_t(a)], m_doubles[size_t(b)]);
        case KeyKind::Decimal:
            return m_decimals[size_t(a)].compare(m_decimals[size_t(b)]);
        case KeyKind::Text:
            return threeWay(m_texts[size_t(a)], m_texts[size_t(b)]);
        case KeyKind::Variant:
            break;
        }
        return db::compareValues(m_data.value(a, m_field), m_data.value(b, m_field));
    }

    const db::DataSet& m_data;
    int m_field;
    bool m_descending;
    KeyKind m_kind;
    std::vector<bool> m_null;
    std::vector<qint64> m_integers;
    std::vector<double> m_doubles;
    std::vector<db::Decimal> m_decimals;
    std::vector<QString> m_texts;
};

} // namespace

QVector<int> sortedRowOrder(const db::DataSet& data, const QVector<FieldSortKey>& keys)
{
    QVector<int> order(data.rowCount());
    std::iota(order.begin(), order.end(), 0);
    std::vector<KeyColumn> columns;
    columns.reserve(size_t(keys.size()));
    for (const FieldSortKey& key : keys) {
        if (key.field >= 0 && key.field < data.fieldCount())
            columns.emplace_back(data, key);
    }
    if (columns.empty())
        return order;
    std::stable_sort(order.begin(), order.end(), [&columns](int a, int b) {
        for (const KeyColumn& column : columns) {
            if (const int result = column.compare(a, b))
                return result < 0;
        }
        return false;
    });
    return order;
}

} // namespace widgets
