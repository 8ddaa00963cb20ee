#include "platform/TouchedHeap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace lorvane::native {

#ifdef __GLIBC__

namespace {

// glibc's own defaults, which it documents for mallopt.
constexpr int kDefaultMmapMax = 65536;
constexpr int kDefaultTrimThreshold = 128 * 1024;
constexpr std::size_t kPage = 4096;
// Below this a thread of its own costs more than it saves.
constexpr std::size_t kBytesPerWorker = std::size_t(16) << 20;

// Volatile: the block is freed untouched otherwise, its writes unseen.
void touch(volatile char* from, volatile char* to) {
    for (volatile char* at = from; at < to; at += kPage)
        *at = 0;
}

}  // namespace

// glibc serves a large block by a fresh mapping of its own, whose pages fault
// in on first touch, and unmaps it again when freed. With mappings off blocks
// come from the heap instead, and with the trimming held back what is freed
// there stays mapped: a block touched and freed here is the memory the next
// large allocation gets.
TouchedHeap::TouchedHeap(std::size_t bytes) {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(2 * bytes + kPage, INT_MAX)));
    char* const block = static_cast<char*>(std::malloc(bytes));
    if (!block)
        return;  // the allocation itself will fail and say so
    const std::size_t workers = std::clamp<std::size_t>(
        bytes / kBytesPerWorker, 1, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    auto part = [&](std::size_t i) { return block + bytes / workers * i; };
    std::vector<std::thread> threads;
    std::size_t spawned = 1;  // the first part is this thread's
    try {
        for (; spawned < workers; ++spawned)
            threads.emplace_back(touch, part(spawned),
                                 spawned + 1 == workers ? block + bytes : part(spawned + 1));
    } catch (const std::system_error&) {
        touch(part(spawned), block + bytes);  // what no thread took
    }
    touch(block, part(1));
    for (std::thread& t : threads)
        t.join();
    std::free(block);
}

TouchedHeap::~TouchedHeap() {
    mallopt(M_MMAP_MAX, kDefaultMmapMax);
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
}

#else

TouchedHeap::TouchedHeap(std::size_t) {}
TouchedHeap::~TouchedHeap() = default;

#endif

}  // namespace lorvane::native
