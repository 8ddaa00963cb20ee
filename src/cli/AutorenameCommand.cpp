// lorvane-cli autorename FILE... [--mask M] [--copy] [--dry-run]: the
// automatic net selection, numbered names from the mask for the selected
// nets, then the save, as the main window does them one after the other;
// for several files, one numbering of the design's nets and one save.
#include <CLI/CLI.hpp>
#include <iostream>
#include <set>

#include "cli/Commands.h"
#include "cli/LoadAndSave.h"
#include "cli/Output.h"
#include "namelists/DesignSave.h"
#include "namelists/NameRules.h"
#include "namelists/Renaming.h"
#include "namelists/Selection.h"
#include "namelists/SortOrder.h"

namespace lorvane::cli {

namespace {

struct Options {
    std::string mask{kFixedMask};
    bool copy = false;
    bool dryRun = false;
    void declare(CLI::App& parser) {
        parser.add_option("--mask", mask);
        parser.add_flag("--copy", copy);
        parser.add_flag("--dry-run", dryRun);
    }
};

// The selection and the numbering on `nets`; false, with the refusal
// printed, for a mask that gives names no name may hold. A run that fails
// leaves some nets unnamed; nothing is saved then.
bool numberNets(NameList& nets, const std::string& mask, std::vector<Renamed>& renamed) {
    autoSelect(nets);
    try {
        renamed = renameSelected(nets, mask);
    } catch (const ForbiddenNameError& e) {
        // The window's text names a row of its list, which means nothing here.
        printMessage(std::cerr, "--mask gives names holding " + forbiddenByteName(e.byte()) +
                                    ", which is not allowed");
        return false;
    }
    return true;
}

std::string listed(const std::vector<Renamed>& renamed) {
    std::string out;
    for (const auto& [oldName, newName] : renamed)
        out += oldName + "\t" + newName + "\n";
    return out;
}

// Several files are numbered as one list of the design's nets, each name
// once: a net keeps one name across the schematic and the board, and a new
// name is never one that a net of any of the files already has.
Exit autorenameDesign(const std::vector<std::string>& files, const Options& options) {
    std::vector<LoadedDesign> designs;
    if (!loadDesignFiles(files, designs))
        return Exit::Refused;
    std::vector<Renamed> renamed;
    if (designs.size() == 1) {
        // The preview of one file: exactly what its run does.
        if (!numberNets(designs[0].lists()[ListKind::Nets], options.mask, renamed))
            return Exit::Refused;
        return saveDesignFiles(designs, options.copy, options.dryRun, {listed(renamed)});
    }
    NameList nets(ListKind::Nets);
    nets.tag = 2;
    {
        std::set<std::string_view> seen;
        for (const LoadedDesign& design : designs) {
            for (const Entry& e : design.lists()[ListKind::Nets].entries()) {
                if (seen.insert(e.oldName).second)
                    nets.append(e.oldName, e.line);
            }
        }
    }
    sortList(nets);
    if (!numberNets(nets, options.mask, renamed))
        return Exit::Refused;
    std::vector<RenameByOldName> items;
    for (const auto& [oldName, newName] : renamed)
        items.push_back({ListKind::Nets, oldName, newName});
    const RenamedAcross across = renameAcross(designs, items);
    std::vector<std::string> results(designs.size());
    for (std::size_t d = 0; d < designs.size(); ++d) {
        for (std::size_t i : across.taken[d])
            results[d] += items[i].oldName + "\t" + items[i].newName + "\n";
    }
    return saveDesignFiles(designs, options.copy, options.dryRun, results);
}

Exit runAutorename(const std::vector<std::string>& files, const Options& options) {
    if (files.size() > 1 || options.dryRun)
        return autorenameDesign(files, options);
    LoadedDesign design;
    if (!readingFile(files.front(), [&] { return loadDesign(files.front(), design); }))
        return Exit::Refused;
    std::vector<Renamed> renamed;
    if (!numberNets(design.lists()[ListKind::Nets], options.mask, renamed))
        return Exit::Refused;
    // The renamings are news only once they are in the file.
    return saveDesign(design, options.copy, listed(renamed));
}

}  // namespace

const Command kAutorenameCommand = {
    "autorename",
    "number the nets with generated names, then save",
    "usage: lorvane-cli autorename [--codepage N] FILE... [--mask M] [--copy] [--dry-run]\n"
    "Selects the nets whose names hold four or more digits in a row (or are\n"
    "empty), gives them consecutive names from the mask M (default\n"
    "\"%0:s%1:.2d\": N00, N01, ..., skipping names already in use), prints\n"
    "OLD<TAB>NEW for each, then saves as \"rename\" does. A mask that fails\n"
    "(invalid, or the names come back to the first) saves nothing.\n"
    "Several FILEs are numbered as one design: the nets of all of them, each\n"
    "name once, so that a net gets the same new name in every FILE, and no\n"
    "new name is one a net of any FILE has. They are saved as \"rename\" saves\n"
    "several files. --dry-run writes nothing and prints the unified diff.\n",
    nullptr,
    withOptionsForFiles<Options, runAutorename>,
};

}  // namespace lorvane::cli
