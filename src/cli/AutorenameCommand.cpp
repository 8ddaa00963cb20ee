// lorvane-cli autorename FILE [--mask M] [--copy]: the automatic net
// selection, numbered names from the mask for the selected nets, then the
// save, as the main window does them one after the other.
#include <iostream>

#include "cli/Cli.h"
#include "namelists/NameRules.h"
#include "namelists/Renaming.h"
#include "namelists/Rewrite.h"
#include "namelists/Selection.h"

namespace lorvane::cli {

int runAutorename(const Args& args) {
    std::string file;
    if (!singleFile(args, file))
        return kUsage;
    std::string mask = args.value("mask").value_or(std::string(kFixedMask));
    return runReported([&] {
        NameLists lists;
        std::optional<ContentStamp> stamp;
        if (!loadLists(file, lists, &stamp))
            return int(kRefused);
        NameList& nets = lists[ListKind::Nets];
        autoSelect(nets);
        // A run that fails leaves some nets unnamed; nothing is saved then.
        std::vector<Renamed> renamed;
        try {
            renamed = renameSelected(nets, mask);
        } catch (const ForbiddenNameError& e) {
            // The window's text names a row of its list, which means nothing here.
            printMessage(std::cerr, "--mask gives names holding " + forbiddenByteName(e.byte()) +
                                        ", which is not allowed");
            return int(kRefused);
        }
        std::string out;
        for (const auto& [oldName, newName] : renamed)
            out += oldName + "\t" + newName + "\n";
        SaveOutcome outcome =
            save(lists, file, args.flag("copy") ? SaveMode::Copy : SaveMode::Replace, stamp);
        if (!outcome.saved()) {
            printMessage(std::cerr, outcome.message.text);
            return int(kRefused);
        }
        // The renamings are news only once they are in the file.
        writeResults(out, outcome.message.text);
        printResult(outcome.message.text);
        return int(kDone);
    });
}

}  // namespace lorvane::cli
