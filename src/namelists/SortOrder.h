#pragma once
// The order of a name list: comparison, sorting by the list's key, and the
// column-click rule that moves the key and its caption mark.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "namelists/NameList.h"

namespace lorvane {

// Byte order with a to z folded to upper case; a prefix sorts first.
int compareNames(std::string_view a, std::string_view b);
// The first eight folded bytes as one number, zero padded: ordering by it
// agrees with compareNames wherever it differs, so the full comparison runs
// only on ties.
std::uint64_t prefixKey(std::string_view name);
// A name's place in a sort by prefix keys: its key (reversed for a
// descending order) and where the name stood.
struct PrefixItem {
    std::uint64_t prefix;
    std::uint32_t index;
};
// Sorts `items` by prefix, stably, with `scratch` (as large) as room;
// returns whichever of the two holds the result.
std::span<PrefixItem> sortByPrefix(std::span<PrefixItem> items, std::span<PrefixItem> scratch);
// The same, the items that share a prefix then put in order by `less`
// (stable: equal names keep their order).
template <typename Less>
std::span<PrefixItem> sortByPrefix(std::span<PrefixItem> items, std::span<PrefixItem> scratch,
                                   Less less) {
    const std::span<PrefixItem> sorted = sortByPrefix(items, scratch);
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i + 1;
        while (j < sorted.size() && sorted[j].prefix == sorted[i].prefix)
            ++j;
        if (j - i > 1)
            std::stable_sort(sorted.begin() + static_cast<std::ptrdiff_t>(i),
                             sorted.begin() + static_cast<std::ptrdiff_t>(j), less);
        i = j;
    }
    return sorted;
}
// Negative when a comes first; key is 1, -1, 2 or -2.
int compareEntries(const Entry& a, const Entry& b, int key);
// Sorts by the list's tag (stable: equal names keep their order). When
// `follow` is given, the row it holds becomes the row its entry moved to, so
// that a view keeps the user's place.
void sortList(NameList& list, std::size_t* follow = nullptr);
void sortAll(NameLists& lists);
// A click on column 0 ("New Name") or 1 ("Old Name"); `follow` as for sortList.
void columnClick(NameList& list, int column, std::size_t* follow = nullptr);

}  // namespace lorvane
