// lorvane-cli autorename FILE [--mask M] [--copy]: the automatic net
// selection, numbered names from the mask for the selected nets, then the
// save, as the main window does them one after the other.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/Commands.h"
#include "cli/LoadAndSave.h"
#include "cli/Output.h"
#include "namelists/NameRules.h"
#include "namelists/Renaming.h"
#include "namelists/Selection.h"

namespace lorvane::cli {

namespace {

struct Options {
    std::string mask{kFixedMask};
    bool copy = false;
    void declare(CLI::App& parser) {
        parser.add_option("--mask", mask);
        parser.add_flag("--copy", copy);
    }
};

Exit runAutorename(const std::string& file, const Options& options) {
    LoadedDesign design;
    if (!loadDesign(file, design))
        return Exit::Refused;
    NameList& nets = design.lists()[ListKind::Nets];
    autoSelect(nets);
    // A run that fails leaves some nets unnamed; nothing is saved then.
    std::vector<Renamed> renamed;
    try {
        renamed = renameSelected(nets, options.mask);
    } catch (const ForbiddenNameError& e) {
        // The window's text names a row of its list, which means nothing here.
        printMessage(std::cerr, "--mask gives names holding " + forbiddenByteName(e.byte()) +
                                    ", which is not allowed");
        return Exit::Refused;
    }
    std::string out;
    for (const auto& [oldName, newName] : renamed)
        out += oldName + "\t" + newName + "\n";
    // The renamings are news only once they are in the file.
    return saveDesign(design, options.copy, out);
}

}  // namespace

const Command kAutorenameCommand = {
    "autorename",
    "number the nets with generated names, then save",
    "usage: lorvane-cli autorename [--codepage N] FILE [--mask M] [--copy]\n"
    "Selects the nets whose names hold four or more digits in a row (or are\n"
    "empty), gives them consecutive names from the mask M (default\n"
    "\"%0:s%1:.2d\": N00, N01, ..., skipping names already in use), prints\n"
    "OLD<TAB>NEW for each, then saves as \"rename\" does. A mask that fails\n"
    "(invalid, or the names come back to the first) saves nothing.\n",
    withOptions<Options, runAutorename>,
};

}  // namespace lorvane::cli
