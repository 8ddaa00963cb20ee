#pragma once
// Running independent pieces of work on a few threads.

#include <cstddef>
#include <functional>

namespace lorvane {

// The threads worth using for one job: the machine's, at least 1, at most 8.
unsigned workerThreads();
// The threads for work beside a job that holds workerThreads() and only has
// to be done before that job ends, such as reading a file for a check while
// its new text is written: a third of them, at least 1. More would take
// the processors the job itself waits for.
unsigned sideThreads();

// Runs task(i) for every i in [0, count) on up to `threads` threads, the
// calling one included, each thread taking the next piece not yet taken;
// returns when all have run. What a task throws (an allocation that fails,
// on whichever thread) stops pieces not yet started and is thrown on once
// every thread is done. Where no thread can be started, the calling thread
// runs them all.
void forEachInParallel(std::size_t count, unsigned threads,
                       const std::function<void(std::size_t)>& task);
// The same, with the thread that runs each task: task(i, worker), worker in
// [0, threads), so that a task may reuse what the one before it on its
// thread left.
void forEachInParallel(std::size_t count, unsigned threads,
                       const std::function<void(std::size_t i, unsigned worker)>& task);

// Runs make(i, slot) for every i in [0, count) on up to `threads` threads
// beside the calling one, each into one of `window` slots (slot = i % window),
// and hands the slots to use(i, slot) on the calling thread in order of i,
// while the later ones are made: output made side by side and written in
// order, without holding all of it. When use() returns false, no piece
// after it is used. What `make` or `use` throws ends the run and is thrown
// on once the threads are done; every piece before the first one in order
// whose make() failed is used first, and that piece's error is thrown.
void forEachInOrder(std::size_t count, unsigned threads, std::size_t window,
                    const std::function<void(std::size_t i, std::size_t slot)>& make,
                    const std::function<bool(std::size_t i, std::size_t slot)>& use);

}  // namespace lorvane
