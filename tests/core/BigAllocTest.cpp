#include "core/BigAlloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Parallel.h"

namespace lorvane {
namespace {

TEST(BigAllocator, ContentSurvivesGrowthAcrossTheThreshold) {
    // From heap blocks to mapped ones and back, values intact at every size.
    std::vector<std::uint32_t, BigAllocator<std::uint32_t>> v;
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
        forEachInParallel(runs.size(), threads, [&](std::size_t i) { ++runs[i]; });
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 1000) << threads;
    }
    forEachInParallel(0, 4, [](std::size_t) { FAIL() << "no piece to run"; });
}

}  // namespace
}  // namespace lorvane
