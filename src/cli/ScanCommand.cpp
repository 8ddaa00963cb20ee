// lorvane-cli scan FILE: the entries of the seven lists as the GUI shows them
// right after start.
#include "cli/Commands.h"
#include "cli/LoadAndSave.h"
#include "cli/Output.h"

namespace lorvane::cli {

namespace {

Exit runScan(const std::string& file) {
    LoadedDesign design;
    // A listing never saves: no content stamp to take.
    if (!loadDesign(file, design, false))
        return Exit::Refused;
    std::string out;
    for (ListKind kind : kAllLists) {
        for (const Entry& e : design.lists()[kind].entries()) {
            out += listId(kind);
            out += '\t';
            out += std::to_string(e.line);
            out += '\t';
            out += e.oldName;
            out += '\n';
            if (out.size() > (1 << 20)) {
                writeResults(out);
                out.clear();
            }
        }
    }
    writeResults(out);
    return Exit::Done;
}

}  // namespace

const Command kScanCommand = {
    "scan",
    "list every name the file declares",
    "usage: lorvane-cli scan [--codepage N] FILE\n"
    "Prints one line per entry of the seven lists, LIST<TAB>LINE<TAB>NAME,\n"
    "lists in tab order (nets comps compdefs patterndefs pads vias text),\n"
    "each list by old name ascending, equal names by file line.\n",
    [](CLI::App&) -> Run { return runScan; },
};

}  // namespace lorvane::cli
