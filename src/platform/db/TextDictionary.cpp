#include "platform/db/TextDictionary.h"

#include <stdexcept>

namespace db {

namespace {

// A text's slot is looked for from its hash on; the table is kept at most half full.
constexpr std::size_t firstSlotCount = 16;

// FNV-1a over the code units: the texts of a column are short, and this costs a few
// instructions per unit.
std::size_t hashOf(QStringView text)
{
    quint64 hash = 14695981039346656037ULL;
    for (QChar unit : text)
        hash = (hash ^ unit.unicode()) * 1099511628211ULL;
    return std::size_t(hash ^ (hash >> 32));
}

} // namespace

std::size_t TextDictionary::slotOf(QStringView text) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hashOf(text) & mask;
    for (;;) {
        const quint32 entry = m_slots[slot];
        if (entry == 0 || this->text(entry - 1) == text)
            return slot;
        slot = (slot + 1) & mask;
    }
}

void TextDictionary::grow()
{
    const std::size_t size = m_slots.empty() ? firstSlotCount : m_slots.size() * 2;
    m_slots.assign(size, 0);
    for (int code = 0; code < count(); ++code)
        m_slots[slotOf(text(quint32(code)))] = quint32(code) + 1;
}

quint32 TextDictionary::add(QStringView text)
{
    if (std::size_t(count() + 1) * 2 > m_slots.size())
        grow();
    const std::size_t slot = slotOf(text);
    if (m_slots[slot] != 0)
        return m_slots[slot] - 1;
    if (m_chars.size() + std::size_t(text.size()) > std::size_t(UINT32_MAX))
        throw std::length_error("the texts of one column exceed 4 GB");
    m_chars.insert(m_chars.end(), text.utf16(), text.utf16() + text.size());
    const auto code = quint32(count());
    m_starts.push_back(quint32(m_chars.size()));
    m_slots[slot] = code + 1;
    return code;
}

} // namespace db
