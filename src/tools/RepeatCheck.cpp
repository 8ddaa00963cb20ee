/*
 * Walks a board's lines with a set of the capitalised designators met so far; a designator already
 * in the set becomes an entry in the caller's list.
 */
#include "tools/RepeatCheck.h"

#include <unordered_set>

#include "core/Codepage.h"
#include "tools/PlacedParts.h"

namespace lorvane {

const char* const kNoRepetitions = "No repetitions";

RepeatOutcome findRepeats(LineReader& input, NameList& comps) {
    RepeatOutcome outcome;
    const Codepage& codepage = activeCodepage();
    // Keys are stored capitalised, so an exact lookup is one that ignores case.
    std::unordered_set<std::string> seen;
    std::string_view line;
    while (input.next(line)) {
        int number = ++outcome.lines;
        if (number == 1 && line.find("ACCEL_ASCII") == std::string_view::npos) {
            outcome.markerFound = false;
            break;
        }
        std::optional<PatternLine> pattern = findPatternLine(line);
        if (!pattern)
            continue;
        std::string key = codepage.upper(pattern->designator);
        // insert() copies the key, so it can still be moved into the list. Lines with R1, r1, R1
        // give two entries named R1, at the second and third.
        if (!seen.insert(key).second) {
            comps.append(std::move(key), number);
            ++outcome.repeats;
        }
    }
    return outcome;
}

RepeatOutcome findRepeatsInFile(const std::string& path, NameList& comps) {
    LineReader input(path);
    return findRepeats(input, comps);
}

}  // namespace lorvane
