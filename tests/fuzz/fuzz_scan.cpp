// The scan: every entry names a line that holds its keyword followed by the
// name and a closing quote, lines come in ascending order, and no line gives
// more than one entry.
#include <cstdint>
#include <set>

#include "fuzz/FuzzSupport.h"
#include "namelists/Scan.h"

using namespace lorvane;

namespace {
const char* const kKeywords[] = {"(compInst \"",   "(net \"",         "padStyleDef \"",
                                 "viaStyleDef \"", "textStyleDef \"", "patternDefExtended \"",
                                 "compDef \""};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lines = fuzz::linesOf(text);
    NameLists lists;
    auto reader = LineReader::fromMemory(text);
    ScanOutcome outcome = scan(reader, lists);
    FUZZ_CHECK(outcome.lines <= static_cast<int>(lines.size()));
    std::set<int> seen;
    for (int k = 0; k < 7; ++k) {
        ListKind kind = scanKeywordList(k);
        int last = 0;
        for (const Entry& e : lists[kind].entries()) {
            FUZZ_CHECK(e.newName == e.oldName);
            FUZZ_CHECK(e.line > last && e.line <= static_cast<int>(lines.size()));
            last = e.line;
            FUZZ_CHECK(seen.insert(e.line).second);
            const std::string& line = lines[static_cast<std::size_t>(e.line - 1)];
            std::string_view kw = kKeywords[k];
            std::size_t pos = line.find(kw);
            FUZZ_CHECK(pos != std::string::npos);
            // No keyword tried earlier occurs on the line.
            for (int j = 0; j < k; ++j)
                FUZZ_CHECK(line.find(kKeywords[j]) == std::string::npos);
            std::size_t start = pos + kw.size();
            FUZZ_CHECK(line.compare(start, e.oldName.size(), e.oldName) == 0);
            FUZZ_CHECK(line.size() > start + e.oldName.size());
            FUZZ_CHECK(line[start + e.oldName.size()] == '"');
            FUZZ_CHECK(e.oldName.find('"') == std::string::npos);
        }
    }
    if (!outcome.markerFound)
        FUZZ_CHECK(lists.totalEntries() == 0);
    return 0;
}
