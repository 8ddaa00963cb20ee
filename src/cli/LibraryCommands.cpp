// lorvane-cli pinswap, unique and repeats: the library passes and the repeat
// check over one P-CAD ASCII file.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/Commands.h"
#include "cli/JsonListing.h"
#include "cli/Output.h"
#include "core/Settings.h"
#include "namelists/Scan.h"
#include "tools/PinSwap.h"
#include "tools/RepeatCheck.h"
#include "tools/UniqueNames.h"

namespace lorvane::cli {

namespace {

// Success is reported only after the rewrite has returned. A failure leaves by exception, which
// runReported() around the whole command line turns into exit code 2 or 3.
Exit runPinSwap(const std::string& file) {
    makeSwapableFile(file);
    printResult(pinSwapDoneMessage(file).text);
    return Exit::Done;
}

// The parser writes into `postfix` through a reference, so the struct must stay where declare()
// ran; withOptions() keeps it on the heap for that.
struct UniqueOptions {
    std::string postfix;
    CLI::Option* given = nullptr;  // --postfix
    void declare(CLI::App& parser) { given = parser.add_option("--postfix", postfix); }
};

// The postfix is checked before the file is opened, so a usage error leaves FILE as it was.
Exit runUnique(const std::string& file, const UniqueOptions& options) {
    // A null pointer means the option was absent. The count tells that, not the text, so an empty
    // value would still be checked and refused.
    const std::string* given = options.given->count() ? &options.postfix : nullptr;
    if (given && !isPostfix(*given)) {
        std::cerr << "--postfix takes two capital letters A to Z\n";
        return Exit::Usage;
    }
    if (given) {
        // A postfix given by hand stands outside the stored sequence.
        makeUniqueFile(file, *given, nullptr);
    } else {
        Settings settings;
        makeUniqueFile(file, nextPostfix(settings), &settings);
    }
    printResult(uniqueDoneMessage(file).text);
    return Exit::Done;
}

// `format` keeps "tsv" when the option is absent.
struct RepeatsOptions {
    std::string format = "tsv";
    void declare(CLI::App& parser) { parser.add_option("--format", format); }
};

// Repeats found are no failure: the exit code is 0 with or without them, so a script has to read
// the output.
Exit runRepeats(const std::string& file, const RepeatsOptions& options) {
    const bool json = options.format == "json";
    if (!json && options.format != "tsv") {
        std::cerr << "unknown format " << options.format << " (tsv or json)\n";
        return Exit::Usage;
    }
    NameLists lists;
    NameList& comps = lists[ListKind::Comps];
    // The repeats land in `comps`, and so in `lists`, which the JSON listing reads; the outcome is
    // needed here only for the marker.
    RepeatOutcome outcome = readingFile(file, [&] { return findRepeatsInFile(file, comps); });
    if (!outcome.markerFound) {
        printMessage(std::cerr, kNotPcadAscii);
        return Exit::Refused;
    }
    // A script reads an empty list, not the window's message.
    if (json) {
        // Naming one kind keeps the other, unfilled lists out of the listing.
        const ListKind reported[] = {ListKind::Comps};
        writeJsonListing(file, lists, reported);
        return Exit::Done;
    }
    if (comps.empty()) {
        printResult(kNoRepetitions);
        return Exit::Done;
    }
    std::string out;
    for (const Entry& e : comps.entries()) {
        out += std::to_string(e.line);
        out += '\t';
        out += e.oldName;
        out += '\n';
    }
    // Not printResult(), which would turn a bare CR into a line break.
    writeResults(out);
    return Exit::Done;
}

}  // namespace

// With no options of its own, the command needs no withOptions().
const Command kPinSwapCommand = {
    "pinswap",
    "rebuild component pins with swap equivalences",
    "usage: lorvane-cli pinswap FILE\n"
    "Rebuilds every compPin line in part 1, gate class 1, numbered within its\n"
    "component, and makes (numParts 0) one; the file is rewritten in place.\n",
    [](CLI::App&) -> Run { return runPinSwap; },
};

const Command kUniqueCommand = {
    "unique",
    "append a postfix to every originalName",
    "usage: lorvane-cli unique [--postfix XX] FILE\n"
    "Appends a two-letter postfix to the originalName of every compDef and\n"
    "rewrites the file in place. Without --postfix the next postfix of the\n"
    "sequence the program keeps (AA ... ZZ) is used and stored.\n",
    withOptions<UniqueOptions, runUnique>,
};

const Command kRepeatsCommand = {
    "repeats",
    "list reference designators placed more than once",
    "usage: lorvane-cli repeats [--codepage N] FILE [--format tsv|json]\n"
    "Prints LINE<TAB>NAME for every pattern line whose reference designator\n"
    "an earlier pattern line carried (compared without regard to case).\n"
    "--format json prints them as \"scan --format json\" does, in one list\n"
    "\"comps\" (empty when nothing repeats).\n",
    withOptions<RepeatsOptions, runRepeats>,
};

}  // namespace lorvane::cli
