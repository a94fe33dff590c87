#include "platform/widgets/CollationRanks.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <memory>
#include <unicode/ucol.h>

namespace widgets {

namespace {

struct CloseCollator
{
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CloseCollator>;

void setAttribute(UCollator* collator, UColAttribute attribute, UColAttributeValue value)
{
    UErrorCode status = U_ZERO_ERROR;
    ucol_setAttribute(collator, attribute, value, &status);
}

// The locale's ICU collator, set up as QCollator sets it up by default. None in the C
// locale, nor where ICU opens no collator for the locale: there QCollator compares
// the texts' code units.
Collator openCollator(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.bcp47Name().replace(u'-', u'_').toLatin1();
    Collator collator(ucol_open(name.constData(), &status));
    if (U_FAILURE(status))
        return {};
    setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON);
    setAttribute(collator.get(), UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH);
    setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF);
    setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE);
    return collator;
}

// The texts' keys, one after another in one buffer, each a byte string whose plain
// byte order is the collation order of its text.
class CollationKeys
{
public:
    CollationKeys(const QLocale& locale, const std::vector<QStringView>& texts)
    {
        const Collator collator = openCollator(locale);
        m_bytes.reserve(texts.size() * 24);
        m_starts.reserve(texts.size() + 1);
        for (QStringView text : texts) {
            m_starts.push_back(qsizetype(m_bytes.size()));
            // The empty text keeps an empty key: QCollator puts it before every other
            // text, even one that the collation ignores whole.
            if (text.isEmpty())
                continue;
            if (collator)
                appendSortKey(collator.get(), text);
            else
                appendCodeUnits(text);
        }
        m_starts.push_back(qsizetype(m_bytes.size()));
        takeHeads();
    }

    // Sorts the keys' heads in place.
    std::vector<int> denseRanks()
    {
        std::vector<Head>& heads = m_heads;
        std::sort(heads.begin(), heads.end(),
                  [this](const Head& a, const Head& b) { return before(a, b); });
        std::vector<int> ranks(heads.size(), 0);
        int rank = 0;
        for (size_t i = 0; i < heads.size(); ++i) {
            if (i == 0 || before(heads[i - 1], heads[i]))
                ++rank;
            ranks[size_t(heads[i].text)] = rank;
        }
        return ranks;
    }

private:
    // A key's first eight bytes after the beginning all keys share, as one number
    // (missing bytes as zeros), and the text whose key it is.
    struct Head
    {
        quint64 bytes;
        int text;
    };

    // ICU's key, without the zero byte that ends it (no other byte of it is zero).
    void appendSortKey(const UCollator* collator, QStringView text)
    {
        const size_t at = m_bytes.size();
        const int32_t length = int32_t(text.size());
        int32_t room = 16 + 3 * length;
        m_bytes.resize(at + size_t(room));
        int32_t size = ucol_getSortKey(collator, text.utf16(), length, &m_bytes[at], room);
        if (size > room) {
            room = size;
            m_bytes.resize(at + size_t(room));
            size = ucol_getSortKey(collator, text.utf16(), length, &m_bytes[at], room);
        }
        m_bytes.resize(at + size_t(std::max(size - 1, 0)));
    }

    // The UTF-16 code units, each as two bytes, high byte first.
    void appendCodeUnits(QStringView text)
    {
        for (QChar unit : text) {
            m_bytes.push_back(quint8(unit.unicode() >> 8));
            m_bytes.push_back(quint8(unit.unicode() & 0xff));
        }
    }

    qsizetype keyLength(int text) const
    {
        return m_starts[size_t(text) + 1] - m_starts[size_t(text)];
    }

    const quint8* keyBytes(int text) const { return m_bytes.data() + m_starts[size_t(text)]; }

    void takeHeads()
    {
        const int count = int(m_starts.size()) - 1;
        m_shared = count > 0 ? keyLength(0) : 0;
        for (int text = 1; text < count && m_shared > 0; ++text) {
            const quint8* first = keyBytes(0);
            const qsizetype length = std::min(m_shared, keyLength(text));
            m_shared = std::mismatch(first, first + length, keyBytes(text)).first - first;
        }
        m_heads.reserve(size_t(count));
        for (int text = 0; text < count; ++text) {
            const qsizetype length = keyLength(text);
            const quint8* key = keyBytes(text);
            quint64 head = 0;
            for (qsizetype at = m_shared; at < m_shared + 8; ++at)
                head = (head << 8) | (at < length ? key[at] : 0u);
            m_heads.push_back({head, text});
        }
    }

    bool before(const Head& a, const Head& b) const
    {
        if (a.bytes != b.bytes)
            return a.bytes < b.bytes;
        return compareTails(a.text, b.text) < 0;
    }

    // Keys with the same head: their bytes after it, and then the shorter key first.
    int compareTails(int a, int b) const
    {
        const qsizetype from = m_shared + 8;
        const qsizetype lengthA = keyLength(a);
        const qsizetype lengthB = keyLength(b);
        const qsizetype common = std::min(lengthA, lengthB) - from;
        if (common > 0) {
            const int order = std::memcmp(keyBytes(a) + from, keyBytes(b) + from, size_t(common));
            if (order != 0)
                return order;
        }
        return lengthA < lengthB ? -1 : (lengthB < lengthA ? 1 : 0);
    }

    std::vector<quint8> m_bytes;
    // Where each key begins in m_bytes, and one more for the end of the last.
    std::vector<qsizetype> m_starts;
    // How many bytes all keys begin with alike.
    qsizetype m_shared = 0;
    std::vector<Head> m_heads;
};

} // namespace

std::vector<int> collationRanks(const QLocale& locale, const std::vector<QStringView>& texts)
{
    return CollationKeys(locale, texts).denseRanks();
}

} // namespace widgets
