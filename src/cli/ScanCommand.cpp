// lorvane-cli scan FILE: the entries of the seven lists as the GUI shows them
// right after start.
#include <charconv>
#include <iostream>

#include "cli/Commands.h"
#include "cli/Output.h"
#include "namelists/Scan.h"

namespace lorvane::cli {

namespace {

// The listing is written while the file is read, piece by piece, without a
// LoadedDesign: a listing never saves, and holding every entry of a big
// board only to print it costs more time and memory than the reading.
Exit runScan(const std::string& file) {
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
        [](std::string_view bytes) { writeResults(bytes); });
    if (!outcome.markerFound) {
        printMessage(std::cerr, kNotPcadAscii);
        return Exit::Refused;
    }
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
