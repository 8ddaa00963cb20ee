#pragma once
// Memory made ready for a large load: the pages of its biggest block are
// touched up front by several threads at once, where the one thread that
// fills them would fault them in one by one, which on a large file took
// longer than the rest of the work on that memory.

#include <cstddef>

namespace lorvane::native {

class TouchedHeap {
  public:
    // While this lives, large blocks come from memory that stays mapped when
    // freed, so the blocks that replace one another as a table grows reuse
    // the same pages; the first `bytes` of it are touched already. Does
    // nothing where the allocator gives no such control.
    explicit TouchedHeap(std::size_t bytes);
    ~TouchedHeap();
    TouchedHeap(const TouchedHeap&) = delete;
    TouchedHeap& operator=(const TouchedHeap&) = delete;
};

}  // namespace lorvane::native
