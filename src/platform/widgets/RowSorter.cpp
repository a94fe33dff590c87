#include "platform/widgets/RowSorter.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/widgets/CollationRanks.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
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
KeyKind columnKind(const db::DataSet& data, const QVector<int>& rows, int field)
{
    const int decimalType = qMetaTypeId<db::Decimal>();
    bool whole = true, number = true, decimal = true, text = true, days = true, times = true;
    for (int row : rows) {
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

template <typename T> int compareKeys(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareKeys(const db::Decimal& a, const db::Decimal& b)
{
    return a.compare(b);
}

// Dense ranks of the given rows by one field, indexed by row: equal values share a
// rank, nulls rank lowest, a descending key reverses the ranks of the values.
class RankBuilder
{
public:
    RankBuilder(const db::DataSet& data, const QVector<int>& rows, const FieldSortKey& key,
                const QLocale& locale)
        : m_data(data), m_rows(rows), m_field(key.field),
          m_descending(key.order == Qt::DescendingOrder), m_locale(locale)
    {
    }

    std::vector<int> ranks()
    {
        std::vector<int> ranks(size_t(m_data.rowCount()), 0);
        switch (columnKind(m_data, m_rows, m_field)) {
        case KeyKind::Integer:
            rankBy(ranks, [](const QVariant& v) { return integerKey(v); });
            break;
        case KeyKind::Double:
            rankBy(ranks, [](const QVariant& v) { return doubleKey(v); });
            break;
        case KeyKind::Decimal:
            rankDecimals(ranks);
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
        items.reserve(size_t(m_rows.size()));
        for (int row : m_rows) {
            const QVariant& value = m_data.value(row, m_field);
            if (!value.isNull())
                items.push_back({read(value), row});
        }
        assignRanks(items, ranks);
    }

    // Decimals brought to the column's largest scale compare as whole numbers; a column
    // whose values do not all fit that way compares them as decimals. The rows' values
    // lie far apart in memory: one pass gathers the decimals and their largest scale,
    // the rest works on the gathered copies.
    void rankDecimals(std::vector<int>& ranks)
    {
        std::vector<Item<db::Decimal>> decimals;
        decimals.reserve(size_t(m_rows.size()));
        int scale = 0;
        for (int row : m_rows) {
            const QVariant& value = m_data.value(row, m_field);
            if (value.isNull())
                continue;
            const db::Decimal& decimal = stored<db::Decimal>(value);
            scale = std::max(scale, decimal.scale());
            decimals.push_back({decimal, row});
        }
        std::vector<Item<db::Int128>> units;
        units.reserve(decimals.size());
        for (const Item<db::Decimal>& item : decimals) {
            const std::optional<db::Int128> whole = item.key.unitsAtScale(scale);
            if (!whole) {
                assignRanks(decimals, ranks);
                return;
            }
            units.push_back({*whole, item.row});
        }
        assignRanks(units, ranks);
    }

    // Each distinct text is collated once, and the rows rank by their text's place
    // among the distinct texts (texts that the collation holds equal share a rank).
    void rankTexts(std::vector<int>& ranks)
    {
        QHash<QStringView, int> distinctIndex;
        distinctIndex.reserve(m_rows.size());
        std::vector<QStringView> distinct;
        std::vector<int> textOfRow(ranks.size(), -1);
        for (int row : m_rows) {
            const QVariant& value = m_data.value(row, m_field);
            if (value.isNull())
                continue;
            const QStringView text = stored<QString>(value);
            auto known = distinctIndex.constFind(text);
            if (known == distinctIndex.constEnd()) {
                known = distinctIndex.insert(text, int(distinct.size()));
                distinct.push_back(text);
            }
            textOfRow[size_t(row)] = known.value();
        }
        const std::vector<int> rankOfText = collationRanks(m_locale, distinct);
        const int highest =
            rankOfText.empty() ? 0 : *std::max_element(rankOfText.begin(), rankOfText.end());
        for (int row : m_rows) {
            const int text = textOfRow[size_t(row)];
            if (text < 0)
                ranks[size_t(row)] = m_descending ? highest + 1 : 0;
            else
                ranks[size_t(row)] = m_descending ? highest + 1 - rankOfText[size_t(text)]
                                                  : rankOfText[size_t(text)];
        }
    }

    const db::DataSet& m_data;
    const QVector<int>& m_rows;
    int m_field;
    bool m_descending;
    QLocale m_locale;
};

// The rows in order of one rank list, by counting; equal ranks keep their order.
QVector<int> orderByRanks(const QVector<int>& rows, const std::vector<int>& ranks)
{
    int highest = 0;
    for (int row : rows)
        highest = std::max(highest, ranks[size_t(row)]);
    std::vector<int> starts(size_t(highest) + 2, 0);
    for (int row : rows)
        ++starts[size_t(ranks[size_t(row)]) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    QVector<int> order(rows.size());
    for (int row : rows)
        order[starts[size_t(ranks[size_t(row)])]++] = row;
    return order;
}

} // namespace

QVector<int> sortedRowOrder(const db::DataSet& data, const QVector<int>& rows,
                            const QVector<FieldSortKey>& keys, const QLocale& locale)
{
    std::vector<std::vector<int>> ranks;
    for (const FieldSortKey& key : keys) {
        if (key.field >= 0 && key.field < data.fieldCount())
            ranks.push_back(RankBuilder(data, rows, key, locale).ranks());
    }
    if (ranks.empty())
        return rows;
    if (ranks.size() == 1)
        return orderByRanks(rows, ranks.front());
    QVector<int> order = rows;
    std::stable_sort(order.begin(), order.end(), [&ranks](int a, int b) {
        for (const std::vector<int>& column : ranks) {
            if (column[size_t(a)] != column[size_t(b)])
                return column[size_t(a)] < column[size_t(b)];
        }
        return false;
    });
    return order;
}

QVector<int> sortedRowOrder(const db::DataSet& data, const QVector<FieldSortKey>& keys,
                            const QLocale& locale)
{
    QVector<int> rows(data.rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    return sortedRowOrder(data, rows, keys, locale);
}

} // namespace widgets
