#pragma once

#include <QStringView>
#include <QtGlobal>
#include <vector>

namespace db {

// The distinct texts of a column, each held once: its UTF-16 code units one after
// another in one buffer, found again by a hash of them. A column of a few names costs
// those few names, a column of distinct vouchers one buffer, not one string each.
// Codes are given in the order the texts come, from 0, and never change.
class TextDictionary
{
public:
    // The code of the text, added when it is new.
    quint32 add(QStringView text);
    int count() const { return int(m_starts.size()) - 1; }
    QStringView text(quint32 code) const
    {
        return QStringView(m_chars.data() + m_starts[code],
                           qsizetype(m_starts[code + 1] - m_starts[code]));
    }

private:
    void grow();
    std::size_t slotOf(QStringView text) const;

    std::vector<char16_t> m_chars;
    // Where each text begins in m_chars, and one more for the end of the last.
    std::vector<quint32> m_starts{0};
    // Open addressing by hash, a power of two of slots: 0 is an empty slot, any other
    // value a code plus one.
    std::vector<quint32> m_slots;
};

} // namespace db
