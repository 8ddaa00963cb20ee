// lorvane-cli rename FILE --map MAP [--copy]: the names of a map file given
// to the entries, then "&Save" or "Save a copy" as the main window does them.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/Commands.h"
#include "cli/Output.h"
#include "core/Error.h"
#include "core/FileSystem.h"
#include "namelists/RenameMap.h"
#include "namelists/Scan.h"

namespace lorvane::cli {

namespace {

std::string readMap(const std::string& path) {
    try {
        fs::InputFile in(path);
        std::string text;
        char buffer[1 << 16];
        while (std::size_t got = in.read(buffer, sizeof buffer))
            text.append(buffer, got);
        return text;
    } catch (const fs::NotAFileError&) {
        throw;  // its text names the file already
    } catch (const IoError& e) {
        throw IoError("Cannot read map file " + path + ": " + e.what());
    }
}

struct Options {
    std::string map;
    CLI::Option* given = nullptr;  // --map
    bool copy = false;
    void declare(CLI::App& parser) {
        given = parser.add_option("--map", map);
        parser.add_flag("--copy", copy);
    }
};

// Not through a LoadedDesign: saveWithMap() reads the file for the
// declarations the map needs while it writes the new text, without the
// lists (see LoadedDesign.h).
Exit runRename(const std::string& file, const Options& options) {
    if (!options.given->count()) {
        std::cerr << "option --map is required\n";
        return Exit::Usage;
    }
    RenameMap map;
    if (std::optional<std::string> refusal = parseRenameMap(readMap(options.map), map)) {
        printMessage(std::cerr, *refusal);
        return Exit::Refused;
    }
    MapSaveOutcome saved =
        saveWithMap(file, map, options.copy ? SaveMode::Copy : SaveMode::Replace);
    if (!saved.markerFound) {
        printMessage(std::cerr, kNotPcadAscii);
        return Exit::Refused;
    }
    if (saved.missing) {
        const RenameMap::Item& m = map.items[*saved.missing];
        printMessage(std::cerr,
                     "map line " + std::to_string(m.line) +
                         " names an old name its list does not hold: " + std::string(m.text));
        return Exit::Refused;
    }
    if (!saved.save.saved()) {
        printMessage(std::cerr, saved.save.message.text);
        return Exit::Refused;
    }
    printResult(saved.save.message.text);
    return Exit::Done;
}

}  // namespace

const Command kRenameCommand = {
    "rename",
    "give entries new names from a map file, then save",
    "usage: lorvane-cli rename [--codepage N] FILE --map MAP [--copy]\n"
    "MAP holds lines LIST<TAB>OLD<TAB>NEW (LF or CR LF line ends), LIST one of\n"
    "nets comps pads vias text. Every entry of LIST whose old name is OLD (byte\n"
    "for byte) gets NEW. Then the file is saved as the window's \"&Save\" does\n"
    "(FILE is replaced by its rewritten text) or, with --copy, as \"Save a copy\"\n"
    "(FILE.pcb is written beside it). A malformed map line, or one naming an\n"
    "old name the list does not hold, is refused before anything is written.\n",
    withOptions<Options, runRename>,
};

}  // namespace lorvane::cli
