#pragma once
// The save: the checks on the lists, the rewrite of every line with the new
// names, and the safe replace of the loaded file.

#include <cstddef>
#include <optional>
#include <string>

#include "core/ContentStamp.h"
#include "core/Message.h"
#include "namelists/NameList.h"

namespace lorvane {

// The first entry with an empty new name, lists in tab order.
struct EmptyName {
    ListKind list;
    std::size_t row;  // 0-based
};
std::optional<EmptyName> findEmptyName(const NameLists& lists);
// "Error in line N\rEmpty names are not allowed"
std::string emptyNameMessage(std::size_t row);
// Removes every entry whose new name equals its old name (byte for byte).
void reduceToRenamings(NameLists& lists);

// The output of a save: the loaded file's path followed by ".pcb".
std::string rewrittenPath(const std::string& path);

enum class SaveMode {
    Replace,  // "&Save": the rewritten file takes the loaded file's place
    Copy      // "Save a copy": the rewritten file stays beside it
};

struct SaveOutcome {
    // Set when a name check refused the save (an empty name, or one holding
    // a byte no name may hold); nothing was written.
    std::optional<EmptyName> emptyName;
    // The box to show: the refusal, or the report of the completed save.
    Message message;
    bool saved() const { return !emptyName; }
};

// Every step of a save of `path` with the names in `lists`: the CompDef and
// PatternDef lists are emptied, an empty new name refuses the save, the lists
// are reduced to their renamings, and the rewritten text goes through the
// safe replace (core/SafeReplace.h): for Replace into the place of `path`
// (of the file a link given as `path` leads to), for Copy into the place of
// `path` + ".pcb", which must be a regular file if it is there. When `loaded`
// is given, a file whose content is no longer the loaded one (or that
// vanished) is refused, as is a read-only file for Replace. Throws IoError
// with the user's text when anything fails; `path` is then unchanged. The
// lists keep the state the steps left them in; clearing them after a save is
// the caller's.
SaveOutcome save(NameLists& lists, const std::string& path, SaveMode mode,
                 const std::optional<ContentStamp>& loaded = std::nullopt);

}  // namespace lorvane
