/*
 * Holds the fixed ids and captions of the lists and the operations that run over all of them.
 * Look-ups go by a list's place in tab order, so the tables and the constructor must keep that
 * order.
 */
#include "namelists/NameList.h"

namespace lorvane {

namespace {
constexpr std::array<std::string_view, kListCount> kIds = {
    "nets", "comps", "compdefs", "patterndefs", "pads", "vias", "text"};
constexpr std::array<std::string_view, kListCount> kTabs = {
    "&Nets", "&Comps", "CompDef", "PatternDef", "&Pads", "&Vias", "Te&xt"};
}  // namespace

std::string_view listId(ListKind kind) {
    return kIds[listIndex(kind)];
}
std::string_view tabCaption(ListKind kind) {
    return kTabs[listIndex(kind)];
}

// The id must match exactly, letter case included; on false, kind is left as it was.
bool listKindFromId(std::string_view id, ListKind& kind) {
    for (ListKind k : kAllLists) {
        if (listId(k) == id) {
            kind = k;
            return true;
        }
    }
    return false;
}

NameLists::NameLists()
    : m_lists{NameList(ListKind::Nets),    NameList(ListKind::Comps),
              NameList(ListKind::CompDef), NameList(ListKind::PatternDef),
              NameList(ListKind::Pads),    NameList(ListKind::Vias),
              NameList(ListKind::Text)} {}

void NameLists::clearAll() {
    for (auto& list : m_lists)
        list.clear();
}

std::size_t NameLists::totalEntries() const {
    std::size_t n = 0;
    for (const auto& list : m_lists)
        n += list.size();
    return n;
}

bool NameLists::hasRenames() const {
    for (const NameList& list : m_lists) {
        for (const Entry& e : list.entries()) {
            // Compared byte by byte, so a change of letter case alone counts, as does one in a
            // definition list that Save does not write.
            if (e.newName != e.oldName)
                return true;
        }
    }
    return false;
}

}  // namespace lorvane
