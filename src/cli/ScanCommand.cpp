// lorvane-cli scan FILE: the entries of the seven lists as the GUI shows them
// right after start.
#include <charconv>
#include <iostream>

#include "cli/Cli.h"
#include "namelists/Scan.h"

namespace lorvane::cli {

int runScan(const Args& args) {
    std::string file;
    if (!singleFile(args, file))
        return kUsage;
    return runReported([&] {
        // Old name ascending, as the window shows the lists right after start.
        ScanOutcome outcome = scanFileInOrder(
            file, 2,
            [](std::string& out, ListKind kind, std::string_view name, int line) {
                out += listId(kind);
                out += '\t';
                char digits[16];
                auto [end, ec] = std::to_chars(digits, digits + sizeof digits, line);
                out.append(digits, end);
                out += '\t';
                out += name;
                out += '\n';
            },
            writeResults);
        if (!outcome.markerFound) {
            printMessage(std::cerr, kNotPcadAscii);
            return int(kRefused);
        }
        return int(kDone);
    });
}

}  // namespace lorvane::cli
