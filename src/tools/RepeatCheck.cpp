#include "tools/RepeatCheck.h"

#include <unordered_set>

#include "core/Codepage.h"

namespace lorvane {

const char* const kNoRepetitions = "No repetitions";

namespace {

constexpr std::string_view kPatternKey = "(pattern (patternRef \"";  // 22 characters
constexpr std::string_view kRefDesKey = "\") (refDesRef \"";         // 15 characters

}  // namespace

long long PosFrom(std::string_view piece, std::string_view line, long long start) {
    if (start < 1)
        start = 1;
    if (piece.empty() || start > static_cast<long long>(line.size()))
        return 0;
    std::size_t pos = line.find(piece, static_cast<std::size_t>(start - 1));
    return pos == std::string_view::npos ? 0 : static_cast<long long>(pos) + 1;
}

RepeatOutcome findRepeats(LineReader& input, NameList& comps) {
    RepeatOutcome outcome;
    const Codepage& codepage = activeCodepage();
    // Keys are stored capitalised, so an exact lookup is one that ignores case.
    std::unordered_set<std::string> seen;
    std::string line;
    while (input.next(line)) {
        int number = ++outcome.lines;
        if (number == 1 && line.find("ACCEL_ASCII") == std::string::npos) {
            outcome.markerFound = false;
            break;
        }
        long long b = PosFrom(kPatternKey, line, 1);
        if (b == 0)
            continue;
        long long c = PosFrom(kRefDesKey, line, b + static_cast<long long>(kPatternKey.size()));
        if (c == 0)
            continue;
        long long nameStart = c + static_cast<long long>(kRefDesKey.size());
        long long d = PosFrom("\"", line, nameStart);
        if (d == 0)
            continue;
        std::string key = codepage.upper(std::string_view(line).substr(
            static_cast<std::size_t>(nameStart - 1), static_cast<std::size_t>(d - nameStart)));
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
