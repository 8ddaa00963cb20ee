#pragma once
// What an in-place edit of a new name leaves in the entry, by the duplicate
// policy of its list, and the renaming of entries by their old names.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Message.h"
#include "namelists/NameList.h"

namespace lorvane {

extern const char* const kNamePresentYet;  // "This name present yet at line "
extern const char* const kInsertItAnyway;  // "\rDo you want to insert it anyway?"

// The definitions are listed for reference only: their names never change.
bool refusesEveryEdit(ListKind kind);
// Why such a list takes no new name: "CompDef names are listed only; Save
// does not rewrite them".
std::string listedOnlyText(ListKind kind);

// The name entry `row` of `list` keeps when an edit ends with `text`: the
// text with a to z upper-cased (every other byte as it is), unless the list
// refuses it. CompDef and PatternDef refuse every edit without a word. A
// text holding a byte no name may hold is refused after an error box. Nets
// and Comps refuse a name another row already has (byte for byte) after an
// error box; Pads, Vias and Text ask about every such row and refuse on No or
// Cancel. Row numbers in the messages count from 1 in the list's order.
std::string commitEdit(const NameList& list, std::size_t row, std::string_view text,
                       const Ask& ask);
// The same, with nothing when the list refuses the text, so that a caller
// can tell a refusal from a name that happens to stay as it was.
std::optional<std::string> acceptEdit(const NameList& list, std::size_t row, std::string_view text,
                                      const Ask& ask);

struct RenameByOldName {
    ListKind list;
    std::string oldName;
    std::string newName;
};

// Gives every entry of each item's list whose old name is the item's old
// name (byte for byte) the item's new name; a later item for the same entry
// wins. When some item names an old name its list does not hold, nothing is
// changed and the index of the first such item is returned; otherwise npos.
std::size_t renameByOldNames(NameLists& lists, std::span<const RenameByOldName> items);
// The same for items that are written out in place as a braced list.
inline std::size_t renameByOldNames(NameLists& lists, const std::vector<RenameByOldName>& items) {
    return renameByOldNames(lists, std::span<const RenameByOldName>(items));
}

}  // namespace lorvane
