#include "core/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace lorvane {
namespace {

TEST(Parallel, EveryPieceRunsExactlyOnce) {
    for (std::size_t count : {0u, 1u, 7u, 5000u}) {
        for (unsigned threads : {1u, 2u, 8u, 64u}) {
            std::vector<std::atomic<int>> runs(count);
            forEachInParallel(count, threads, [&](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(runs[i].load(), 1) << i << " of " << count << " on " << threads;
        }
    }
}

TEST(Parallel, OneThreadIsTheCallerAndMoreShareTheWork) {
    std::mutex mutex;
    std::set<std::thread::id> seen;
    auto task = [&](std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard lock(mutex);
        seen.insert(std::this_thread::get_id());
    };
    forEachInParallel(32, 1, task);
    EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
    seen.clear();
    forEachInParallel(64, 4, task);
    EXPECT_GT(seen.size(), 1u);
    EXPECT_LE(seen.size(), 4u);
}

}  // namespace
}  // namespace lorvane
