// lorvane-cli renumber BOARD [options]: the board's placed parts numbered by
// their place, then the renamings saved as "rename" saves a map's.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/Commands.h"
#include "cli/Output.h"
#include "core/Text.h"
#include "core/TextFile.h"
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
    bool copy = false;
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

Exit runRenumber(const std::string& board, const Options& options) {
    RenumberOptions rule;
    try {
        rule = ruleOptions(options);
    } catch (const OptionError& e) {
        printMessage(std::cerr, e.what());
        return Exit::Usage;
    }
    const std::vector<PlacedPart> parts = readPlacedPartsFromFile(board);
    // The names that stay are the board's Comps; the lists cost a read of
    // the file, which the placed parts alone cannot spare.
    NameLists lists;
    scanFile(board, lists, 0, false);
    const Renumbering renumbering = renumber(parts, {&lists[ListKind::Comps]}, rule);
    const std::string mapText = renameMapText(renumbering.renames);
    if (options.mapOutGiven->count())
        writeTextFile(options.mapOut, mapText, options.mapOut);
    const std::string report = renumberReport(renumbering);
    if (renumbering.renames.empty()) {
        printResult(report + "File \"" + fileNamePart(board) + "\" is unchanged");
        return Exit::Done;
    }
    RenameMap map;
    if (std::optional<std::string> refusal = parseRenameMap(mapText, map)) {
        printMessage(std::cerr, *refusal);
        return Exit::Refused;
    }
    MapSaveOutcome saved =
        saveWithMap(board, map, options.copy ? SaveMode::Copy : SaveMode::Replace);
    // The lists read before held every old name of the map, so a file that
    // lacks one now is another file.
    if (!saved.markerFound || saved.missing) {
        printMessage(std::cerr, "File \"" + fileNamePart(board) +
                                    "\" changed while it was renumbered; it is unchanged");
        return Exit::Refused;
    }
    if (!saved.save.saved()) {
        printMessage(std::cerr, saved.save.message.text);
        return Exit::Refused;
    }
    writeResults(report);
    printResult(saved.save.message.text);
    return Exit::Done;
}

}  // namespace

const Command kRenumberCommand = {
    "renumber",
    "number the placed parts of a board by their place, then save",
    "usage: lorvane-cli renumber [--codepage N] BOARD [--copy] [--map-out MAP]\n"
    "         [--grid G] [--start N] [--order O] [--bottom continue|separate]\n"
    "         [--bottom-start N] [--keep NAMES]\n"
    "Every placed part (pattern line) of BOARD whose designator is a prefix and\n"
    "a number (R12, AU1) gets the next number of its prefix (letter case aside)\n"
    "in reading order: the top side first, read in rows from the top down and\n"
    "left to right in a row; then the bottom side, as seen from below. A part's\n"
    "row and column are its place rounded to the grid. A number is skipped when\n"
    "the new name is a name that is not renumbered. Designators without a\n"
    "number, and those placed more than once, are left alone. Then BOARD is\n"
    "saved as \"rename\" saves it, and the count of parts per prefix, the\n"
    "numbers skipped and every part left alone, with why, are printed.\n"
    "  --copy           write BOARD.pcb beside BOARD instead of replacing it\n"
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
    withOptions<Options, runRenumber>,
};

}  // namespace lorvane::cli
