#pragma once
// The renumbering and the map file as both front ends use them: the new
// names put into the lists, the lists' renamings as a map text and back,
// and the report of what the renumbering did.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "namelists/Editing.h"
#include "namelists/NameList.h"
#include "namelists/RenameMap.h"
#include "tools/PlacedParts.h"
#include "tools/Renumber.h"

namespace lorvane {

// A map text (LIST<TAB>OLD<TAB>NEW, LF line ends) that parseRenameMap()
// reads back as these items.
std::string renameMapText(std::span<const RenameByOldName> items);

// Writes a map text to `path` by the safe replace. Throws IoError naming
// the file.
void writeRenameMapFile(const std::string& path, const std::string& text);

// Every renaming the rewritten lists hold (nets, comps, pads, vias, text):
// an entry whose new name differs from its old one, once per old name, in
// tab order and list order. Throws Error when two entries of one list share
// an old name but not a new one, which no map can say.
std::vector<RenameByOldName> renamesOfLists(const NameLists& lists);

// Gives the Comps entries of the renumbered parts their new names: each
// placed part not left alone gets the name the renumbering gives it, or its
// own when that stays, so a renumbering replaces any earlier one. Other
// entries keep what they have. When a renamed part has no entry (no
// compInst declares it), nothing changes and its designator is returned.
std::optional<std::string> fillNewNames(NameList& comps, const PlacedParts& parts,
                                        const Renumbering& r);

// The refusal of a renumbering whose part `designator` no compInst of the
// board declares, so that it cannot be renamed: by its first pattern line.
std::string undeclaredPartText(std::string_view fileName, const PlacedParts& parts,
                               std::string_view designator);

struct MapApplied {
    std::size_t renamed = 0;  // items whose old name the list holds
    // Items whose old name their list does not hold (a part on the board
    // only, say), by their map line; they change nothing.
    std::vector<std::size_t> notHeld;
};
// Gives the entries of the lists the map's new names, by old name.
MapApplied applyRenameMap(NameLists& lists, const RenameMap& map);

// renumber(parts, designComps, options), the same result, computed on
// several threads: the parts fall into `groups` by the code page capitals of
// their prefix (0: chosen by their count), and as no name of one group can
// equal a name of another, each group is renumbered on its own, with the
// design's names of its prefixes, on up to `threads` threads (0: as many as
// the machine offers; 1: the calling one alone, which checks the grouping
// without the cost of starting threads). Throws as renumber() does.
Renumbering renumberSideBySide(const PlacedParts& parts,
                               const std::vector<const NameList*>& designComps,
                               const RenumberOptions& options, std::size_t groups = 0,
                               unsigned threads = 0);

// The report of a renumbering, one line each: a line per prefix with its
// count of parts and the numbers it skipped, then every part left alone
// with its lines and why. Past `maxLeftAlone` such parts a last line says
// how many more there are.
std::string renumberReport(const Renumbering& r, std::size_t maxLeftAlone = SIZE_MAX);

}  // namespace lorvane
