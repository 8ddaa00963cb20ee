#include "tools/RenumberNames.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/Codepage.h"
#include "core/Error.h"
#include "core/Parallel.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace lorvane {

std::string renameMapText(std::span<const RenameByOldName> items) {
    std::string text;
    for (const RenameByOldName& item : items) {
        text += listId(item.list);
        text += '\t';
        text += item.oldName;
        text += '\t';
        text += item.newName;
        text += '\n';
    }
    return text;
}

void writeRenameMapFile(const std::string& path, const std::string& text) {
    const std::string name = fileNamePart(path);
    try {
        writeTextFile(path, text, name);
    } catch (const IoError& e) {
        const std::string why = e.what();
        // Some failures name the file already ("Cannot create file ...").
        if (why.find(name) != std::string::npos)
            throw;
        throw IoError("The rename map \"" + name + "\" could not be written: " + why);
    }
}

std::vector<RenameByOldName> renamesOfLists(const NameLists& lists) {
    std::vector<RenameByOldName> items;
    for (ListKind kind : kAllLists) {
        if (kind == ListKind::CompDef || kind == ListKind::PatternDef)
            continue;  // their names are never rewritten
        std::unordered_map<std::string_view, std::string_view> given;
        for (const Entry& e : lists[kind].entries()) {
            auto [at, added] = given.emplace(e.oldName, e.newName);
            if (!added && at->second != e.newName) {
                throw Error("The entries named \"" + e.oldName + "\" in the " +
                            std::string(listId(kind)) +
                            " list have different new names; a rename map gives each old name "
                            "one new name");
            }
            if (added && e.newName != e.oldName)
                items.push_back({kind, e.oldName, e.newName});
        }
    }
    return items;
}

std::optional<std::string> fillNewNames(NameList& comps, const PlacedParts& parts,
                                        const Renumbering& r) {
    std::unordered_map<std::string_view, std::string_view> newNames;
    for (const Entry& e : comps.entries())
        newNames.emplace(e.oldName, std::string_view());
    for (const RenameByOldName& rename : r.renames) {
        auto at = newNames.find(rename.oldName);
        if (at == newNames.end())
            return rename.oldName;
        at->second = rename.newName;
    }
    std::unordered_set<int> leftAloneLines;
    for (const LeftAlone& part : r.leftAlone)
        leftAloneLines.insert(part.lines.begin(), part.lines.end());
    for (const PlacedPart& part : parts) {
        auto at = newNames.find(part.designator);
        if (at != newNames.end() && at->second.empty() && !leftAloneLines.contains(part.line))
            at->second = at->first;  // renumbered to its own name
    }
    for (Entry& e : comps.entries()) {
        if (std::string_view name = newNames.at(e.oldName); !name.empty())
            e.newName = name;
    }
    return std::nullopt;
}

std::string undeclaredPartText(std::string_view fileName, const PlacedParts& parts,
                               std::string_view designator) {
    int line = 0;
    for (const PlacedPart& part : parts) {
        if (part.designator == designator) {
            line = part.line;
            break;
        }
    }
    return "File \"" + std::string(fileName) + "\", line " + std::to_string(line) + ": \"" +
           std::string(designator) +
           "\" is placed but declared by no compInst, so it cannot be renamed";
}

MapApplied applyRenameMap(NameLists& lists, const RenameMap& map) {
    std::array<std::unordered_set<std::string_view>, kListCount> held;
    for (ListKind kind : kAllLists) {
        for (const Entry& e : lists[kind].entries())
            held[listIndex(kind)].insert(e.oldName);
    }
    MapApplied applied;
    std::vector<RenameByOldName> items;
    for (const RenameMap::Item& item : map.items) {
        if (!held[listIndex(item.list)].contains(item.oldName)) {
            applied.notHeld.push_back(item.line);
            continue;
        }
        items.push_back({item.list, std::string(item.oldName), std::string(item.newName)});
    }
    applied.renamed = items.size();
    renameByOldNames(lists, items);
    return applied;
}

namespace {

// A designator without the digits at its end.
std::string_view prefixOf(std::string_view name) {
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    return name.substr(0, end);
}

}  // namespace

