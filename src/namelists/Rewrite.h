#pragma once
// The save: the checks on the lists, the rewrite of every line with the new
// names, and the safe replace of the loaded file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ContentStamp.h"
#include "core/LineReader.h"
#include "core/Message.h"
#include "namelists/NameList.h"

namespace lorvane {

// The five kinds of name the rewrite changes, each with its own keywords.
constexpr int kRewriteGroups = 5;
constexpr std::array<ListKind, kRewriteGroups> kRewriteLists = {
    ListKind::Nets, ListKind::Comps, ListKind::Pads, ListKind::Vias, ListKind::Text};

// Old name to new name, per kind, for the entries whose new name differs
// from the old. Old names are looked up as whole texts without regard to
// letter case (the code page's capitals). Where a list holds several old names equal but for letter
// case (say nets "gnd" and "GND"), one renaming stands for all of them: that of the first such
// entry, in the list's order, whose name changed; every spelling of either name then gets that
// entry's new name.
class Renamings {
  public:
    Renamings() = default;
    explicit Renamings(const NameLists& lists);

    // Adds a renaming unless the kind already has one for the old name.
    void add(int group, std::string_view oldName, std::string_view newName);
    // The new name for an old name, or nullptr.
    const std::string* find(int group, std::string_view oldName) const;
    bool empty(int group) const { return m_maps[group].items.empty(); }
    std::size_t size() const;

  private:
    // Open addressing over a flat array of hashes: a lookup that misses
    // touches one slot, and no node chains are walked, so many renamings
    // cost little more per line than a few.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t item = 0;  // index into items + 1; 0 is a free slot
    };
    struct Map {
        std::vector<Slot> cells;  // a power of two, at most half full
        std::vector<std::pair<std::string, std::string>> items;
    };
    static std::uint64_t hash(std::string_view name);
    static void place(Map& map, std::uint64_t h, std::uint32_t item);
    std::array<Map, kRewriteGroups> m_maps;
};

// Replaces, on one line, the name after the first keyword of each group that
// occurs in it (groups in order, each on the line as the earlier ones left
// it). A keyword whose name has no closing quote changes nothing. Returns
// the line itself when nothing changed, else `scratch` holding the new line.
// A line that is the text of `scratch` itself is changed in place.
std::string_view rewriteLine(std::string_view line, const QuoteCursor& quotes,
                             const Renamings& renamings, LongText& scratch);
// Every line of the input, rewritten, each followed by LF where the input's
// first line end is a lone LF and by CR LF otherwise.
void rewrite(LineReader& in, LineWriter& out, const Renamings& renamings);
// The same for the file at `path`. A large file is rewritten in byte ranges
// side by side and written in order; `parts` (0: chosen by the file's size)
// changes nothing in the output. Throws IoError, and FormatError for a file
// with text after a Ctrl+Z, which the rewrite would drop.
void rewriteFile(const std::string& path, LineWriter& out, const Renamings& renamings,
                 std::size_t parts = 0);
// The same in memory, for tests and fuzzing; text after a Ctrl+Z is left
// out here, not refused.
std::string rewriteText(std::string_view input, const Renamings& renamings);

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
