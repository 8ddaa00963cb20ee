#include "cli/LoadAndSave.h"

#include <iostream>

#include "cli/Output.h"

namespace lorvane::cli {

bool loadDesign(const std::string& file, LoadedDesign& design) {
    for (ListKind kind : kAllLists)
        design.lists()[kind].tag = 2;
    if (!design.load(file).markerFound) {
        printMessage(std::cerr, kNotPcadAscii);
        return false;
    }
    return true;
}

Exit saveDesign(LoadedDesign& design, bool copy, std::string_view results) {
    SaveOutcome outcome = design.save(copy ? SaveMode::Copy : SaveMode::Replace);
    if (!outcome.saved()) {
        printMessage(std::cerr, outcome.message.text);
        return Exit::Refused;
    }
    // The results are news only once they are in the file; should they
    // fail to reach stdout, the report of the saved file still reaches stderr.
    writeResults(results, outcome.message.text);
    printResult(outcome.message.text);
    return Exit::Done;
}

}  // namespace lorvane::cli
