#pragma once
// The seven name lists of a loaded file and their entries.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/BigAlloc.h"

namespace lorvane {

// In tab order; every operation over all lists visits them in this order.
enum class ListKind : int { Nets = 0, Comps, CompDef, PatternDef, Pads, Vias, Text };
constexpr int kListCount = 7;
constexpr std::array<ListKind, kListCount> kAllLists = {
    ListKind::Nets, ListKind::Comps, ListKind::CompDef, ListKind::PatternDef,
    ListKind::Pads, ListKind::Vias,  ListKind::Text};
// The list's place in tab order, for arrays with one element per list.
constexpr std::size_t listIndex(ListKind kind) {
    return static_cast<std::size_t>(kind);
}

// "nets", "comps", "compdefs", "patterndefs", "pads", "vias", "text".
std::string_view listId(ListKind kind);
// The tab caption: "&Nets", "&Comps", "CompDef", "PatternDef", "&Pads", "&Vias", "Te&xt"
// (Alt+T is the Tools menu).
std::string_view tabCaption(ListKind kind);
bool listKindFromId(std::string_view id, ListKind& kind);
// Whether Save writes the list's new names: the definitions are listed for
// reference only.
constexpr bool isRewritten(ListKind kind) {
    return kind != ListKind::CompDef && kind != ListKind::PatternDef;
}

struct Entry {
    std::string newName;  // what the entry is to carry after Save
    std::string oldName;  // as the file declares it; never changed
    int line = 0;         // 1-based file line of the declaration
    bool selected = false;
};

// A big board's lists hold hundreds of thousands of entries.
using Entries = std::vector<Entry, BigAllocator<Entry>>;

class NameList {
  public:
    explicit NameList(ListKind kind) : m_kind(kind) {}

    ListKind kind() const { return m_kind; }
    Entries& entries() { return m_entries; }
    const Entries& entries() const { return m_entries; }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    Entry& operator[](std::size_t row) { return m_entries[row]; }
    const Entry& operator[](std::size_t row) const { return m_entries[row]; }

    void clear() { m_entries.clear(); }
    void append(std::string_view name, int line) {
        Entry& e = m_entries.emplace_back();
        e.newName.assign(name.data(), name.size());
        e.oldName = e.newName;
        e.line = line;
    }

    // Sort key: 0 none, +-1 by new name, +-2 by old name; the sign is the direction.
    int tag = 0;
    // Column captions; the sorted column carries a four-character mark.
    std::array<std::string, 2> captions = {"New Name", "Old Name"};

  private:
    ListKind m_kind;
    Entries m_entries;
};

class NameLists {
  public:
    NameLists();
    NameList& operator[](ListKind kind) { return m_lists[listIndex(kind)]; }
    const NameList& operator[](ListKind kind) const { return m_lists[listIndex(kind)]; }
    // Removes every entry of all seven lists; keys and captions stay.
    void clearAll();
    std::size_t totalEntries() const;
    // True while some entry's new name differs from its old one: work that a
    // new load or the end of the program would lose.
    bool hasRenames() const;

  private:
    std::array<NameList, kListCount> m_lists;
};

}  // namespace lorvane
