#include "namelists/SortOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "core/Parallel.h"

namespace lorvane {

namespace {

std::uint32_t bigEndian32(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__GNUC__) || defined(__clang__)
        word = __builtin_bswap32(word);
#else
        word = (word >> 24) | ((word >> 8) & 0xFF00) | ((word << 8) & 0xFF0000) | (word << 24);
#endif
    }
    return word;
}

// Up to eight bytes at p as one number, the first byte highest, zero
// padded: numbers compare as the bytes do. Read by whole words, which may
// overlap: a copy of n bytes into a word in memory stalled the load of the
// word until the byte stores were done.
std::uint64_t bigEndianWord(const char* p, std::size_t n) {
    if (n >= 8)
        return (std::uint64_t(bigEndian32(p)) << 32) | bigEndian32(p + 4);
    if (n >= 4) {
        const std::uint64_t last = bigEndian32(p + n - 4);
        return (std::uint64_t(bigEndian32(p)) << 32) | (last << (64 - 8 * n));
    }
    if (n == 0)  // an empty name may point nowhere
        return 0;
    auto byte = [&](std::size_t i) {
        return std::uint64_t(static_cast<unsigned char>(p[i])) << (56 - 8 * i);
    };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// a to z folded to upper case in each byte of the word, and nothing else:
// bytes from 128 on are not letters here.
std::uint64_t foldWord(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    const std::uint64_t low7 = w & ~kHigh;
    const std::uint64_t atLeastA = low7 + kOnes * (0x80 - 'a');
    const std::uint64_t aboveZ = low7 + kOnes * (0x80 - 'z' - 1);
    const std::uint64_t lower = atLeastA & ~aboveZ & ~w & kHigh;
    return w ^ (lower >> 2);  // 0x80 >> 2 is the bit that tells a from A
}

}  // namespace

int compareNames(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    // Names of a board share long beginnings ("NET0001..."): bytes that are
    // equal as they stand are equal after folding too, eight at a time.
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y)
            break;
    }
    for (; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return int(x) - int(y);
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int compareEntries(const Entry& a, const Entry& b, int key) {
    int r = (key == 1 || key == -1) ? compareNames(a.newName, b.newName)
                                    : compareNames(a.oldName, b.oldName);
    return key < 0 ? -r : r;
}

std::uint64_t prefixKey(std::string_view name) {
    return foldWord(bigEndianWord(name.data(), std::min<std::size_t>(8, name.size())));
}

std::span<PrefixItem> sortByPrefix(std::span<PrefixItem> items, std::span<PrefixItem> scratch) {
    const std::size_t n = items.size();
    // A short list costs less to sort by comparisons than to count out
    // over the buckets of each digit; the index keeps equal prefixes in order.
    constexpr std::size_t kFewItems = 256;
    if (n < kFewItems) {
        std::sort(items.begin(), items.end(), [](const PrefixItem& a, const PrefixItem& b) {
            return a.prefix != b.prefix ? a.prefix < b.prefix : a.index < b.index;
        });
        return items;
    }
    // A radix sort, stable, eleven bits at a time from the lowest: its steps
    // depend on no comparison, where a comparison sort of keys this alike
    // mispredicts about every other branch. Six digits of eleven bits took
    // less time than eight of a byte, and than four of sixteen, whose
    // buckets outnumber the names of a part.
    constexpr std::size_t kBits = 11;
    constexpr std::size_t kDigits = (64 + kBits - 1) / kBits;
    constexpr std::uint64_t kMask = (1u << kBits) - 1;
    std::array<std::array<std::uint32_t, kMask + 1>, kDigits> counts{};
    for (const PrefixItem& item : items) {
        for (std::size_t d = 0; d < kDigits; ++d)
            ++counts[d][(item.prefix >> (kBits * d)) & kMask];
    }
    for (std::size_t d = 0; d < kDigits; ++d) {
        auto& c = counts[d];
        // A digit that all keys share leaves the order as it is.
        if (c[(items[0].prefix >> (kBits * d)) & kMask] == n)
            continue;
        std::uint32_t sum = 0;
        for (auto& v : c)
            sum += std::exchange(v, sum);
        for (const PrefixItem& item : items)
            scratch[c[(item.prefix >> (kBits * d)) & kMask]++] = item;
        std::swap(items, scratch);
    }
    return items;
}

void sortList(NameList& list, std::size_t* follow) {
    int key = list.tag;
    if (key == 0 || list.size() < 2)
        return;
    bool byNew = key == 1 || key == -1;
    bool descending = key < 0;
    auto& entries = list.entries();
    std::size_t n = entries.size();
    std::vector<PrefixItem, BigAllocator<PrefixItem>> items(n), scratch(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t p = prefixKey(byNew ? entries[i].newName : entries[i].oldName);
        items[i] = {descending ? ~p : p, static_cast<std::uint32_t>(i)};
    }
    // Names that share their first eight bytes are put in order by the whole name.
    auto fullLess = [&](const PrefixItem& a, const PrefixItem& b) {
        const Entry& x = entries[a.index];
        const Entry& y = entries[b.index];
        int r = byNew ? compareNames(x.newName, y.newName) : compareNames(x.oldName, y.oldName);
        return descending ? r > 0 : r < 0;
    };
    if (sortByPrefix(items, scratch, fullLess).data() == scratch.data())
        items.swap(scratch);
    std::vector<PrefixItem, BigAllocator<PrefixItem>>().swap(scratch);
    // Gather the entries in their new order. The reads go all over the list;
    // fetching a few rows ahead keeps several of them in flight at once.
    const std::size_t followed = follow ? *follow : n;
    Entries sorted;
    sorted.reserve(n);
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < n; ++i) {
#if defined(__GNUC__)
        if (i + kAhead < n)
            __builtin_prefetch(&entries[items[i + kAhead].index]);
#endif
        if (items[i].index == followed)
            *follow = i;
        sorted.push_back(std::move(entries[items[i].index]));
    }
    entries = std::move(sorted);
}

void sortAll(NameLists& lists) {
    // The lists are independent: the large ones are sorted side by side.
    forEachInParallel(kListCount, workerThreads(),
                      [&](std::size_t k) { sortList(lists[kAllLists[k]]); });
}

void columnClick(NameList& list, int column, std::size_t* follow) {
    if (list.tag != 0) {
        std::string& marked = list.captions[static_cast<std::size_t>(std::abs(list.tag) - 1)];
        marked.resize(marked.size() >= 4 ? marked.size() - 4 : 0);
    }
    if (column + 1 == std::abs(list.tag)) {
        list.tag = -list.tag;
    } else {
        list.tag = column + 1;
    }
    sortList(list, follow);
    list.captions[static_cast<std::size_t>(column)] += list.tag > 0 ? " [+]" : " [-]";
}

}  // namespace lorvane
