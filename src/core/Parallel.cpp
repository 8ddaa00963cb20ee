/*
 * Spreads numbered pieces of work over short-lived threads that are joined before the call
 * returns. forEachInParallel() deals out indexes from one atomic counter, and the calling thread
 * works along. forEachInOrder() has helpers fill a ring of slots while the calling thread uses
 * them up in order; one mutex guards the counters and flags, and one condition variable wakes both
 * sides.
 */
#include "core/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lorvane {

// hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1.
unsigned workerThreads() {
    // Asked once: the library reads it from the system on every call.
    static const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return threads;
}

unsigned sideThreads() {
    // Eight threads give (8 + 1) / 3 = 3; a single one gives 0, which is raised to 1.
    return std::max(1u, (workerThreads() + 1) / 3);
}

void forEachInParallel(std::size_t count, unsigned threads,
                       const std::function<void(std::size_t)>& task) {
    forEachInParallel(count, threads, [&](std::size_t i, unsigned) { task(i); });
}

void forEachInParallel(std::size_t count, unsigned threads,
                       const std::function<void(std::size_t i, unsigned worker)>& task) {
    std::atomic<std::size_t> nextPiece{0};
    std::mutex failed;
    std::exception_ptr error;
    auto drain = [&](unsigned worker) {
        try {
            for (std::size_t i; (i = nextPiece.fetch_add(1)) < count;)
                task(i, worker);
        } catch (...) {
            nextPiece = count;  // no piece starts after a failure
            std::lock_guard lock(failed);
            if (!error)
                error = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    // The calling thread is worker 0, so at most wanted - 1 helpers start; with count 0 none do,
    // and drain(0) returns at once.
    const unsigned wanted = static_cast<unsigned>(std::min<std::size_t>(threads, count));
    for (unsigned t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back(drain, t);
        } catch (const std::system_error&) {
            break;  // the threads already started and this one do the rest
        }
    }
    drain(0);
    // Joined before the rethrow, since the helpers work on this call's locals by reference; after
    // the joins, error can be read without the lock.
    for (std::thread& t : helpers)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

void forEachInOrder(std::size_t count, unsigned threads, std::size_t window,
                    const std::function<void(std::size_t i, std::size_t slot)>& make,
                    const std::function<bool(std::size_t i, std::size_t slot)>& use) {
    window = std::max<std::size_t>(window, 1);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> made(window, 0);
    std::size_t next = 0;  // the next piece to make
    std::size_t used = 0;  // the pieces handed to use()
    bool stop = false;
    // Of the first piece in order whose make() failed, and that piece: the
    // pieces before it were all started and are used once they are made.
    std::exception_ptr error;
    std::size_t failedAt = count;
    auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            // A piece may start only when its slot has been used up. With window 4 and used 2,
            // piece 5 may go into slot 1, but piece 6 waits, as slot 2 still belongs to piece 2.
            changed.wait(lock, [&] { return stop || next >= count || next < used + window; });
            if (stop || next >= count)
                return;
            const std::size_t i = next++;
            lock.unlock();
            try {
                make(i, i % window);
            } catch (...) {
                lock.lock();
                // Several pieces can fail side by side; the lowest index wins, in whatever order
                // they fail.
                if (i < failedAt) {
                    error = std::current_exception();
                    failedAt = i;
                }
                stop = true;
                changed.notify_all();
                return;
            }
            lock.lock();
            made[i % window] = 1;
            changed.notify_all();
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 0; count > 1 && t < std::min<std::size_t>(threads, count); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& t : helpers)
            t.join();
    };
    try {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t slot = i % window;
            if (helpers.empty()) {
                // No thread could be started: each piece made just before
                // its use.
                make(i, slot);
            } else {
                std::unique_lock lock(mutex);
                // A failure at a later piece does not end this wait: piece i was started before it
                // and will still set its flag or lower failedAt.
                changed.wait(lock, [&] { return made[slot] != 0 || i >= failedAt; });
                if (!made[slot])
                    std::rethrow_exception(error);
            }
            const bool more = use(i, slot);
            {
                std::lock_guard lock(mutex);
                // Cleared together with the step of used, so that the next piece in this slot
                // cannot start while the old flag still stands.
                made[slot] = 0;
                ++used;
            }
            changed.notify_all();
            if (!more)
                break;
        }
    } catch (...) {
        // Destroying a std::thread that is still joinable ends the program, so the helpers are
        // joined before the exception leaves.
        finish();
        throw;
    }
    finish();
}

}  // namespace lorvane
