// lorvane-cli pinswap, unique and repeats: the library passes and the repeat
// check over one P-CAD ASCII file.
#include <iostream>

#include "cli/Cli.h"
#include "core/Settings.h"
#include "namelists/Scan.h"
#include "tools/PinSwap.h"
#include "tools/RepeatCheck.h"
#include "tools/UniqueNames.h"

namespace lorvane::cli {

int runPinSwap(const Args& args) {
    std::string file;
    if (!singleFile(args, file))
        return kUsage;
    return runReported([&] {
        makeSwapableFile(file);
        printResult(pinSwapDoneMessage(file).text);
        return int(kDone);
    });
}

int runUnique(const Args& args) {
    std::string file;
    if (!singleFile(args, file))
        return kUsage;
    std::optional<std::string> given = args.value("postfix");
    if (given && !isPostfix(*given)) {
        std::cerr << "--postfix takes two capital letters A to Z\n";
        return kUsage;
    }
    return runReported([&] {
        if (given) {
            // A postfix given by hand stands outside the stored sequence.
            makeUniqueFile(file, *given, nullptr);
        } else {
            Settings settings;
            makeUniqueFile(file, nextPostfix(settings), &settings);
        }
        printResult(uniqueDoneMessage(file).text);
        return int(kDone);
    });
}

int runRepeats(const Args& args) {
    std::string file;
    if (!singleFile(args, file))
        return kUsage;
    return runReported([&] {
        NameList comps(ListKind::Comps);
        RepeatOutcome outcome = findRepeatsInFile(file, comps);
        if (!outcome.markerFound) {
            printMessage(std::cerr, kNotPcadAscii);
            return int(kRefused);
        }
        if (comps.empty()) {
            printResult(kNoRepetitions);
            return int(kDone);
        }
        std::string out;
        for (const Entry& e : comps.entries()) {
            out += std::to_string(e.line);
            out += '\t';
            out += e.oldName;
            out += '\n';
        }
        writeResults(out);
        return int(kDone);
    });
}

}  // namespace lorvane::cli
