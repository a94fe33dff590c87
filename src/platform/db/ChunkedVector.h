#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace db {

// A growing array kept in blocks of one size: past the first block appending never
// moves what is there, so that a column of 100,000 values costs its values and at most
// one block more, not a vector's doubling and the copy that doubling makes (nor the
// holes a row of growing vectors leaves in the heap). The first block starts small and
// doubles up to the block size, so that the many short results (a row, a few rows)
// cost what they hold, not a whole block per column.
template <typename T> class ChunkedVector
{
public:
    static constexpr std::size_t blockShift = 12;
    static constexpr std::size_t blockSize = std::size_t(1) << blockShift;

    ChunkedVector() = default;
    ChunkedVector(ChunkedVector&& other) noexcept
        : m_blocks(std::move(other.m_blocks)), m_size(std::exchange(other.m_size, 0)),
          m_firstCapacity(std::exchange(other.m_firstCapacity, 0))
    {
    }
    ChunkedVector& operator=(ChunkedVector&& other) noexcept
    {
        m_blocks = std::move(other.m_blocks);
        m_size = std::exchange(other.m_size, 0);
        m_firstCapacity = std::exchange(other.m_firstCapacity, 0);
        return *this;
    }
    ChunkedVector(const ChunkedVector& other)
        : m_size(other.m_size), m_firstCapacity(other.m_firstCapacity)
    {
        m_blocks.reserve(other.m_blocks.size());
        for (std::size_t block = 0; block < other.m_blocks.size(); ++block) {
            const std::size_t capacity = block == 0 ? m_firstCapacity : blockSize;
            m_blocks.push_back(std::make_unique<T[]>(capacity));
            const std::size_t used = std::min(capacity, m_size - block * blockSize);
            std::copy(other.m_blocks[block].get(), other.m_blocks[block].get() + used,
                      m_blocks.back().get());
        }
    }
    ChunkedVector& operator=(const ChunkedVector& other)
    {
        if (this != &other)
            *this = ChunkedVector(other);
        return *this;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T& operator[](std::size_t at) { return m_blocks[at >> blockShift][at & (blockSize - 1)]; }
    const T& operator[](std::size_t at) const
    {
        return m_blocks[at >> blockShift][at & (blockSize - 1)];
    }
    T& back() { return (*this)[m_size - 1]; }

    void push_back(T value)
    {
        if (m_size == capacity())
            grow();
        (*this)[m_size++] = std::move(value);
    }

    // newOrder[i] is the old position of the value that comes i-th.
    template <typename Positions> void permute(const Positions& newOrder)
    {
        if (empty())
            return;
        ChunkedVector ordered;
        for (const int from : newOrder)
            ordered.push_back(std::move((*this)[std::size_t(from)]));
        *this = std::move(ordered);
    }

private:
    static constexpr std::size_t firstBlockStart = 16;

    std::size_t capacity() const
    {
        return m_blocks.empty() ? 0 : m_firstCapacity + (m_blocks.size() - 1) * blockSize;
    }

    void grow()
    {
        if (m_blocks.empty() || m_firstCapacity == blockSize) {
            const std::size_t capacity = m_blocks.empty() ? firstBlockStart : blockSize;
            m_blocks.push_back(std::make_unique<T[]>(capacity));
            if (m_blocks.size() == 1)
                m_firstCapacity = capacity;
            return;
        }
        const std::size_t capacity = std::min(m_firstCapacity * 2, blockSize);
        std::unique_ptr<T[]> first = std::make_unique<T[]>(capacity);
        std::move(m_blocks[0].get(), m_blocks[0].get() + m_size, first.get());
        m_blocks[0] = std::move(first);
        m_firstCapacity = capacity;
    }

    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::size_t m_size = 0;
    // The first block's room: firstBlockStart doubling up to blockSize.
    std::size_t m_firstCapacity = 0;
};

} // namespace db
