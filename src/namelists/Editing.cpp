/*
 * Settles which new name an entry gets, by two separate routes. A typed text goes through
 * acceptEdit(), which applies the list's policy and uses ask() both to show errors and to get
 * answers; commitEdit() turns its refusal into the old value. renameByOldNames() asks nothing and
 * writes the given names as they stand, once all of them have found their entries.
 */
#include "namelists/Editing.h"

#include <array>
#include <string_view>
#include <unordered_map>

#include "core/Text.h"
#include "namelists/NameRules.h"

namespace lorvane {

const char* const kNamePresentYet = "This name present yet at line ";
const char* const kInsertItAnyway = "\rDo you want to insert it anyway?";

bool refusesEveryEdit(ListKind kind) {
    return !isRewritten(kind);
}

std::string listedOnlyText(ListKind kind) {
    const std::string_view list = tabCaption(kind);
    return std::string(list) + " names are listed only; Save does not rewrite them";
}

namespace {

// Nets and components must stay unique; styles may share a name on purpose.
bool duplicatesAreErrors(ListKind kind) {
    return kind == ListKind::Nets || kind == ListKind::Comps;
}

}  // namespace

std::string commitEdit(const NameList& list, std::size_t row, std::string_view text,
                       const Ask& ask) {
    // Neither function writes to the list; storing the result is up to the caller. The fallback is
    // evaluated even when the edit is accepted, so row must be valid in every case.
    return acceptEdit(list, row, text, ask).value_or(list[row].newName);
}

std::optional<std::string> acceptEdit(const NameList& list, std::size_t row, std::string_view text,
                                      const Ask& ask) {
    if (refusesEveryEdit(list.kind()))
        return std::nullopt;
    if (std::size_t at = findForbiddenByte(text); at != std::string_view::npos) {
        ask(Message::error(forbiddenNameMessage(row, text[at])));
        return std::nullopt;
    }
    std::string name = asciiUpper(text);
    const auto& entries = list.entries();
    for (std::size_t r = 0; r < entries.size(); ++r) {
        // The edited row is skipped, so confirming its own name is no duplicate. The upper-cased
        // text is compared: typing "abc" meets a row "ABC" but not a row "abc".
        if (r == row || entries[r].newName != name)
            continue;
        std::string where = kNamePresentYet + std::to_string(r + 1);
        if (duplicatesAreErrors(list.kind())) {
            ask(Message::error(where));
            return std::nullopt;
        }
        Answer a =
            ask(Message{"Error", where + kInsertItAnyway, Icon::Warning, Buttons::YesNoCancel});
        // A Yes covers one row only: the loop goes on and asks again at the next row with that
        // name.
        if (a != Answer::Yes)
            return std::nullopt;
    }
    return name;
}

std::size_t renameByOldNames(NameLists& lists, std::span<const RenameByOldName> items) {
    // Rows by old name, per list, built only for the lists the items name.
    std::array<std::unordered_multimap<std::string_view, std::size_t>, kListCount> rows;
    std::array<bool, kListCount> indexed{};
    for (const RenameByOldName& item : items) {
        std::size_t k = listIndex(item.list);
        if (indexed[k])
            continue;
        // Several items may name the same list; indexing it twice would double its rows. The keys
        // are views of the old names, which stay valid because only new names are written below.
        indexed[k] = true;
        const auto& entries = lists[item.list].entries();
        rows[k].reserve(entries.size());
        for (std::size_t r = 0; r < entries.size(); ++r)
            rows[k].emplace(entries[r].oldName, r);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (rows[listIndex(items[i].list)].count(items[i].oldName) == 0)
            return i;
    }
    // Rows are looked up by old name only, so renamings do not chain: with A to B and B to C, the
    // entry whose old name is A ends as B.
    for (const RenameByOldName& item : items) {
        auto& entries = lists[item.list].entries();
        auto [first, last] = rows[listIndex(item.list)].equal_range(item.oldName);
        for (auto it = first; it != last; ++it)
            entries[it->second].newName = item.newName;
    }
    return std::string_view::npos;
}

}  // namespace lorvane
