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
        return true;
    default:
        return false;
    }
}

// The kind that holds every non-null value of the field exactly, so that comparing
// the typed keys orders as db::compareValues does.
KeyKind columnKind(const db::DataSet& data, int field)
{
    const int decimalType = qMetaTypeId<db::Decimal>();
    bool whole = true, number = true, decimal = true, text = true, days = true, times = true;
    for (int row = 0; row < data.rowCount(); ++row) {
        const QVariant& value = data.value(row, field);
        if (value.isNull())
            continue;
        const int type = value.typeId();
        whole = whole && isWholeNumber(type);
        number = number && (isWholeNumber(type) || type == QMetaType::Double);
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

// Reads the stored value in place: QVariant's own conversions cost more than the
// whole comparison.
template <typename T> const T& stored(const QVariant& value)
{
    return *static_cast<const T*>(value.constData());
}

qint64 integerKey(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        return stored<int>(value);
    case QMetaType::LongLong:
        return stored<qlonglong>(value);
    case QMetaType::QDate:
        return stored<QDate>(value).toJulianDay();
    case QMetaType::QDateTime:
        return stored<QDateTime>(value).toMSecsSinceEpoch();
    default:
        return value.toLongLong();
    }
}

double doubleKey(const QVariant& value)
{
    return value.typeId() == QMetaType::Double ? stored<double>(value) : double(integerKey(value));
}

// A text key: its first eight UTF-16 code units packed so that comparing the two
// numbers compares those units in order; the whole texts decide only on a tie.
struct TextKey
{
    quint64 high = 0;
    quint64 low = 0;
    const QString* text = nullptr;
};

TextKey textKey(const QString& text)
{
    TextKey key;
    key.text = &text;
    const QChar* units = text.constData();
    const int count = int(qMin<qsizetype>(text.size(), 8));
    for (int i = 0; i < 8; ++i) {
        const quint64 unit = i < count ? units[i].unicode() : 0;
        if (i < 4)
            key.high = (key.high << 16) | unit;
        else
            key.low = (key.low << 16) | unit;
    }
    return key;
}

int compareKeys(const TextKey& a, const TextKey& b)
{
    if (a.high != b.high)
        return a.high < b.high ? -1 : 1;
    if (a.low != b.low)
        return a.low < b.low ? -1 : 1;
    return *a.text < *b.text ? -1 : (*b.text < *a.text ? 1 : 0);
}

template <typename T> int compareKeys(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareKeys(const db::Decimal& a, const db::Decimal& b)
{
    return a.compare(b);
}

// Dense ranks of the rows by one field: equal values share a rank, nulls rank
// lowest, a descending key reverses the ranks of the values.
class RankBuilder
{
public:
    RankBuilder(const db::DataSet& data, const FieldSortKey& key)
        : m_data(data), m_field(key.field), m_descending(key.order == Qt::DescendingOrder)
    {
    }

    std::vector<int> ranks()
    {
        std::vector<int> ranks(size_t(m_data.rowCount()), 0);
        switch (columnKind(m_data, m_field)) {
        case KeyKind::Integer:
            rankBy(ranks, [](const QVariant& v) { return integerKey(v); });
            break;
        case KeyKind::Double:
            rankBy(ranks, [](const QVariant& v) { return doubleKey(v); });
            break;
        case KeyKind::Decimal:
            rankBy(ranks, [](const QVariant& v) { return stored<db::Decimal>(v); });
            break;
        case KeyKind::Text:
            rankTexts(ranks);
            break;
        case KeyKind::Variant:
            rankBy(ranks, [](const QVariant& v) { return v; });
            break;
        }
        return ranks;
    }

private:
    template <typename Key> struct Item
    {
        Key key;
        int row;
    };

    // Sorts the non-null rows by their key and numbers the distinct keys from 1
    // (0 is the nulls' rank).
    template <typename Key> void assignRanks(std::vector<Item<Key>>& items, std::vector<int>& ranks)
    {
        const bool descending = m_descending;
        std::sort(items.begin(), items.end(), [descending](const Item<Key>& a, const Item<Key>& b) {
            const int order = compareValuesOf(a.key, b.key);
            if (order != 0)
                return descending ? order > 0 : order < 0;
            return a.row < b.row;
        });
        int rank = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i == 0 || compareValuesOf(items[i - 1].key, items[i].key) != 0)
                ++rank;
            ranks[size_t(items[i].row)] = rank;
        }
        // Nulls come first ascending and last descending, as a reversed comparison
        // of db::compareValues puts them.
        if (descending) {
            for (int& value : ranks) {
                if (value == 0)
                    value = rank + 1;
            }
        }
    }

    template <typename Key> static int compareValuesOf(const Key& a, const Key& b)
    {
        if constexpr (std::is_same_v<Key, QVariant>)
            return db::compareValues(a, b);
        else
            return compareKeys(a, b);
    }

    template <typename Read> void rankBy(std::vector<int>& ranks, Read read)
    {
        using Key = decltype(read(QVariant()));
        std::vector<Item<Key>> items;
        items.reserve(ranks.size());
        for (int row = 0; row < m_data.rowCount(); ++row) {
            const QVariant& value = m_data.value(row, m_field);
            if (!value.isNull())
                items.push_back({read(value), row});
        }
        assignRanks(items, ranks);
    }

    // The keys point into the data set's own texts, which stay put while sorting.
    void rankTexts(std::vector<int>& ranks)
    {
        std::vector<Item<TextKey>> items;
        items.reserve(ranks.size());
        for (int row = 0; row < m_data.rowCount(); ++row) {
            const QVariant& value = m_data.value(row, m_field);
            if (!value.isNull())
                items.push_back({textKey(stored<QString>(value)), row});
        }
        assignRanks(items, ranks);
    }

    const db::DataSet& m_data;
    int m_field;
    bool m_descending;
};

// The rows in order of one rank list; equal ranks keep their row order.
QVector<int> orderByRanks(const std::vector<int>& ranks)
{
    const int highest = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end());
    std::vector<int> starts(size_t(highest) + 2, 0);
    for (int rank : ranks)
        ++starts[size_t(rank) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    QVector<int> order(qsizetype(ranks.size()));
    for (size_t row = 0; row < ranks.size(); ++row)
        order[starts[size_t(ranks[row])]++] = int(row);
    return order;
}

} // namespace

QVector<int> sortedRowOrder(const db::DataSet& data, const QVector<FieldSortKey>& keys)
{
    std::vector<std::vector<int>> ranks;
    for (const FieldSortKey& key : keys) {
        if (key.field >= 0 && key.field < data.fieldCount())
            ranks.push_back(RankBuilder(data, key).ranks());
    }
    if (ranks.empty()) {
        QVector<int> order(data.rowCount());
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    if (ranks.size() == 1)
        return orderByRanks(ranks.front());
    QVector<int> order(data.rowCount());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&ranks](int a, int b) {
        for (const std::vector<int>& column : ranks) {
            if (column[size_t(a)] != column[size_t(b)])
                return column[size_t(a)] < column[size_t(b)];
        }
        return a < b;
    });
    return order;
}

} // namespace widgets
