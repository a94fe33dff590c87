#include "HostStringPool.h"

#include <cstring>

namespace {

// The length prefix takes the room of two code units in front of the text.
constexpr std::size_t prefixUnits = sizeof(std::int32_t) / sizeof(char16_t);

} // namespace

HostString HostStringPool::add(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    const std::int32_t length = std::int32_t(text.size());
    std::vector<char16_t> buffer(prefixUnits + std::size_t(length) + 1, u'\0');
    std::memcpy(buffer.data(), &length, sizeof(length));
    std::memcpy(buffer.data() + prefixUnits, text.utf16(), std::size_t(length) * sizeof(char16_t));
    m_buffers.push_back(std::move(buffer));
    return m_buffers.back().data() + prefixUnits;
}
