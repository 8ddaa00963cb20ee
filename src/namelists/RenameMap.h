#pragma once
// A map of renamings by old name (lines LIST<TAB>OLD<TAB>NEW), and the save
// of a file with it: what loading the file, giving every entry of LIST whose
// old name is OLD the name NEW, and "&Save" or "Save a copy" do in turn,
// with the same refusals in the same order, but without making the lists.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/BigAlloc.h"
#include "core/LineReader.h"
#include "core/NameIndex.h"
#include "namelists/NameList.h"
#include "namelists/Save.h"

namespace lorvane {

struct RenameMap {
    struct Item {
        ListKind list;
        std::string_view oldName, newName;
        std::size_t line;         // 1-based line of the map text
        std::string_view text;    // the line as written, without its line end
        std::uint32_t first = 0;  // the first item of the list with this old name
    };
    LongText text;  // the items' views point into it
    std::vector<Item, BigAllocator<Item>> items;
    // Per list, each old name's first item: the save looks up every name the
    // file declares here.
    std::array<NameIndex, kListCount> firstItems;
};

// The whole text of the map file at `path`, in memory that a big map
// fills in a few large pages rather than a thousand small ones. Throws
// NotAFileError, or IoError "Cannot read map file <shownName>: <why>".
LongText readRenameMapFile(const std::string& path, std::string_view shownName);

// The items of a map text (LF or CR LF line ends; blank lines say nothing),
// or the refusal of the first line that is not a renaming the lists can
// take: "map line N is not LIST<TAB>OLD<TAB>NEW: <line>", "... names no list
// (nets comps pads vias text): ...", "... names a list whose names are not
// rewritten: ...", "... gives an old name a second new name: ...", or
// "map line N gives a new name holding <byte>, which is not allowed".
// A large map is parsed in `pieces` byte ranges side by side (0: chosen by
// its size), which changes nothing in the outcome.
std::optional<std::string> parseRenameMap(LongText text, RenameMap& map, std::size_t pieces = 0);
// The same for a copy of `text`.
std::optional<std::string> parseRenameMap(std::string_view text, RenameMap& map,
                                          std::size_t pieces = 0);

struct MapSaveOutcome {
    bool markerFound = true;  // false: refused as not a P-CAD ASCII file
    // The first item whose old name its list does not hold; nothing was
    // written.
    std::optional<std::size_t> missing;
    SaveOutcome save;  // when both of the above let the save go on
};

// The save of `path` with the map's renamings up to its staged text (see
// StagedSave). The file is read for its declarations while its new text is
// already being written (for a copy, mostly by the rewrite itself); the
// text is synced only once they are known to allow it. When nothing
// refused the save, `staged` holds the text, to be put in place by its
// commit(). Throws as StagedSave does, an error reading the file first.
MapSaveOutcome stageWithMap(const std::string& path, const RenameMap& map, SaveMode mode,
                            std::optional<StagedSave>& staged);
// stageWithMap(), then the commit at once.
MapSaveOutcome saveWithMap(const std::string& path, const RenameMap& map, SaveMode mode);

}  // namespace lorvane
