#pragma once
// Storage for the few very large arrays (the name lists of a big board and
// the keys that sort them): each such block is mapped on its own and, where
// the system offers it, backed by huge pages. Filling 40 MB of entries then
// costs a few dozen page faults instead of ten thousand.

#include <cstddef>
#include <memory>

namespace lorvane {

// Blocks of at least this many bytes are mapped; smaller ones come from the heap.
inline constexpr std::size_t kBigBlock = std::size_t(1) << 20;

void* allocateBig(std::size_t bytes);  // throws std::bad_alloc
void freeBig(void* p, std::size_t bytes) noexcept;

template <typename T>
struct BigAllocator {
    using value_type = T;
    BigAllocator() = default;
    template <typename U>
    BigAllocator(const BigAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n * sizeof(T) < kBigBlock)
            return std::allocator<T>().allocate(n);
        return static_cast<T*>(allocateBig(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < kBigBlock) {
            std::allocator<T>().deallocate(p, n);
        } else {
            freeBig(p, n * sizeof(T));
        }
    }
    template <typename U>
    bool operator==(const BigAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace lorvane
