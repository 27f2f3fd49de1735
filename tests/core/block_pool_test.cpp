/*
 * Checks that the pool hands out blocks of one size side by side, without overlap, and reuses a
 * freed block of the same rounded size. Each block is filled with a pattern when it is handed out
 * and read back after all the others exist.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/block_pool.h"

using namespace fl;

namespace {

TEST(BlockPool, BlocksOfASizeFollowEachOtherAcrossChunksAndAFreedOneIsReused) {
    if (BlockPool::kFromHeap) GTEST_SKIP() << "blocks come from the heap under AddressSanitizer";
    BlockPool pool;
    // Enough 24-byte blocks to fill several chunks, interleaved with other sizes.
    std::vector<char*> small, wide;
    for (int i = 0; i < 10000; ++i) {
        small.push_back(static_cast<char*>(pool.Allocate(24)));
        // The fill differs between neighbouring blocks, so a block that overlaps a later one fails
        // the read-back below.
        std::memset(small.back(), i & 0xff, 24);
        if (i % 10 == 0) {
            wide.push_back(static_cast<char*>(pool.Allocate(48)));
            std::memset(wide.back(), 0xee, 48);
        }
    }
    int adjacent = 0;
    // Each true comparison adds 1, out of 9999 neighbouring pairs.
    for (size_t i = 1; i < small.size(); ++i) adjacent += small[i] - small[i - 1] == 24;
    EXPECT_GT(adjacent, 9900) << "one after the other, but for a new chunk now and then";
    std::set<char*> distinct(small.begin(), small.end());
    EXPECT_EQ(distinct.size(), small.size());
    for (size_t i = 0; i < small.size(); ++i)
        for (int b = 0; b < 24; ++b) ASSERT_EQ(static_cast<unsigned char>(small[i][b]), i & 0xff) << i;
    for (char* w : wide) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % 16, 0u) << "16-byte sizes keep 16-byte alignment";

    pool.Free(small[500], 24);
    // A request for 20 bytes rounds up to 24, the size under which the block was freed.
    EXPECT_EQ(pool.Allocate(20), small[500]) << "rounded to the same size, the freed block comes back";
    void* big = pool.Allocate(1 << 16);
    std::memset(big, 1, 1 << 16);
    pool.Free(big, 1 << 16);
}

}  // namespace
