#include "namelists/RenameMap.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <future>
#include <memory>

#include "core/NameIndex.h"
#include "core/Parallel.h"
#include "namelists/Editing.h"
#include "namelists/LoadedDesign.h"
#include "namelists/NameRules.h"
#include "namelists/Rewrite.h"
#include "namelists/Scan.h"
#include "namelists/SortOrder.h"

namespace lorvane {

LongText readRenameMapFile(const std::string& path, std::string_view shownName) {
    try {
        fs::InputFile in(path);
        // Room for the whole file and one byte more, so that the read that
        // finds the end needs no more room: a big map is not copied as it
        // grows.
        LongText text(static_cast<std::size_t>(std::max(in.size(), 0LL)) + 1, '\0');
        std::size_t have = 0;
        while (std::size_t got = in.read(text.data() + have, text.size() - have)) {
            have += got;
            if (have == text.size())
                text.resize(have * 2);  // it grew since it was opened
        }
        text.resize(have);
        return text;
    } catch (const fs::NotAFileError&) {
        throw;  // its text names the file already
    } catch (const IoError& e) {
        throw IoError("Cannot read map file " + std::string(shownName) + ": " + e.what());
    }
}

namespace {

// A byte range of a map text, from a line start to just after a line end
// (or to the end), parsed on a thread of its own.
struct MapPiece {
    std::size_t from = 0, to = 0;
    std::size_t firstLine = 0;  // the 1-based number of its first line
    std::size_t itemsAt = 0;    // its first item's place in the map's items
    std::size_t count = 0;      // its items
    std::array<std::size_t, kListCount> perList{};
    std::optional<std::string> refusal;  // of its first line refused; it ends the piece
};

// Below this a map is parsed on the calling thread alone: starting
// threads would cost more than they save.
constexpr std::size_t kMapPieceBytes = std::size_t(1) << 18;

// The items of the lines of `piece` into items[piece.itemsAt...] with the
// hashes of their old names beside them, up to its first refused line.
void parsePiece(std::string_view all, MapPiece& piece, RenameMap::Item* items,
                std::uint64_t* hashes) {
    std::size_t start = piece.from;
    for (std::size_t number = piece.firstLine; start < piece.to; ++number) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;  // blank lines, such as one after the last, say nothing
        auto refuse = [&](const char* why) {
            piece.refusal =
                "map line " + std::to_string(number) + " " + why + ": " + std::string(line);
        };
        std::size_t tab1 = line.find('\t');
        std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
            refuse("is not LIST<TAB>OLD<TAB>NEW");
            return;
        }
        RenameMap::Item item{ListKind::Nets,
                             line.substr(tab1 + 1, tab2 - tab1 - 1),
                             line.substr(tab2 + 1),
                             number,
                             line,
                             0};
        if (!listKindFromId(line.substr(0, tab1), item.list)) {
            refuse("names no list (nets comps pads vias text)");
        } else if (item.list == ListKind::CompDef || item.list == ListKind::PatternDef) {
            refuse("names a list whose names are not rewritten");
        } else if (std::size_t at = findForbiddenByte(item.newName); at != std::string_view::npos) {
            // Without the line: the byte may be one a terminal cannot show.
            piece.refusal = "map line " + std::to_string(number) + " gives a new name holding " +
                            forbiddenByteName(item.newName[at]) + ", which is not allowed";
        } else {
            ++piece.perList[listIndex(item.list)];
            hashes[piece.itemsAt + piece.count] = NameIndex::hash(item.oldName);
            items[piece.itemsAt + piece.count++] = item;
            continue;
        }
        return;
    }
}

}  // namespace

std::optional<std::string> parseRenameMap(std::string_view text, RenameMap& map,
                                          std::size_t pieces) {
    return parseRenameMap(LongText(text), map, pieces);
}

