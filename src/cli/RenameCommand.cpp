// lorvane-cli rename FILE... --map MAP [--copy] [--dry-run]: the names of a
// map file given to the entries, then "&Save" or "Save a copy" as the main
// window does them; for several files, as one save of them all.
#include <CLI/CLI.hpp>
#include <iostream>
#include <set>

#include "cli/Commands.h"
#include "cli/LoadAndSave.h"
#include "cli/Output.h"
#include "core/Error.h"
#include "core/FileSystem.h"
#include "namelists/DesignSave.h"
#include "namelists/RenameMap.h"
#include "namelists/Scan.h"

namespace lorvane::cli {

namespace {

struct Options {
    std::string map;
    CLI::Option* given = nullptr;  // --map
    bool copy = false;
    bool dryRun = false;
    void declare(CLI::App& parser) {
        given = parser.add_option("--map", map);
        parser.add_flag("--copy", copy);
        parser.add_flag("--dry-run", dryRun);
    }
};

void refuseMissing(const RenameMap::Item& m, const char* holder) {
    printMessage(std::cerr, "map line " + std::to_string(m.line) + " names an old name " + holder +
                                ": " + std::string(m.text));
}

// Several files, or a preview: through the lists of every file. A map line
// applies to each file whose list holds its old name.
Exit renameDesign(const std::vector<std::string>& files, const RenameMap& map,
                  const Options& options) {
    std::vector<LoadedDesign> designs;
    if (!loadDesignFiles(files, designs))
        return Exit::Refused;
    std::vector<RenameByOldName> items;
    items.reserve(map.items.size());
    for (const RenameMap::Item& i : map.items)
        items.push_back({i.list, std::string(i.oldName), std::string(i.newName)});
    RenamedAcross renamed = renameAcross(designs, items);
    if (renamed.missing) {
        refuseMissing(map.items[*renamed.missing],
                      files.size() == 1 ? "its list does not hold" : "no file's list holds");
        return Exit::Refused;
    }
    // Each file's renamings once, as the map gives them, even where the map
    // repeats a line.
    std::vector<std::string> results(files.size());
    for (std::size_t d = 0; d < files.size() && files.size() > 1; ++d) {
        std::set<std::pair<ListKind, std::string_view>> listed;
        for (std::size_t i : renamed.taken[d]) {
            const RenameMap::Item& m = map.items[i];
            if (m.oldName != m.newName && listed.emplace(m.list, m.oldName).second)
                results[d] += std::string(m.text) + "\n";
        }
    }
    return saveDesignFiles(designs, options.copy, options.dryRun, results);
}

// Not through a LoadedDesign: saveWithMap() reads the file for the
// declarations the map needs while it writes the new text, without the
// lists (see LoadedDesign.h).
Exit runRename(const std::vector<std::string>& files, const Options& options) {
    if (!options.given->count()) {
        std::cerr << "option --map is required\n";
        return Exit::Usage;
    }
    RenameMap map;
    if (std::optional<std::string> refusal =
            parseRenameMap(readRenameMapFile(options.map, options.map), map)) {
        printMessage(std::cerr, *refusal);
        return Exit::Refused;
    }
    if (files.size() > 1 || options.dryRun)
        return renameDesign(files, map, options);
    const std::string& file = files.front();
    MapSaveOutcome saved;
    if (options.copy) {
        // The system's own errors about FILE.pcb (a name too long, say) are
        // met in the same save as those about FILE: FILE is opened first on
        // its own, so that only its errors get its name.
        readingFile(file, [&] { fs::InputFile{file}; });
        saved = saveWithMap(file, map, SaveMode::Copy);
    } else {
        // In place, the errors of the new text's writes name the file.
        saved = readingFile(file, [&] { return saveWithMap(file, map, SaveMode::Replace); });
    }
    if (!saved.markerFound) {
        printMessage(std::cerr, kNotPcadAscii);
        return Exit::Refused;
    }
    if (saved.missing) {
        refuseMissing(map.items[*saved.missing], "its list does not hold");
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
    "usage: lorvane-cli rename [--codepage N] FILE... --map MAP [--copy] [--dry-run]\n"
    "MAP holds lines LIST<TAB>OLD<TAB>NEW (LF or CR LF line ends), LIST one of\n"
    "nets comps pads vias text. Every entry of LIST whose old name is OLD (byte\n"
    "for byte) gets NEW. Then the file is saved as the window's \"&Save\" does\n"
    "(FILE is replaced by its rewritten text) or, with --copy, as \"Save a copy\"\n"
    "(FILE.pcb is written beside it). A malformed map line, or one naming an\n"
    "old name the list does not hold, is refused before anything is written.\n"
    "Several FILEs (a schematic, its board, a library) are renamed as one: a\n"
    "map line applies to every FILE whose list holds OLD and is refused when\n"
    "none does; every new text is written and synced before any FILE is\n"
    "replaced. For each FILE the map lines it took are printed, then its report.\n"
    "--dry-run writes nothing and prints a unified diff of every FILE that\n"
    "would change (--- a/FILE, +++ b/FILE), for patch -p1 --binary.\n",
    nullptr,
    withOptionsForFiles<Options, runRename>,
};

}  // namespace lorvane::cli
