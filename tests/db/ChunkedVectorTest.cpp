// The column's growing array keeps every value where it was put through the first
// block's doublings and into the further blocks, in copies, moves and reorders.
#include "platform/db/ChunkedVector.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

using Values = db::ChunkedVector<int>;

Values counted(int count)
{
    Values values;
    for (int i = 0; i < count; ++i)
        values.push_back(i * 7);
    return values;
}

::testing::AssertionResult holdsCounted(const Values& values, int count)
{
    if (values.size() != std::size_t(count))
        return ::testing::AssertionFailure() << values.size() << " values";
    for (int i = 0; i < count; ++i) {
        if (values[std::size_t(i)] != i * 7)
            return ::testing::AssertionFailure() << "value " << i << " is " << values[std::size_t(i)];
    }
    return ::testing::AssertionSuccess();
}

TEST(ChunkedVector, KeepsValuesAcrossItsBlocksInCopiesAndMoves)
{
    const int block = int(Values::blockSize);
    // Empty, inside the first small block, at each doubling's edge, a whole block, and
    // further blocks (the last one part full).
    for (int count : {0, 1, 16, 17, 33, 1000, block, block + 1, 3 * block + 5}) {
        SCOPED_TRACE(count);
        Values values = counted(count);
        EXPECT_TRUE(holdsCounted(values, count));

        Values copy(values);
        copy.push_back(-1);
        EXPECT_TRUE(holdsCounted(values, count)) << "the original after the copy grew";
        EXPECT_EQ(copy[std::size_t(count)], -1);

        Values moved(std::move(values));
        EXPECT_TRUE(holdsCounted(moved, count));
        EXPECT_EQ(values.size(), 0u) << "a moved-from array is empty";
        values.push_back(5);
        EXPECT_EQ(values[0], 5) << "and takes values again";
    }
}

TEST(ChunkedVector, PermutesAcrossBlocks)
{
    const int count = int(Values::blockSize) + 40;
    Values values = counted(count);
    std::vector<int> reversed(static_cast<std::size_t>(count));
    std::iota(reversed.rbegin(), reversed.rend(), 0);
    values.permute(reversed);
    ASSERT_EQ(values.size(), std::size_t(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(values[std::size_t(i)], (count - 1 - i) * 7) << i;
}

} // namespace