std::optional<std::string> parseRenameMap(LongText text, RenameMap& map, std::size_t pieces) {
    map.text = std::move(text);
    map.items.clear();
    map.firstItems.fill(NameIndex());
    const std::string_view all = map.text;
    if (pieces == 0)
        pieces = std::clamp<std::size_t>(all.size() / kMapPieceBytes, 1, workerThreads());
    // Pieces of about equal bytes, each from the start of a line.
    std::vector<MapPiece> parts(pieces);
    for (std::size_t k = 1; k < pieces; ++k) {
        const std::size_t at = all.size() * k / pieces;
        // The first line start at `at` or after it.
        if (at > 0) {
            const std::size_t end = all.find('\n', at - 1);
            parts[k].from = end == std::string_view::npos ? all.size() : end + 1;
        }
        parts[k - 1].to = parts[k].from;
    }
    parts.back().to = all.size();
    // The lines are counted first, so that each piece knows the number of
    // its first line and where its items go, and neither the items nor an
    // index ever regrows: for a map of a hundred thousand lines that
    // copying and rehashing took more time than the rest of its reading.
    forEachInParallel(pieces, workerThreads(), [&](std::size_t k) {
        MapPiece& p = parts[k];
        p.count = static_cast<std::size_t>(
            std::count(all.begin() + static_cast<std::ptrdiff_t>(p.from),
                       all.begin() + static_cast<std::ptrdiff_t>(p.to), '\n'));
    });
    std::size_t lines = 1;
    for (MapPiece& p : parts) {
        p.itemsAt = lines - 1;
        p.firstLine = lines;
        lines += p.count;
        p.count = 0;
    }
    map.items.resize(lines);
    // Not zeroed first: each piece's thread touches the fresh pages of its
    // own hashes, which on one thread cost a few milliseconds more.
    const auto hashes = std::make_unique_for_overwrite<std::uint64_t[]>(lines);
    forEachInParallel(pieces, workerThreads(), [&](std::size_t k) {
        parsePiece(all, parts[k], map.items.data(), hashes.get());
    });
    // The pieces' items one after another, up to the first line refused.
    std::array<std::size_t, kListCount> perList{};
    std::optional<std::string> refusal;
    std::size_t count = 0;
    for (MapPiece& p : parts) {
        std::move(map.items.begin() + static_cast<std::ptrdiff_t>(p.itemsAt),
                  map.items.begin() + static_cast<std::ptrdiff_t>(p.itemsAt + p.count),
                  map.items.begin() + static_cast<std::ptrdiff_t>(count));
        std::move(hashes.get() + p.itemsAt, hashes.get() + p.itemsAt + p.count,
                  hashes.get() + count);
        count += p.count;
        for (std::size_t l = 0; l < perList.size(); ++l)
            perList[l] += p.perList[l];
        if (p.refusal) {
            refusal = std::move(p.refusal);
            break;
        }
    }
    map.items.resize(count);
    for (std::size_t l = 0; l < perList.size(); ++l) {
        if (perList[l] > 0)
            map.firstItems[l] = NameIndex(perList[l]);
    }
    // Every item here comes before the line refused above, if any, so a
    // second new name is the first refusal of the map.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            map.firstItems[listIndex(map.items[i + kAhead].list)].prefetch(hashes[i + kAhead]);
        RenameMap::Item& item = map.items[i];
        item.first = map.firstItems[listIndex(item.list)].add(
            item.oldName, static_cast<std::uint32_t>(i), hashes[i]);
        if (item.first != i && map.items[item.first].newName != item.newName) {
            return "map line " + std::to_string(item.line) +
                   " gives an old name a second new name: " + std::string(item.text);
        }
    }
    return refusal;
}

