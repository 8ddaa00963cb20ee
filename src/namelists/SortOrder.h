#pragma once
// The order of a name list: comparison, sorting by the list's key, and the
// column-click rule that moves the key and its caption mark.

#include <cstdint>
#include <string_view>

#include "namelists/NameList.h"

namespace lorvane {

// Byte order with a to z folded to upper case; a prefix sorts first.
int compareNames(std::string_view a, std::string_view b);
// The first eight folded bytes as one number, zero padded: ordering by it
// agrees with compareNames wherever it differs, so the full comparison runs
// only on ties.
std::uint64_t prefixKey(std::string_view name);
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
