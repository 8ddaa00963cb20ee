// lorvane-cli renumber BOARD [FILE...]: the board's placed parts numbered by
// their place, then the renamings saved in the board and its other files as
// "rename" saves a map's.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <future>
#include <iostream>
#include <span>
#include <unordered_set>

#include "cli/Commands.h"
#include "cli/LoadAndSave.h"
#include "cli/Output.h"
#include "core/Codepage.h"
#include "core/NameIndex.h"
#include "core/Text.h"
#include "namelists/DesignSave.h"
#include "namelists/NameRules.h"
#include "namelists/RenameMap.h"
#include "namelists/Scan.h"
#include "tools/RenumberNames.h"

namespace lorvane::cli {

namespace {

struct Options {
    std::string grid, start, order, bottom, bottomStart, mapOut;
    std::vector<std::string> keep;
    CLI::Option *gridGiven = nullptr, *startGiven = nullptr, *orderGiven = nullptr,
                *bottomGiven = nullptr, *bottomStartGiven = nullptr, *mapOutGiven = nullptr;
    bool copy = false, dryRun = false;
    void declare(CLI::App& parser) {
        gridGiven = parser.add_option("--grid", grid);
        startGiven = parser.add_option("--start", start);
        orderGiven = parser.add_option("--order", order);
        bottomGiven = parser.add_option("--bottom", bottom);
        bottomStartGiven = parser.add_option("--bottom-start", bottomStart);
        parser.add_option("--keep", keep)
            ->delimiter(',')
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        mapOutGiven = parser.add_option("--map-out", mapOut);
        parser.add_flag("--copy", copy);
        parser.add_flag("--dry-run", dryRun);
    }
};

// The values as the rule takes them; OptionError's text gets the option's name.
RenumberOptions ruleOptions(const Options& o) {
    RenumberOptions rule;
    auto parsed = [](const char* option, auto parse) {
        try {
            return parse();
        } catch (const OptionError& e) {
            throw OptionError(std::string(option) + ": " + e.what());
        }
    };
    if (o.gridGiven->count())
        rule.grid = parsed("--grid", [&] { return parseGrid(o.grid); });
    if (o.startGiven->count())
        rule.start = parsed("--start", [&] { return parseStartNumber(o.start); });
    if (o.orderGiven->count())
        rule.order = parsed("--order", [&] { return parseReadingOrder(o.order); });
    if (o.bottomGiven->count())
        rule.bottom = parsed("--bottom", [&] { return parseBottomNumbering(o.bottom); });
    if (o.bottomStartGiven->count()) {
        if (rule.bottom != BottomNumbering::Separate)
            throw OptionError(
                "--bottom-start: the bottom side has a first number of its own "
                "only with --bottom separate");
        rule.bottomStart =
            parsed("--bottom-start", [&] { return parseStartNumber(o.bottomStart); });
    }
    rule.keep = o.keep;
    return rule;
}

// What a board's Comps tell beside its placed parts.
struct CompsCheck {
    bool matter = false;  // a Comps name is no placed part's, letter case aside
    std::vector<std::string_view> undeclared;  // placed, but declared by no compInst
};

CompsCheck checkComps(const PlacedParts& parts, const CompNames& comps) {
    // Most boards declare their parts in the order they place them: then
    // every part is declared and every name placed, which one walk along
    // both tells without an index of them.
    if (comps.size() == parts.size() &&
        std::equal(comps.begin(), comps.end(), parts.begin(),
                   [](const std::string& name, const PlacedPart& part) {
                       return name == part.designator;
                   }))
        return {};
    // On a big board the index is far larger than a core's cache: each slot
    // is fetched a few names ahead, so that the lookups do not wait on memory
    // in turn.
    constexpr std::size_t kAhead = 8;
    NameIndex declared(comps.size());
    std::vector<std::uint64_t> hashes(comps.size());
    for (std::size_t i = 0; i < comps.size(); ++i)
        hashes[i] = NameIndex::hash(comps[i]);
    std::vector<std::uint32_t> numberOf(comps.size());
    for (std::size_t i = 0; i < comps.size(); ++i) {
        if (i + kAhead < comps.size())
            declared.prefetch(hashes[i + kAhead]);
        numberOf[i] = declared.add(comps[i], static_cast<std::uint32_t>(i), hashes[i]);
    }
    CompsCheck check;
    std::vector<bool> placed(comps.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PlacedPart& part = parts[i];
        if (i + kAhead < parts.size())
            declared.prefetch(NameIndex::hash(parts[i + kAhead].designator));
        const std::uint32_t n = declared.find(part.designator);
        if (n == NameIndex::kNone)
            check.undeclared.push_back(part.designator);
        else
            placed[n] = true;
    }
    // Only a name that no part writes byte for byte can be one that no part
    // has at all; on a board they are few, if any.
    std::vector<std::string_view> others;
    for (std::size_t i = 0; i < comps.size(); ++i) {
        if (!placed[numberOf[i]])
            others.push_back(comps[i]);
    }
    if (others.empty())
        return check;
    const Codepage& codepage = activeCodepage();
    std::unordered_set<std::string> placedNames;
    for (const PlacedPart& part : parts)
        placedNames.insert(codepage.upper(part.designator));
    check.matter = std::any_of(others.begin(), others.end(), [&](std::string_view name) {
        return !placedNames.contains(codepage.upper(name));
    });
    return check;
}

// The renumbering of a board alone, from one read for its places and its
// Comps. The Comps change the outcome only where one of them is no placed
// part (letter case aside): only such a name can make a number skip that
// the parts do not. So the rule runs on the parts while the Comps are
// checked, and once more with them only in that case.
Renumbering renumberBoard(const std::string& board, const RenumberOptions& rule, PlacedParts& parts,
                          CompsCheck& check) {
    CompNames comps;
    parts = readingFile(board, [&] { return readPlacedPartsFromFile(board, 0, &comps); });
    std::future<CompsCheck> checked =
        std::async(std::launch::async, [&] { return checkComps(parts, comps); });
    Renumbering byParts = renumberSideBySide(parts, {}, rule);
    check = checked.get();
    if (!check.matter)
        return byParts;
    NameList list(ListKind::Comps);
    for (const std::string& name : comps)
        list.append(name, 0);
    return renumberSideBySide(parts, {&list}, rule);
}

// The map for --map-out, once nothing can refuse the save any more and
// before any file is replaced, so that a map that cannot be written leaves
// every file as it was.
void writeMapOut(const Options& options, std::span<const RenameByOldName> renames) {
    if (!options.mapOutGiven->count())
        return;
    try {
        writeRenameMapFile(options.mapOut, renameMapText(renames));
    } catch (const IoError& e) {
        throw IoError(std::string(e.what()) + "\nNo file was changed.");
    }
}

// The renamings of a copy of BOARD alone as the rewrite takes them, or
// nothing where the map path must judge them: a new name that the lists
// would refuse, or two old names equal but for letter case, whose order
// only the lists can tell. The board's declarations are known from the read
// of its places, so the copy is written without reading them once more.
std::optional<Renamings> directRenamings(std::span<const RenameByOldName> renames) {
    const int group =
        static_cast<int>(std::find(kRewriteLists.begin(), kRewriteLists.end(), ListKind::Comps) -
                         kRewriteLists.begin());
    for (const RenameByOldName& rename : renames) {
        if (rename.newName.empty() || findForbiddenByte(rename.newName) != std::string::npos)
            return std::nullopt;
    }
    // In one batch: a name at a time, the table's records would be moved
    // into fresh memory again and again as they grow.
    Renamings renamings;
    if (!renamings.add(group, renames.size(), [&](std::size_t i) {
            return std::pair<std::string_view, std::string_view>{renames[i].oldName,
                                                                 renames[i].newName};
        }))
        return std::nullopt;
    return renamings;
}

// The first renaming whose old name no compInst of the board declares
// (byte for byte), or nothing.
const RenameByOldName* firstUndeclared(std::span<const RenameByOldName> renames,
                                       const std::vector<std::string_view>& undeclared) {
    if (undeclared.empty())
        return nullptr;
    NameIndex names(undeclared.size());
    for (std::string_view name : undeclared)
        names.add(name, 0);
    for (const RenameByOldName& rename : renames) {
        if (names.find(rename.oldName) != NameIndex::kNone)
            return &rename;
    }
    return nullptr;
}

// BOARD alone, without the lists' cost on a big board: a copy straight
// through the rewrite where it can go so, else through the map path.
Exit saveBoard(const std::string& board, const PlacedParts& parts, const CompsCheck& check,
               const Renumbering& renumbering, const Options& options, const std::string& report) {
    std::optional<StagedSave> staged;
    std::optional<Renamings> direct;
    if (options.copy)
        direct = directRenamings(renumbering.renames);
    if (direct) {
        if (const RenameByOldName* missing =
                firstUndeclared(renumbering.renames, check.undeclared)) {
            printMessage(std::cerr,
                         undeclaredPartText(fileNamePart(board), parts, missing->oldName));
            return Exit::Refused;
        }
        // Read already, though a copy asks nothing of what was read: a board
        // gone since is told as such.
        staged.emplace(*direct, board, SaveMode::Copy,
                       LoadedContent{std::nullopt, [] { return ContentStamp{}; }});
    } else {
        RenameMap map;
        if (std::optional<std::string> refusal =
                parseRenameMap(renameMapText(renumbering.renames), map)) {
            printMessage(std::cerr, *refusal);
            return Exit::Refused;
        }
        // The board was read just before; should it be gone since, a
        // rewrite in place still names it. (A copy's errors about BOARD.pcb
        // must not get the board's name.)
        auto stage = [&] {
            return stageWithMap(board, map, options.copy ? SaveMode::Copy : SaveMode::Replace,
                                staged);
        };
        MapSaveOutcome saved = options.copy ? stage() : readingFile(board, stage);
        if (!saved.markerFound) {
            printMessage(std::cerr, kNotPcadAscii);
            return Exit::Refused;
        }
        if (saved.missing) {
            printMessage(std::cerr, undeclaredPartText(fileNamePart(board), parts,
                                                       map.items[*saved.missing].oldName));
            return Exit::Refused;
        }
        if (!saved.save.saved()) {
            printMessage(std::cerr, saved.save.message.text);
            return Exit::Refused;
        }
    }
    writeMapOut(options, renumbering.renames);
    const Message done = staged->commit();
    writeResults(report);
    printResult(done.text);
    return Exit::Done;
}

Exit runRenumber(const std::vector<std::string>& files, const Options& options) {
    RenumberOptions rule;
    try {
        rule = ruleOptions(options);
    } catch (const OptionError& e) {
        printMessage(std::cerr, e.what());
        return Exit::Usage;
    }
    const std::string& board = files.front();
    // The board alone is read for its Comps only; a design is loaded whole,
    // as its save needs every file's lists.
    const bool whole = files.size() > 1 || options.dryRun;
    PlacedParts parts;
    CompsCheck check;  // of the board alone
    std::vector<LoadedDesign> designs;
    Renumbering renumbering;
    if (whole) {
        std::future<PlacedParts> placed =
            std::async(std::launch::async, [&] { return readPlacedPartsFromFile(board); });
        // A refusal of the placed parts (naming the line) comes before one of the lists.
        std::optional<DesignRefusal> refused;
        std::exception_ptr loadError;
        try {
            refused = loadDesigns(files, designs);
        } catch (...) {
            loadError = std::current_exception();
        }
        parts = readingFile(board, [&] { return placed.get(); });
        if (loadError)
            std::rethrow_exception(loadError);
        if (refused) {
            printMessage(std::cerr, refused->text);
            return Exit::Refused;
        }
        std::vector<const NameList*> comps;
        for (const LoadedDesign& design : designs)
            comps.push_back(&design.lists()[ListKind::Comps]);
        renumbering = renumberSideBySide(parts, comps, rule);
    } else {
        renumbering = renumberBoard(board, rule, parts, check);
    }
    const std::string report = renumberReport(renumbering);
    if (options.dryRun) {
        std::cerr << report;  // the results are the diff, for patch
    } else if (renumbering.renames.empty()) {
        writeMapOut(options, renumbering.renames);
        printResult(report + "No file is changed.");
        return Exit::Done;
    }
    if (!whole)
        return saveBoard(board, parts, check, renumbering, options, report);
    const RenamedAcross renamed = renameAcross(designs, renumbering.renames);
    // Every renaming must reach the board itself, or its other files would
    // name parts the board does not.
    const std::vector<std::size_t>& onBoard = renamed.taken.front();
    for (std::size_t i = 0; i < renumbering.renames.size(); ++i) {
        if (i >= onBoard.size() || onBoard[i] != i) {
            printMessage(std::cerr, undeclaredPartText(fileNamePart(board), parts,
                                                       renumbering.renames[i].oldName));
            return Exit::Refused;
        }
    }
    // Each file's renamings once it is saved; the report comes before the first.
    std::vector<std::string> results(files.size());
    results.front() = report;
    for (std::size_t d = 0; d < files.size(); ++d) {
        for (std::size_t i : renamed.taken[d]) {
            const RenameByOldName& rename = renumbering.renames[i];
            results[d] += std::string(listId(rename.list)) + "\t" + rename.oldName + "\t" +
                          rename.newName + "\n";
        }
    }
    writeMapOut(options, renumbering.renames);
    return saveDesignFiles(designs, options.copy, options.dryRun, results);
}

}  // namespace

const Command kRenumberCommand = {
    "renumber",
    "number the placed parts of a board by their place, then save",
    "usage: lorvane-cli renumber [--codepage N] BOARD [FILE...] [--copy] [--dry-run]\n"
    "         [--map-out MAP] [--grid G] [--start N] [--order O]\n"
    "         [--bottom continue|separate] [--bottom-start N] [--keep NAMES]\n"
    "Every placed part (pattern line) of BOARD whose designator is a prefix and\n"
    "a number (R12, AU1) gets the next number of its prefix (letter case aside)\n"
    "in reading order: the top side first, read in rows from the top down and\n"
    "left to right in a row; then the bottom side, as seen from below. A part's\n"
    "row and column are its place rounded to the grid. A number is skipped when\n"
    "the new name is a name that is not renumbered, in any FILE. Designators\n"
    "without a number, and those placed more than once, are left alone. The\n"
    "renamings are saved as \"rename\" saves a map's: in BOARD and in every\n"
    "further FILE (its schematic, a netlist) that holds the old name, every new\n"
    "text written and synced before any file is replaced. Printed: the count of\n"
    "parts per prefix with the numbers skipped, every part left alone and why,\n"
    "then for several files each file's renamings and its report.\n"
    "  --copy           write FILE.pcb beside each file instead of replacing it\n"
    "  --dry-run        change no file; print the unified diff of every file that\n"
    "                   would change (the report goes to stderr)\n"
    "  --map-out MAP    write the renamings to MAP as \"rename --map\" reads them\n"
    "  --grid G         the grid with its unit, mil or mm (default 50mil)\n"
    "  --start N        the first number of each prefix (default 1)\n"
    "  --order O        right-down (default), left-down, right-up, left-up:\n"
    "                   rows, read that way; down-right, down-left, up-right,\n"
    "                   up-left: columns, read that way\n"
    "  --bottom continue|separate\n"
    "                   the bottom side goes on with the top side's numbers\n"
    "                   (default), or starts at --bottom-start N (default 101)\n"
    "  --keep NAMES     designators never renumbered, separated by commas\n",
    nullptr,
    withOptionsForFiles<Options, runRenumber>,
};

}  // namespace lorvane::cli