namespace {

// Why the scan lets no save go on.
struct NotPcad {};
struct Missing {
    std::size_t item;
};

int rewriteGroup(ListKind list) {
    for (int g = 0; g < kRewriteGroups; ++g) {
        if (kRewriteLists[static_cast<std::size_t>(g)] == list)
            return g;
    }
    return -1;
}

// True when no line ends in the file's first megabyte.
bool startsWithLongLine(const std::string& path) {
    fs::InputFile in(path);
    fs::Block head(std::size_t(1) << 20);
    std::size_t got = in.readAt(0, head.data(), head.size());
    std::string_view bytes(head.data(), got);
    return got == head.size() && bytes.find_first_of("\r\n") == std::string_view::npos;
}

bool changes(const RenameMap::Item& item) {
    return item.newName != item.oldName;
}

// Loading the lists, renaming their entries and staging their save, one
// after another: for the maps whose refusal names a row of a list.
MapSaveOutcome stageThroughLists(const std::string& path, const RenameMap& map, SaveMode mode,
                                 std::optional<StagedSave>& staged) {
    MapSaveOutcome outcome;
    LoadedDesign design;
    // By old name ascending, as the window lists them right after start.
    for (ListKind kind : kAllLists)
        design.lists()[kind].tag = 2;
    if (!design.load(path).markerFound) {
        outcome.markerFound = false;
        return outcome;
    }
    std::vector<RenameByOldName> items;
    items.reserve(map.items.size());
    for (const RenameMap::Item& i : map.items)
        items.push_back({i.list, std::string(i.oldName), std::string(i.newName)});
    std::size_t missing = renameByOldNames(design.lists(), items);
    if (missing != std::string::npos) {
        outcome.missing = missing;
        return outcome;
    }
    if (std::optional<SaveOutcome> refused = prepareSave(design.lists())) {
        outcome.save = *refused;
        return outcome;
    }
    staged.emplace(design.lists(), path, mode, design.content());
    return outcome;
}

// The save of a copy whose declarations are found by the rewrite's own
// read of the file: a copy needs no stamp of what was read, so the file is
// read once. Throws NotPcad or Missing where the lists may refuse the map,
// and whatever the save throws; nothing is then staged.
void stageCopyInOnePass(const std::string& path, const RenameMap& map, const Renamings& renamings,
                        std::optional<StagedSave>& staged) {
    // Per item, whether the file declares its old name. A declaration
    // after a Ctrl+Z that ended the input is text after the mark, which the
    // rewrite refuses: what it lets through was all input.
    std::vector<std::atomic<bool>> declared(map.items.size());
    for (auto& d : declared)
        d.store(false, std::memory_order_relaxed);
    RewriteWatch watch;
    watch.keywords = declarationKeywords();
    watch.firstLine = [](std::string_view line) {
        if (line.find("ACCEL_ASCII") == std::string_view::npos)
            throw NotPcad{};
    };
    watch.line = [&](std::string_view line, const QuoteCursor& quotes) {
        ListKind list;
        std::string_view name;
        if (!declarationIn(line, quotes, list, name))
            return;
        const std::uint32_t i = map.firstItems[listIndex(list)].find(name);
        if (i == NameIndex::kNone)
            return;
        declared[i].store(true, std::memory_order_relaxed);
    };
    auto verdict = [&]() -> ContentStamp {
        for (const RenameMap::Item& item : map.items) {
            if (!declared[item.first].load(std::memory_order_relaxed))
                throw Missing{0};
        }
        return {};
    };
    staged.emplace(renamings, path, SaveMode::Copy, LoadedContent{std::nullopt, verdict}, &watch);
}

}  // namespace

