// Memory made ready for a large load: the block the load allocates next
// finds its pages mapped already.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/TouchedHeap.h"

#ifdef __GLIBC__
#include <sys/resource.h>
#endif

namespace lorvane {
namespace {

#ifdef __GLIBC__
// Through here the block escapes: a block that is allocated, filled and freed
// unseen may be left out altogether.
char* volatile g_seen = nullptr;

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}
#endif

// With the heap made ready, filling the next large block faults in few of its
// pages on this thread; without it, nearly all of them.
TEST(TouchedHeap, TheNextLargeBlockIsMappedAlready) {
#ifndef __GLIBC__
    GTEST_SKIP() << "only glibc's allocator can be held to it";
#else
    constexpr std::size_t kBytes = std::size_t(64) << 20;
    constexpr long kPages = kBytes / 4096;
    for (bool touched : {false, true}) {
        long faults = 0;
        {
            std::optional<native::TouchedHeap> heap;
            if (touched)
                heap.emplace(kBytes);
            const long before = minorFaults();
            g_seen = static_cast<char*>(std::malloc(kBytes));
            char* const block = g_seen;
            ASSERT_NE(block, nullptr);
            std::memset(block, 1, kBytes);
            faults = minorFaults() - before;
            std::free(block);
        }
        if (touched)
            EXPECT_LT(faults, kPages / 4);
        else
            EXPECT_GT(faults, kPages / 2);  // the test would show nothing otherwise
    }
#endif
}

}  // namespace
}  // namespace lorvane
