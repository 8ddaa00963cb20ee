/*
 * Tests the allocator for large blocks and the two helpers that spread numbered pieces of work
 * over threads. The allocator is checked through a vector that grows, shrinks and is copied. The
 * helpers are checked by what their callbacks record: that each piece runs once, that results are
 * used in order, and how far the making may run ahead.
 */
#include "core/BigAlloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/Parallel.h"

namespace lorvane {
namespace {

TEST(BigAllocator, ContentSurvivesGrowthAcrossTheThreshold) {
    // From heap blocks to mapped ones and back, values intact at every size.
    std::vector<std::uint32_t, BigAllocator<std::uint32_t>> v;
    // The factor is odd, so modulo 2^32 each index gets a value of its own, and an element moved
    // to the wrong place is noticed.
    for (std::uint32_t i = 0; i < 3'000'000; ++i)
        v.push_back(i * 2654435761u);
    for (std::uint32_t i = 0; i < v.size(); i += 997)
        ASSERT_EQ(v[i], i * 2654435761u);
    v.resize(1000);
    v.shrink_to_fit();
    for (std::uint32_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(v[i], i * 2654435761u);
    auto big = v;
    big.resize(kBigBlock);  // far past the threshold, zero-filled
    EXPECT_EQ(big[999], 999u * 2654435761u);
    EXPECT_EQ(big.back(), 0u);
}

TEST(Parallel, EveryPieceRunsOnce) {
    for (unsigned threads : {1u, 3u, 8u}) {
        std::vector<int> runs(1000);
        // The increments need no lock because each piece touches only its own element; a piece run
        // twice would leave a 2 and lower the count.
        forEachInParallel(runs.size(), threads, [&](std::size_t i) { ++runs[i]; });
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 1000) << threads;
    }
    forEachInParallel(0, 4, [](std::size_t) { FAIL() << "no piece to run"; });
}

TEST(Parallel, PiecesMadeSideBySideAreUsedInOrder) {
    for (unsigned threads : {0u, 1u, 3u, 8u}) {
        for (std::size_t window : {1u, 2u, 16u}) {
            std::vector<std::size_t> slots(window), used;
            // The first callback fills a slot, the second reads it. A slot refilled before its use
            // would hold a later number, and used has no lock, so uses must not overlap.
            forEachInOrder(
                500, threads, window, [&](std::size_t i, std::size_t slot) { slots[slot] = i; },
                [&](std::size_t i, std::size_t slot) {
                    EXPECT_EQ(slots[slot], i);
                    used.push_back(i);
                    return true;
                });
            ASSERT_EQ(used.size(), 500u) << threads << " " << window;
            for (std::size_t i = 0; i < used.size(); ++i)
                ASSERT_EQ(used[i], i);
        }
    }
    // A failure of the use ends the run; no piece past the window is made.
    std::atomic<std::size_t> made{0};
    EXPECT_THROW(forEachInOrder(
                     1000, 4, 8, [&](std::size_t, std::size_t) { ++made; },
                     [](std::size_t i, std::size_t) -> bool {
                         if (i == 10)
                             throw std::runtime_error("write failed");
                         return true;
                     }),
                 std::runtime_error);
    // Pieces 0 to 9 were used and the window reaches from 10 to 17, so at most 18 are made.
    EXPECT_LE(made.load(), 10u + 8u);
    // Nor past the window when the use asks for no more.
    made = 0;
    std::size_t used = 0;
    forEachInOrder(
        1000, 4, 8, [&](std::size_t, std::size_t) { ++made; },
        [&](std::size_t i, std::size_t) {
            ++used;
            return i < 5;
        });
    // The use of piece 5 returns false, but it still counts: pieces 0 to 5 make six.
    EXPECT_EQ(used, 6u);
    EXPECT_LE(made.load(), 6u + 8u);
}

}  // namespace
}  // namespace lorvane