MapSaveOutcome stageWithMap(const std::string& path, const RenameMap& map, SaveMode mode,
                            std::optional<StagedSave>& staged) {
    staged.reset();
    const auto& items = map.items;
    // An empty new name is refused by the row of the entry that would take
    // it, which only the lists can tell. (A map refuses the bytes no name
    // may hold as it is read.)
    for (const RenameMap::Item& i : items) {
        if (changes(i) && i.newName.empty())
            return stageThroughLists(path, map, mode, staged);
    }
    // One renaming for all old names equal but for letter case: the
    // first such entry's in the list's order (old name, then line),
    // which needs the lines when the map gives two such names.
    std::array<std::vector<std::uint32_t>, kRewriteGroups> changed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int g = rewriteGroup(items[i].list);
        if (g >= 0 && items[i].first == i && changes(items[i]))
            changed[static_cast<std::size_t>(g)].push_back(static_cast<std::uint32_t>(i));
    }
    // In the map's order first: a renaming the table already has for a
    // name equal but for case tells that the order matters after all.
    auto renamingsOf = [&] {
        Renamings renamings;
        bool clash = false;
        for (int g = 0; g < kRewriteGroups; ++g) {
            const auto& group = changed[static_cast<std::size_t>(g)];
            clash = !renamings.add(g, group.size(), [&](std::size_t k) {
                const RenameMap::Item& i = items[group[k]];
                return std::pair{i.oldName, i.newName};
            }) || clash;
        }
        return std::pair{std::move(renamings), clash};
    };
    auto [renamings, needLines] = renamingsOf();
    // Where the one pass refuses or fails, the file is read for its
    // declarations on its own after all: a refusal is told as that read
    // tells it, and the lists' refusals come before the save's failure.
    std::exception_ptr failed;
    if (mode == SaveMode::Copy && !needLines) {
        try {
            stageCopyInOnePass(path, map, renamings, staged);
            return {};
        } catch (const NotPcad&) {
        } catch (const Missing&) {
        } catch (...) {
            failed = std::current_exception();
        }
        staged.reset();
    }

    // Each old name stands for the first item that gives it, per list (the
    // map's firstItems); where each such item's old name is first declared:
    // part and line.
    constexpr std::uint64_t kNowhere = UINT64_MAX;
    std::vector<std::atomic<std::uint64_t>> declared(items.size());
    for (auto& d : declared)
        d.store(kNowhere, std::memory_order_relaxed);
    std::vector<int> partLines;
    std::future<ScanOutcome> scanned = std::async(std::launch::async, [&] {
        // A copy is made from the file as it is now, whatever it held when
        // read: only a replace compares the stamps, and only it pays for one.
        return scanDeclarations(
            path, mode == SaveMode::Replace,
            [&](std::size_t part, ListKind list, std::string_view name, int line) {
                std::uint32_t i = map.firstItems[listIndex(list)].find(name);
                if (i == NameIndex::kNone)
                    return;
                const std::uint64_t at = (std::uint64_t(part) << 32) | std::uint32_t(line);
                std::uint64_t was = declared[i].load(std::memory_order_relaxed);
                while (at < was && !declared[i].compare_exchange_weak(was, at)) {
                }
            },
            partLines);
    });
    // What the lists would have said, in their order: once known, the scan
    // either refuses or gives the stamp of what it read.
    std::optional<ScanOutcome> verdict;
    std::exception_ptr scanError;
    bool waited = false;
    auto awaitScan = [&]() -> ContentStamp {
        if (!waited) {
            waited = true;
            try {
                verdict = scanned.get();
            } catch (...) {
                scanError = std::current_exception();
            }
        }
        if (scanError)
            std::rethrow_exception(scanError);
        if (!verdict->markerFound)
            throw NotPcad{};
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::uint64_t at = declared[items[i].first].load();
            if (at == kNowhere || (at >> 32) >= partLines.size())
                throw Missing{i};
        }
        return verdict->content ? *verdict->content : ContentStamp{};
    };
    auto lineOf = [&](std::uint32_t i) {
        const std::uint64_t at = declared[i].load();
        return partLines[at >> 32] + static_cast<int>(at & 0xFFFFFFFF);
    };

    MapSaveOutcome outcome;
    try {
        if (failed)
            std::rethrow_exception(failed);
        // A file that is one long line is held whole by the reading for
        // the declarations and again by the rewrite: not both at once.
        if (needLines || startsWithLongLine(path))
            awaitScan();
        if (needLines) {
            for (auto& group : changed) {
                std::sort(group.begin(), group.end(), [&](std::uint32_t a, std::uint32_t b) {
                    int r = compareNames(items[a].oldName, items[b].oldName);
                    return r != 0 ? r < 0 : lineOf(a) < lineOf(b);
                });
            }
            renamings = renamingsOf().first;
        }
        staged.emplace(renamings, path, mode, LoadedContent{std::nullopt, awaitScan});
    } catch (...) {
        // A refusal of the lists, or a failure to read the file, comes
        // before anything the save met.
        std::exception_ptr saveError = std::current_exception();
        try {
            awaitScan();
        } catch (const NotPcad&) {
            outcome.markerFound = false;
            return outcome;
        } catch (const Missing& m) {
            outcome.missing = m.item;
            return outcome;
        }
        std::rethrow_exception(saveError);
    }
    return outcome;
}

MapSaveOutcome saveWithMap(const std::string& path, const RenameMap& map, SaveMode mode) {
    std::optional<StagedSave> staged;
    MapSaveOutcome outcome = stageWithMap(path, map, mode, staged);
    if (staged)
        outcome.save.message = staged->commit();
    return outcome;
}

}  // namespace lorvane
