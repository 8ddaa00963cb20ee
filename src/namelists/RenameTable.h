#pragma once
// The renaming table: old name to new name for each kind of name the
// rewrite changes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BigAlloc.h"
#include "core/Codepage.h"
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
    Renamings();
    explicit Renamings(const NameLists& lists);

    // Room for `count` renamings of the group without growing.
    void reserve(int group, std::size_t count);
    // Adds a renaming unless the kind already has one for the old name;
    // false when it had.
    bool add(int group, std::string_view oldName, std::string_view newName);
    // The renaming (old name, new name) numbered i.
    using RenamingAt = std::function<std::pair<std::string_view, std::string_view>(std::size_t i)>;
    // The same for renaming(0) to renaming(count - 1) in turn; false when
    // any was not added. Faster for many: the names are hashed and copied
    // on several threads, and the table's slots are fetched some renamings
    // ahead, so that the lookups do not wait on memory one after another.
    // `renaming` is called from those threads.
    bool add(int group, std::size_t count, const RenamingAt& renaming);
    // The new name for an old name, or nothing.
    std::optional<std::string_view> find(int group, std::string_view oldName) const;
    bool empty(int group) const { return groupMap(group).count == 0; }
    std::size_t size() const;

  private:
    // Open addressing over a flat array of eight-byte slots (half the hash
    // and where the renaming's record starts), so that a lookup that misses
    // touches one slot and many renamings cost little more per line than a
    // few. Each record is the two lengths followed by the old and the new
    // name, all in one block: a lookup that hits reads one place more, and
    // the table is built without an allocation per name.
    struct Slot {
        std::uint32_t tag = 0;  // the hash's upper half
        std::uint32_t at = 0;   // offset of the record in names + 1; 0 is a free slot
    };
    struct Map {
        std::vector<Slot, BigAllocator<Slot>> cells;  // a power of two, at most half full
        std::vector<char, BigAllocator<char>> names;  // the records
        std::size_t count = 0;
    };
    struct Record {
        std::string_view oldName, newName;
    };
    static Record record(const Map& map, std::uint32_t at);
    Map& groupMap(int group) { return m_maps[static_cast<std::size_t>(group)]; }
    const Map& groupMap(int group) const { return m_maps[static_cast<std::size_t>(group)]; }
    std::uint64_t hash(std::string_view name) const;
    bool sameName(std::string_view a, std::string_view b) const;
    // Below this many renamings a batch is not worth a thread.
    static constexpr std::size_t kRenamingsPerPiece = 8192;
    static void place(Map& map, std::uint64_t h, std::uint32_t at);
    // Writes the record of a renaming at `at` of the names, which has room
    // for it; returns where the next one goes.
    static std::size_t writeRecord(Map& map, std::size_t at, std::string_view oldName,
                                   std::string_view newName);
    // Gives the record at `at` (+ 1) of hash `h` a slot, in a map with room
    // for one more, unless a renaming of its old name is there: false then.
    bool placeNew(Map& map, std::uint64_t h, std::uint32_t at);
    // find() for a name of hash `h`, in a map with renamings.
    std::optional<std::string_view> findHashed(const Map& map, std::uint64_t h,
                                               std::string_view oldName) const;
    // The capitals of the code page in force when the renamings were made.
    const Codepage* m_codepage;
    std::array<Map, kRewriteGroups> m_maps;
};

}  // namespace lorvane
