#include "platform/widgets/RowSorter.h"

#include "platform/db/DataSet.h"
#include "platform/db/Decimal.h"
#include "platform/widgets/CollationRanks.h"

#include <algorithm>
#include <numeric>

namespace widgets {

namespace {

using Storage = db::Column::Storage;

// How many columns' text ranks a cache keeps: the columns a user sorts a grid by.
constexpr std::size_t cachedColumns = 8;

template <typename T> int compareKeys(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareKeys(const db::Decimal& a, const db::Decimal& b) { return a.compare(b); }

int compareKeys(const QVariant& a, const QVariant& b) { return db::compareValues(a, b); }

// The dense ranks of a text column's distinct texts, indexed by text code.
std::vector<int> rankDistinctTexts(const db::Column& column, const QLocale& locale)
{
    const db::TextDictionary& dictionary = column.texts();
    std::vector<QStringView> texts;
    texts.reserve(std::size_t(dictionary.count()));
    for (int code = 0; code < dictionary.count(); ++code)
        texts.push_back(dictionary.text(quint32(code)));
    return collationRanks(locale, texts);
}

// Dense ranks of the given rows by one field, indexed by row: equal values share a
// rank, nulls rank lowest, a descending key reverses the ranks of the values.
class RankBuilder
{
public:
    RankBuilder(const db::DataSet& data, const QVector<int>& rows, const FieldSortKey& key,
                const QLocale& locale, TextRankCache* cache)
        : m_column(data.rows().column(key.field)), m_rowCount(data.rowCount()), m_rows(rows),
          m_descending(key.order == Qt::DescendingOrder), m_locale(locale), m_cache(cache)
    {
    }

    std::vector<int> ranks()
    {
        std::vector<int> ranks(std::size_t(m_rowCount), 0);
        switch (m_column.storage()) {
        case Storage::Integer:
        case Storage::BigInteger:
        case Storage::Boolean:
        case Storage::Date:
        case Storage::DateTime:
            rankBy(ranks, [this](int row) { return m_column.number(row); });
            break;
        case Storage::Float:
            rankBy(ranks, [this](int row) { return m_column.floating(row); });
            break;
        case Storage::Decimal:
            rankDecimals(ranks);
            break;
        case Storage::Text:
            rankTexts(ranks);
            break;
        case Storage::Variant:
            rankBy(ranks, [this](int row) { return m_column.value(row); });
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
            const int order = compareKeys(a.key, b.key);
            if (order != 0)
                return descending ? order > 0 : order < 0;
            return a.row < b.row;
        });
        int rank = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i == 0 || compareKeys(items[i - 1].key, items[i].key) != 0)
                ++rank;
            ranks[size_t(items[i].row)] = rank;
        }
        rankNulls(ranks, rank);
    }

    // Nulls come first ascending and last descending, as a reversed comparison of
    // db::compareValues puts them.
    void rankNulls(std::vector<int>& ranks, int highest) const
    {
        if (!m_descending)
            return;
        for (int row : m_rows) {
            if (m_column.isNull(row))
                ranks[size_t(row)] = highest + 1;
        }
    }

    template <typename Read> void rankBy(std::vector<int>& ranks, Read read)
    {
        using Key = decltype(read(0));
        std::vector<Item<Key>> items;
        items.reserve(size_t(m_rows.size()));
        for (int row : m_rows) {
            if (!m_column.isNull(row))
                items.push_back({read(row), row});
        }
        assignRanks(items, ranks);
    }

    // Decimals brought to the column's largest scale compare as whole numbers; a column
    // whose values do not all fit that way compares them as decimals.
    void rankDecimals(std::vector<int>& ranks)
    {
        int scale = 0;
        for (int row : m_rows) {
            if (!m_column.isNull(row))
                scale = std::max(scale, m_column.scale(row));
        }
        std::vector<Item<db::Int128>> units;
        units.reserve(size_t(m_rows.size()));
        for (int row : m_rows) {
            if (m_column.isNull(row))
                continue;
            const std::optional<db::Int128> whole = m_column.decimal(row).unitsAtScale(scale);
            if (!whole) {
                rankBy(ranks, [this](int at) { return m_column.decimal(at); });
                return;
            }
            units.push_back({*whole, row});
        }
        assignRanks(units, ranks);
    }

    // Each distinct text of the column is collated once (and kept by the cache), and
    // the rows rank by their text's place among them (texts that the collation holds
    // equal share a rank).
    void rankTexts(std::vector<int>& ranks)
    {
        std::vector<int> uncached;
        const std::vector<int>* rankOfText = nullptr;
        if (m_cache) {
            rankOfText = &m_cache->ranks(m_column, m_locale);
        } else {
            uncached = rankDistinctTexts(m_column, m_locale);
            rankOfText = &uncached;
        }
        const int highest =
            rankOfText->empty() ? 0 : *std::max_element(rankOfText->begin(), rankOfText->end());
        for (int row : m_rows) {
            if (m_column.isNull(row)) {
                ranks[size_t(row)] = m_descending ? highest + 1 : 0;
                continue;
            }
            const int rank = (*rankOfText)[m_column.textCode(row)];
            ranks[size_t(row)] = m_descending ? highest + 1 - rank : rank;
        }
    }

    const db::Column& m_column;
    int m_rowCount;
    const QVector<int>& m_rows;
    bool m_descending;
    QLocale m_locale;
    TextRankCache* m_cache;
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

const std::vector<int>& TextRankCache::ranks(const db::Column& column, const QLocale& locale)
{
    const QString localeName = locale.bcp47Name();
    for (const Entry& entry : m_entries) {
        if (entry.textsVersion == column.textsVersion() && entry.locale == localeName)
            return entry.ranks;
    }
    if (m_entries.size() == cachedColumns)
        m_entries.erase(m_entries.begin());
    m_entries.push_back({column.textsVersion(), localeName, rankDistinctTexts(column, locale)});
    return m_entries.back().ranks;
}

QVector<int> sortedRowOrder(const db::DataSet& data, const QVector<int>& rows,
                            const QVector<FieldSortKey>& keys, const QLocale& locale,
                            TextRankCache* cache)
{
    std::vector<std::vector<int>> ranks;
    for (const FieldSortKey& key : keys) {
        if (key.field >= 0 && key.field < data.fieldCount())
            ranks.push_back(RankBuilder(data, rows, key, locale, cache).ranks());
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
                            const QLocale& locale, TextRankCache* cache)
{
    QVector<int> rows(data.rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    return sortedRowOrder(data, rows, keys, locale, cache);
}

} // namespace widgets
