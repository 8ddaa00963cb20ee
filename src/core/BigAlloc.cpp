#include "core/BigAlloc.h"

#include <cstdint>
#include <new>

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace lorvane {

#if defined(_WIN32) || !defined(MADV_HUGEPAGE)

void* allocateBig(std::size_t bytes) {
    return ::operator new(bytes);
}

void freeBig(void* p, std::size_t) noexcept {
    ::operator delete(p);
}

#else

namespace {
constexpr std::size_t kHuge = std::size_t(2) << 20;

std::size_t mappedSize(std::size_t bytes) {
    return (bytes + kHuge - 1) / kHuge * kHuge;
}
}  // namespace

void* allocateBig(std::size_t bytes) {
    // Map one huge page more than needed and trim the ends, so that the
    // block starts on a huge-page boundary.
    std::size_t size = mappedSize(bytes);
    void* raw =
        ::mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    auto start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t aligned = (start + kHuge - 1) / kHuge * kHuge;
    if (aligned > start)
        ::munmap(raw, aligned - start);
    std::size_t tail = (start + size + kHuge) - (aligned + size);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* p = reinterpret_cast<void*>(aligned);
    ::madvise(p, size, MADV_HUGEPAGE);  // a hint; without it 4 KB pages serve
    return p;
}

void freeBig(void* p, std::size_t bytes) noexcept {
    ::munmap(p, mappedSize(bytes));
}

#endif

}  // namespace lorvane
