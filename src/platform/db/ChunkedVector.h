#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace db {

// A growing array kept in blocks of one size: appending never moves what is there, so
// that a column of 100,000 values costs its values and at most one block more, not a
// vector's doubling and the copy that doubling makes (nor the holes a row of growing
// vectors leaves in the heap).
template <typename T> class ChunkedVector
{
public:
    static constexpr std::size_t blockShift = 12;
    static constexpr std::size_t blockSize = std::size_t(1) << blockShift;

    ChunkedVector() = default;
    ChunkedVector(ChunkedVector&&) noexcept = default;
    ChunkedVector& operator=(ChunkedVector&&) noexcept = default;
    ChunkedVector(const ChunkedVector& other) : m_size(other.m_size)
    {
        m_blocks.reserve(other.m_blocks.size());
        for (const std::unique_ptr<T[]>& block : other.m_blocks) {
            m_blocks.push_back(std::make_unique<T[]>(blockSize));
            std::copy(block.get(), block.get() + blockSize, m_blocks.back().get());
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
        if (m_size == m_blocks.size() * blockSize)
            m_blocks.push_back(std::make_unique<T[]>(blockSize));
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
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::size_t m_size = 0;
};

} // namespace db