Renumbering renumberSideBySide(const PlacedParts& parts,
                               const std::vector<const NameList*>& designComps,
                               const RenumberOptions& options, std::size_t groups,
                               unsigned threads) {
    // Below this many parts the threads would cost more than they save.
    constexpr std::size_t kPartsPerGroup = 16384;
    if (groups == 0)
        groups = std::min<std::size_t>(2 * workerThreads(), parts.size() / kPartsPerGroup);
    if (groups < 2)
        return renumber(parts, designComps, options);

    // Names equal but for letter case share their prefix's capitals, and so
    // their group: each name the rule compares with a part's lies in its group.
    // A board has few prefixes, some far larger than others: each goes,
    // largest first, to the group with the fewest parts so far, so that no
    // thread is left with several large ones.
    const Codepage& codepage = activeCodepage();
    std::unordered_map<std::string, std::size_t> keyIndex;
    std::vector<std::size_t> keyOf(parts.size());
    std::vector<std::size_t> keyParts;
    // A board has few prefixes, each written the same way by most of its
    // parts: a small table of the prefixes' bytes as written spares most
    // parts the capitals and the lookup among them.
    struct Seen {
        std::string_view prefix;
        std::size_t key = SIZE_MAX;
    };
    std::array<Seen, 64> seen;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view prefix = prefixOf(parts[i].designator);
        std::size_t slot = prefix.size();
        for (char c : prefix.substr(0, 4))
            slot = slot * 31 + static_cast<unsigned char>(c);
        Seen& s = seen[slot % seen.size()];
        if (s.key == SIZE_MAX || s.prefix != prefix) {
            auto [at, added] = keyIndex.try_emplace(codepage.upper(prefix), keyParts.size());
            if (added)
                keyParts.push_back(0);
            s = {prefix, at->second};
        }
        ++keyParts[keyOf[i] = s.key];
    }
    std::vector<std::size_t> bySize(keyParts.size());
    std::iota(bySize.begin(), bySize.end(), std::size_t{0});
    std::stable_sort(bySize.begin(), bySize.end(),
                     [&](std::size_t a, std::size_t b) { return keyParts[a] > keyParts[b]; });
    std::vector<std::size_t> groupOf(keyParts.size()), load(groups);
    for (std::size_t key : bySize) {
        const std::size_t g =
            static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        groupOf[key] = g;
        load[g] += keyParts[key];
    }
    // Each group points to its parts: copies of them all would cost the
    // memory of the parts once more, filled on this thread alone.
    std::vector<std::vector<const PlacedPart*>> grouped(groups);
    for (std::size_t g = 0; g < groups; ++g)
        grouped[g].reserve(load[g]);
    for (std::size_t i = 0; i < parts.size(); ++i)
        grouped[groupOf[keyOf[i]]].push_back(&parts[i]);
    // A new name is a prefix of a part and a number, so only a name of the
    // same prefix can keep it from being given; names of other prefixes
    // change nothing.
    std::vector<NameList> groupComps(groups, NameList(ListKind::Comps));
    for (const NameList* list : designComps) {
        for (const Entry& e : list->entries()) {
            auto at = keyIndex.find(codepage.upper(prefixOf(e.oldName)));
            if (at != keyIndex.end())
                groupComps[groupOf[at->second]].append(e.oldName, e.line);
        }
    }
    std::vector<Renumbering> results(groups);
    std::vector<std::exception_ptr> errors(groups);
    forEachInParallel(groups, threads == 0 ? workerThreads() : threads, [&](std::size_t g) {
        try {
            results[g] = renumber(grouped[g], {&groupComps[g]}, options);
        } catch (...) {
            errors[g] = std::current_exception();
        }
    });
    for (const std::exception_ptr& e : errors) {
        if (e)
            std::rethrow_exception(e);
    }

    // Put together in the rule's order: prefixes by their ASCII capitals,
    // the renames of each prefix as its group gave them, the parts left
    // alone by their first line.
    Renumbering all;
    struct Run {
        std::string key;
        RenameByOldName *begin, *end;
    };
    auto sameKey = [](std::string_view prefix, const std::string& key) {
        return prefix.size() == key.size() &&
               std::equal(prefix.begin(), prefix.end(), key.begin(),
                          [](char a, char b) { return asciiUpper(a) == b; });
    };
    std::vector<Run> runs;
    for (Renumbering& r : results) {
        for (PrefixReport& prefix : r.prefixes)
            all.prefixes.push_back(std::move(prefix));
        for (LeftAlone& part : r.leftAlone)
            all.leftAlone.push_back(std::move(part));
        for (RenameByOldName& rename : r.renames) {
            const std::string_view prefix = prefixOf(rename.oldName);
            if (runs.empty() || runs.back().end != &rename || !sameKey(prefix, runs.back().key))
                runs.push_back({asciiUpper(prefix), &rename, &rename});
            runs.back().end = &rename + 1;
        }
    }
    std::sort(all.prefixes.begin(), all.prefixes.end(),
              [](const PrefixReport& a, const PrefixReport& b) {
                  return asciiUpper(a.prefix) < asciiUpper(b.prefix);
              });
    std::sort(
        all.leftAlone.begin(), all.leftAlone.end(),
        [](const LeftAlone& a, const LeftAlone& b) { return a.lines.front() < b.lines.front(); });
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.key < b.key; });
    // Moved on the threads, run by run, into their places: on one thread
    // the moves of a big board's renamings took half as long as the rule.
    std::vector<std::size_t> at(runs.size() + 1, 0);
    for (std::size_t k = 0; k < runs.size(); ++k)
        at[k + 1] = at[k] + static_cast<std::size_t>(runs[k].end - runs[k].begin);
    all.renames.resize(at.back());
    forEachInParallel(runs.size(), threads == 0 ? workerThreads() : threads, [&](std::size_t k) {
        std::move(runs[k].begin, runs[k].end,
                  all.renames.begin() + static_cast<std::ptrdiff_t>(at[k]));
    });
    return all;
}

std::string renumberReport(const Renumbering& r, std::size_t maxLeftAlone) {
    auto parts = [](long long n) { return std::to_string(n) + (n == 1 ? " part" : " parts"); };
    std::string text = std::to_string(r.renames.size()) +
                       (r.renames.size() == 1 ? " designator gets" : " designators get") +
                       " a new name\n";
    for (const PrefixReport& prefix : r.prefixes) {
        text += prefix.prefix + ": " + parts(prefix.parts);
        for (std::size_t i = 0; i < prefix.skipped.size(); ++i)
            text += (i == 0 ? ", skipped " : " ") + std::to_string(prefix.skipped[i]);
        text += '\n';
    }
    for (std::size_t i = 0; i < r.leftAlone.size(); ++i) {
        if (i == maxLeftAlone) {
            text += "and " + parts(static_cast<long long>(r.leftAlone.size() - i)) +
                    " more left alone\n";
            break;
        }
        const LeftAlone& part = r.leftAlone[i];
        text += part.designator + (part.lines.size() == 1 ? " (line" : " (lines");
        for (int line : part.lines)
            text += " " + std::to_string(line);
        text += ") left alone: " + std::string(leftAloneReasonText(part.reason)) + "\n";
    }
    return text;
}

}  // namespace lorvane
