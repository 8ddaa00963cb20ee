// lorvane-cli scan FILE: the entries of the seven lists as the GUI shows them
// right after start.
#include <iostream>

#include "cli/Cli.h"

namespace lorvane::cli {

int runScan(const Args& args) {
    std::string file;
    if (!singleFile(args, file))
        return kUsage;
    return runReported([&] {
        NameLists lists;
        if (!loadLists(file, lists))
            return int(kRefused);
        std::string out;
        for (ListKind kind : kAllLists) {
            for (const Entry& e : lists[kind].entries()) {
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
        return int(kDone);
    });
}

}  // namespace lorvane::cli
