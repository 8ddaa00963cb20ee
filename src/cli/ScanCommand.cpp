// lorvane-cli scan FILE [--format tsv|json]: the entries of the seven lists
// as the GUI shows them right after start.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/Commands.h"
#include "cli/JsonListing.h"
#include "cli/Output.h"
#include "namelists/Scan.h"

namespace lorvane::cli {

namespace {

struct Options {
    std::string format = "tsv";
    void declare(CLI::App& parser) { parser.add_option("--format", format); }
};

// The program ends once a listing is written: what it held is left to the
// exit.
constexpr bool kLeaveMemory = true;

// The entries of the tsv listing, made the same way, each list between its
// head and its tail.
Exit runJsonScan(const std::string& file) {
    ScanOutcome outcome = readingFile(file, [&] {
        return scanFileInOrder(
            file, 2, appendJsonEntry, [](std::string_view bytes) { writeResults(bytes); },
            [&](std::string& out, ListKind kind, bool head) {
                if (head) {
                    if (kind == kAllLists.front())
                        appendJsonHead(out, file);
                    appendJsonListHead(out, kind, kind == kAllLists.front());
                } else {
                    appendJsonListTail(out);
                    if (kind == kAllLists.back())
                        appendJsonTail(out);
                }
            },
            kLeaveMemory);
    });
    if (!outcome.markerFound) {
        printMessage(std::cerr, kNotPcadAscii);
        return Exit::Refused;
    }
    return Exit::Done;
}

// The listing is written while the file is read, piece by piece, without a
// LoadedDesign: a listing never saves, and holding every entry of a big
// board only to print it costs more time and memory than the reading.
Exit runScan(const std::string& file, const Options& options) {
    if (options.format == "json")
        return runJsonScan(file);
    if (options.format != "tsv") {
        std::cerr << "unknown format " << options.format << " (tsv or json)\n";
        return Exit::Usage;
    }
    // Old name ascending, as the window shows the lists right after start.
    ScanOutcome outcome = readingFile(file, [&] {
        return scanFileInOrder(
            file, 2,
            [](std::string& out, ListKind kind, std::string_view name, int line) {
                appendPieces(out, listId(kind), '\t', Digits(line).view(), '\t', name, '\n');
            },
            [](std::string_view bytes) { writeResults(bytes); }, {}, kLeaveMemory);
    });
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
    "usage: lorvane-cli scan [--codepage N] FILE [--format tsv|json]\n"
    "Prints one line per entry of the seven lists, LIST<TAB>LINE<TAB>NAME,\n"
    "lists in tab order (nets comps compdefs patterndefs pads vias text),\n"
    "each list by old name ascending, equal names by file line.\n"
    "--format json prints one JSON object instead: {\"file\", \"codepage\",\n"
    "\"lists\": {LIST: [{\"list\", \"line\", \"name\"}, ...]}}, each name as text\n"
    "decoded from the code page, with \"bytes\" (base64) added where that text\n"
    "holds a control character and so may not give the bytes back.\n",
    withOptions<Options, runScan>,
};

}  // namespace lorvane::cli
