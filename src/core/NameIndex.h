#pragma once
// Finds names by their exact bytes among many (a map of a hundred thousand
// renamings, the declarations of a big board) in one probe of a flat table.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/BigAlloc.h"

namespace lorvane {

class NameIndex {
  public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // Room for `expected` names without growing.
    explicit NameIndex(std::size_t expected = 0);

    // The number `name` was added with, or kNone. The bytes of every name
    // added must outlive the index.
    std::uint32_t find(std::string_view name) const;
    // Adds `name` with `number` unless it is there: returns the number it
    // has.
    std::uint32_t add(std::string_view name, std::uint32_t number);
    std::size_t size() const { return m_size; }

    // The same in steps, for many names at once: with the hashes known
    // ahead, the slot of a name some places further on is fetched while
    // this one is probed, so that the lookups do not wait on memory one
    // after another.
    static std::uint64_t hash(std::string_view name);
    void prefetch(std::uint64_t hash) const;
    std::uint32_t add(std::string_view name, std::uint32_t number, std::uint64_t hash);

  private:
    struct Slot {
        const char* data = nullptr;
        std::uint32_t length = 0;
        std::uint32_t number = kNone;  // kNone: a free slot
    };
    std::size_t probe(std::string_view name, std::uint64_t h) const;
    void grow();

    std::vector<Slot, BigAllocator<Slot>> m_slots;  // a power of two, at most half full
    std::size_t m_size = 0;
};

}  // namespace lorvane
