/*
 * Checks two calls that spread numbered pieces of work over threads: forEachInParallel, which runs
 * each piece once in no set order, and forEachInOrder, which makes pieces in parallel but hands
 * them on by number. An exception in a piece must come out of the call itself.
 */
#include "core/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace lorvane {
namespace {

TEST(Parallel, EveryPieceRunsExactlyOnce) {
    for (std::size_t count : {0u, 1u, 7u, 5000u}) {
        for (unsigned threads : {1u, 2u, 8u, 64u}) {
            // Atomic, as a piece run twice by mistake could be counted from two threads at once.
            // The counts include no pieces at all and fewer pieces than threads.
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
        // Without the pause one thread could finish all 64 pieces before another has started, and
        // the check for more than one would fail by chance.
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

// A piece that fails, as an allocation may on any thread, fails the call on
// the calling thread once every thread is done; the pieces before it in
// order are used.
TEST(Parallel, AFailingPieceFailsTheCallOnItsCaller) {
    const std::runtime_error failure("piece 5");
    for (unsigned threads : {1u, 2u, 8u}) {
        EXPECT_THROW(forEachInParallel(64, threads,
                                       [&](std::size_t i) {
                                           if (i == 5)
                                               throw failure;
                                       }),
                     std::runtime_error)
            << threads;
        std::vector<std::size_t> used;
        EXPECT_THROW(forEachInOrder(
                         64, threads, 4,
                         [&](std::size_t i, std::size_t) {
                             // The piece before the failing one is still
                             // being made when that one fails.
                             if (i == 4)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(30));
                             if (i == 5)
                                 throw failure;
                         },
                         [&](std::size_t i, std::size_t) {
                             used.push_back(i);
                             return true;
                         }),
                     std::runtime_error)
            << threads;
        // Piece 5 fails while piece 4 is still asleep, yet 4 must be waited for and used. Nothing
        // from 5 onwards may be used, even if another thread has already made it.
        EXPECT_EQ(used, (std::vector<std::size_t>{0, 1, 2, 3, 4})) << threads;
    }
}

}  // namespace
}  // namespace lorvane
