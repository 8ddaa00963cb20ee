#include "namelists/Scan.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "core/Parallel.h"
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

namespace {

// Scans the reader's lines, handing each declaration to
// found(list, name, line). Line numbers count from 1 at the reader's first
// line.
template <typename Found>
ScanOutcome scanLines(LineReader& reader, bool checkMarker, Found found) {
    ScanOutcome outcome;
    std::string_view line;
    const KeywordSet& keywords = scanKeywords();
    while (reader.next(line)) {
        ++outcome.lines;
        if (checkMarker && outcome.lines == 1 &&
            line.find("ACCEL_ASCII") == std::string_view::npos) {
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
        found(kTargets[m.index], line.substr(m.nameStart, close - m.nameStart), outcome.lines);
    }
    return outcome;
}

// A large file is scanned in parts of two megabytes by several threads,
// each part being the lines that start in its byte range. A part keeps its
// names in one string; the entries are made from them afterwards, one list
// per thread, in file order and with absolute line numbers. Small files and
// inputs whose size is unknown are read in one pass.
constexpr long long kPartBytes = 2 << 20;
constexpr long long kMaxParts = 256;

struct Part {
    struct Name {
        std::size_t offset, length;
        int line;
    };
    std::string names;
    std::array<std::vector<Name>, kListCount> found;
    ScanOutcome outcome;
    std::uint64_t hash = 0;  // of the blocks that start in the part's range
    bool ctrlZ = false;
    std::exception_ptr error;
};

ScanOutcome scanInParts(const std::string& path, long long size, std::size_t count,
                        NameLists& lists, bool stamp) {
    std::vector<Part> parts(count);
    forEachInParallel(count, workerThreads(), [&](std::size_t k) {
        Part& part = parts[k];
        try {
            const long long from = partStart(size, k, count), to = partStart(size, k + 1, count);
            std::optional<RangeHasher> hasher;
            if (stamp)
                hasher.emplace(from, to);
            LineReader reader(path, from, to, hasher ? &*hasher : nullptr);
            part.outcome =
                scanLines(reader, k == 0, [&](ListKind list, std::string_view name, int line) {
                    part.found[static_cast<int>(list)].push_back(
                        {part.names.size(), name.size(), line});
                    part.names.append(name);
                });
            part.ctrlZ = reader.stoppedAtCtrlZ();
            if (hasher)
                part.hash = hasher->finish();
        } catch (...) {
            part.error = std::current_exception();
        }
    });
    // Everything up to the first part that failed, met a Ctrl+Z or found no
    // marker counts, that part included; what lies after it was never input.
    ScanOutcome outcome;
    std::vector<int> firstLine;
    std::size_t used = 0;
    while (used < count) {
        const Part& p = parts[used++];
        firstLine.push_back(outcome.lines);
        outcome.lines += p.outcome.lines;
        outcome.markerFound = outcome.markerFound && p.outcome.markerFound;
        if (p.error || p.ctrlZ || !p.outcome.markerFound)
            break;
    }
    forEachInParallel(kListCount, workerThreads(), [&](std::size_t list) {
        NameList& into = lists[kAllLists[list]];
        std::size_t total = into.size();
        for (std::size_t k = 0; k < used; ++k)
            total += parts[k].found[list].size();
        into.entries().reserve(total);
        for (std::size_t k = 0; k < used; ++k) {
            std::string_view names = parts[k].names;
            for (const Part::Name& n : parts[k].found[list])
                into.append(names.substr(n.offset, n.length), firstLine[k] + n.line);
        }
    });
    if (parts[used - 1].error)
        std::rethrow_exception(parts[used - 1].error);
    ContentStamp content{size, 0};
    for (const Part& p : parts) {
        if (p.error)
            std::rethrow_exception(p.error);
        content.hash += p.hash;
    }
    if (stamp)
        outcome.content = content;
    return outcome;
}

}  // namespace

ScanOutcome scan(LineReader& reader, NameLists& lists) {
    return scanLines(reader, true, [&](ListKind list, std::string_view name, int line) {
        lists[list].append(name, line);
    });
}

ScanOutcome scanFile(const std::string& path, NameLists& lists, std::size_t parts, bool stamp) {
    RangeHasher whole(0, -1);
    LineReader reader(path, stamp ? &whole : nullptr);
    long long size = reader.size();
    if (parts == 0 && workerThreads() > 1)
        parts = static_cast<std::size_t>(std::min(size / kPartBytes, kMaxParts));
    if (parts >= 2 && size > 0)
        return scanInParts(path, size, parts, lists, stamp);
    ScanOutcome outcome = scan(reader, lists);
    if (stamp)
        outcome.content = ContentStamp{size, whole.finish()};
    return outcome;
}

}  // namespace lorvane
