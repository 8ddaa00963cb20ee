#include "core/Parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace lorvane {

unsigned workerThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

unsigned sideThreads() {
    return std::max(1u, (workerThreads() + 1) / 3);
}

void forEachInParallel(std::size_t count, unsigned threads,
                       const std::function<void(std::size_t)>& task) {
    std::atomic<std::size_t> nextPiece{0};
    auto drain = [&] {
        for (std::size_t i; (i = nextPiece.fetch_add(1)) < count;)
            task(i);
    };
    std::vector<std::thread> helpers;
    std::size_t wanted = std::min<std::size_t>(threads, count);
    for (std::size_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(drain);
        } catch (const std::system_error&) {
            break;  // the threads already started and this one do the rest
        }
    }
    drain();
    for (std::thread& t : helpers)
        t.join();
}

}  // namespace lorvane
