#include "namelists/Scan.h"

#include "core/Text.h"

namespace lorvane {

const char* const kNotPcadAscii = "It's not PCad ASCII file";

namespace {

const KeywordSet& scanKeywords() {
    static const KeywordSet set{"(compInst \"",   "(net \"",         "padStyleDef \"",
                                "viaStyleDef \"", "textStyleDef \"", "patternDefExtended \"",
                                "compDef \""};
    return set;
}

constexpr ListKind kTargets[] = {ListKind::Comps,  ListKind::Nets, ListKind::Pads,
                                 ListKind::Vias,   ListKind::Text, ListKind::PatternDef,
                                 ListKind::CompDef};

}  // namespace

ListKind scanKeywordList(int index) {
    return kTargets[index];
}

ScanOutcome scan(LineReader& reader, NameLists& lists) {
    ScanOutcome outcome;
    std::string_view line;
    const KeywordSet& keywords = scanKeywords();
    while (reader.next(line)) {
        ++outcome.lines;
        if (outcome.lines == 1 && line.find("ACCEL_ASCII") == std::string_view::npos) {
            outcome.markerFound = false;
            break;
        }
        const QuoteCursor& quotes = reader.quotes();
        KeywordSet::Match m = keywords.find(line, quotes);
        if (!m.found())
            continue;
        std::size_t close = quotes.next(m.nameStart);
        // A name without its closing quote has no end: such a line declares nothing.
        if (close == std::string_view::npos)
            continue;
        lists[kTargets[m.index]].append(line.substr(m.nameStart, close - m.nameStart),
                                        outcome.lines);
    }
    return outcome;
}

ScanOutcome scanFile(const std::string& path, NameLists& lists) {
    LineReader reader(path);
    return scan(reader, lists);
}

}  // namespace lorvane
