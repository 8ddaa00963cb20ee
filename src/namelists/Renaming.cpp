#include "namelists/Renaming.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "core/Codepage.h"
#include "core/Text.h"
#include "namelists/NameRules.h"

namespace lorvane {

RenameRun::RenameRun(std::string mask) : m_mask(std::move(mask)) {
    m_candidate = formatMask(m_mask, m_prefix, m_counter);
    m_first = m_candidate;
}

void RenameRun::NextName() {
    ++m_counter;
    if (m_counter > 99) {
        m_counter = 0;
        char& last = m_prefix.back();
        last = static_cast<unsigned char>(last) == 255
                   ? kPrefixWrap
                   : static_cast<char>(static_cast<unsigned char>(last) + 1);
    }
    m_candidate = formatMask(m_mask, m_prefix, m_counter);
    if (m_candidate == m_first)
        throw RenamingError("The mask has given every name it can give: the next would be \"" +
                            m_first + "\" again");
}

std::vector<Renamed> renameSelected(NameList& list, std::string_view mask) {
    auto& entries = list.entries();
    // Formatting copies every byte of the mask outside its directives, and a
    // directive holding any other byte than its own is invalid; the prefix
    // and the counter never add such a byte (kPrefixWrap). So a mask holding
    // a byte no name may hold gives it to every name, or fails: either way
    // it is refused before any name is emptied, like an invalid mask even
    // when nothing is selected.
    if (std::size_t at = findForbiddenByte(mask); at != std::string_view::npos) {
        auto first =
            std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.selected; });
        std::optional<std::size_t> row;
        if (first != entries.end())
            row = static_cast<std::size_t>(first - entries.begin());
        throw ForbiddenNameError(row, mask[at]);
    }
    for (Entry& e : entries) {
        if (e.selected)
            e.newName.clear();
    }
    RenameRun run{std::string(mask)};

    // Names are only ever added during the run (an entry goes from empty to
    // its new name, and an empty name stays taken while any selected entry
    // waits), so a set of the upper-cased names is all the lookup needs.
    std::unordered_set<std::string> taken;
    taken.reserve(entries.size() * 2);
    for (const Entry& e : entries)
        taken.insert(caseKey(e.newName));

    std::vector<Renamed> renamed;
    for (Entry& e : entries) {
        if (!e.selected)
            continue;
        std::string key = caseKey(run.candidate());
        while (taken.count(key) != 0) {
            run.NextName();
            key = caseKey(run.candidate());
        }
        e.newName = run.candidate();
        taken.insert(std::move(key));
        renamed.emplace_back(e.oldName, e.newName);
        run.NextName();
    }
    return renamed;
}

void restoreNativeNames(NameList& list) {
    for (Entry& e : list.entries()) {
        if (e.selected)
            e.newName = e.oldName;
    }
}

}  // namespace lorvane
