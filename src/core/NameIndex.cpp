/*
 * Maps byte strings to numbers in an open-addressing table: a name's hash picks a slot, and
 * probe() walks on from there to the name itself or to a free slot. find() and add() both rest on
 * that walk, which ends because add() grows the table before it would pass half full. Slots point
 * at the caller's bytes, and no name is ever removed.
 */
#include "core/NameIndex.h"

#include <cstring>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace lorvane {

namespace {
std::size_t tableSize(std::size_t names) {
    std::size_t n = 16;
    // Seven names fit 16 slots, eight take 32: add() makes room before it looks for a duplicate,
    // so one place more is counted in.
    while (n < names * 2 + 2)
        n *= 2;
    return n;
}
}  // namespace

NameIndex::NameIndex(std::size_t expected) : m_slots(tableSize(expected)) {}

std::uint64_t NameIndex::hash(std::string_view name) {
    return XXH3_64bits(name.data(), name.size());
}

// The slot that holds `name`, or the free one where it would go.
std::size_t NameIndex::probe(std::string_view name, std::uint64_t h) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        if (s.number == kNone ||
            (s.length == name.size() && std::memcmp(s.data, name.data(), name.size()) == 0))
            return i;
    }
}

std::uint32_t NameIndex::find(std::string_view name) const {
    return m_slots[probe(name, hash(name))].number;
}

void NameIndex::prefetch(std::uint64_t h) const {
    __builtin_prefetch(&m_slots[static_cast<std::size_t>(h) & (m_slots.size() - 1)]);
}

std::uint32_t NameIndex::add(std::string_view name, std::uint32_t number) {
    return add(name, number, hash(name));
}

std::uint32_t NameIndex::add(std::string_view name, std::uint32_t number, std::uint64_t h) {
    if ((m_size + 1) * 2 > m_slots.size())
        grow();
    Slot& s = m_slots[probe(name, h)];
    if (s.number != kNone)
        return s.number;
    s = Slot{name.data(), static_cast<std::uint32_t>(name.size()), number};
    ++m_size;
    return number;
}

void NameIndex::grow() {
    std::vector<Slot, BigAllocator<Slot>> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& s : old) {
        // Slots keep no hash, so the name is hashed again for its place under the wider mask.
        if (s.number != kNone)
            m_slots[probe({s.data, s.length}, hash({s.data, s.length}))] = s;
    }
}

}  // namespace lorvane
