#include "namelists/Scan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/Error.h"
#include "core/FileSystem.h"
#include "core/Parallel.h"
#include "core/Text.h"
#include "namelists/SortOrder.h"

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

std::vector<std::string_view> declarationKeywords() {
    std::vector<std::string_view> keywords;
    for (int k = 0; k < scanKeywords().size(); ++k)
        keywords.push_back(scanKeywords().keyword(k));
    return keywords;
}

namespace {

// The declaration of `match`, the keyword found in `line`, if it has one.
bool declarationOf(const KeywordSet::Match& m, std::string_view line, const QuoteCursor& quotes,
                   ListKind& list, std::string_view& name) {
    if (!m.found())
        return false;
    const std::size_t close = quotes.next(m.nameStart);
    // A name without its closing quote has no end: such a line declares nothing.
    if (close == std::string_view::npos)
        return false;
    list = kTargets[m.index];
    name = line.substr(m.nameStart, close - m.nameStart);
    return true;
}

}  // namespace

bool declarationIn(std::string_view line, const QuoteCursor& quotes, ListKind& list,
                   std::string_view& name) {
    return declarationOf(scanKeywords().find(line, quotes), line, quotes, list, name);
}

namespace {

// Scans the reader's lines, handing each declaration to
// found(list, name, line). Line numbers count from 1 at the reader's first
// line. The lines are taken a block at a time, and only those that hold a
// keyword are looked at on their own.
template <typename Found>
ScanOutcome scanLines(LineReader& reader, bool checkMarker, Found found) {
    ScanOutcome outcome;
    const KeywordSet& keywords = scanKeywords();
    LineRun run;
    while (reader.nextRun(run)) {
        const std::string_view text = run.text();
        if (checkMarker && outcome.lines == 0 &&
            text.substr(0, run.lineEnd(0)).find("ACCEL_ASCII") == std::string_view::npos) {
            outcome.lines = 1;
            outcome.markerFound = false;
            break;
        }
        const QuoteCursor quotes = run.quotes();
        int lines = outcome.lines;  // before `counted`
        std::size_t counted = 0;
        int index;
        for (std::size_t at = keywords.nextEnd(text, quotes, 0, index);
             at != std::string_view::npos;) {
            const std::size_t end = run.lineEnd(at);
            lines += run.lineEndsIn(counted, at);
            counted = at;
            // The run up to the end of the keyword's line stands for the
            // line, so that positions need no moving and the line's start
            // need not be looked for: no keyword spans a line end, and none
            // ends on this line before `at`, so the search in the line
            // starts from the one found there.
            const std::string_view line = text.substr(0, end);
            const QuoteCursor lineQuotes = run.quotes(0, end);
            ListKind list;
            std::string_view name;
            if (declarationOf(keywords.findFrom(line, lineQuotes, at, index), line, lineQuotes,
                              list, name))
                found(list, name, lines + 1);
            at = keywords.nextEnd(text, quotes, end, index);
        }
        outcome.lines += run.lines();
    }
    return outcome;
}

// A large file is scanned in parts of two megabytes by several threads,
// each part being the lines that start in its byte range. Small files and
// inputs whose size is unknown are read as one part.
constexpr long long kPartBytes = 2 << 20;
constexpr long long kMaxParts = 256;

std::size_t partCount(long long size, std::size_t parts) {
    if (parts == 0 && workerThreads() > 1)
        parts = static_cast<std::size_t>(std::min(size / kPartBytes, kMaxParts));
    return parts >= 2 && size > 0 ? parts : 1;
}

struct PartState {
    ScanOutcome outcome;
    std::uint64_t hash = 0;  // of the blocks that start in the part's range
    bool ctrlZ = false;
    std::exception_ptr error;
};

// Scans `count` parts side by side on `threads`: found(k, list, name, line) for every
// declaration of part k, its line counted from 1 at the part's start, then
// done(k) on the same thread, a failed part too. The outcome covers everything up to the first part
// that failed, met a Ctrl+Z or found no marker, that part included; what lies after it was never
// input. The error of that part, if any, goes to `error`; `partLines` gets the lines before each
// part that counts.
template <typename Found, typename Done>
ScanOutcome scanParts(const fs::InputFile& file, long long size, std::size_t count,
                      unsigned threads, bool stamp, Found found, Done done,
                      std::vector<int>& partLines, std::exception_ptr& error) {
    std::vector<PartState> states(count);
    // One descriptor for all parts, and each thread's reader memory handed
    // from its part to the next: a reader of its own per part opened the
    // path again and allocated its block and marks again, system calls and
    // page faults that every thread took at once. The parts also read one
    // and the same file, even should the path be replaced meanwhile.
    std::vector<LineReader::Memory> memory(threads);
    forEachInParallel(count, threads, [&](std::size_t k, unsigned worker) {
        PartState& part = states[k];
        try {
            const long long from = count == 1 ? 0 : partStart(size, k, count);
            const long long to = count == 1 ? -1 : partStart(size, k + 1, count);
            std::optional<RangeHasher> hasher;
            if (stamp)
                hasher.emplace(from, to);
            LineReader reader(file, from, to, hasher ? &*hasher : nullptr,
                              std::move(memory[worker]));
            part.outcome =
                scanLines(reader, k == 0, [&](ListKind list, std::string_view name, int line) {
                    found(k, list, name, line);
                });
            part.ctrlZ = reader.stoppedAtCtrlZ();
            memory[worker] = reader.takeMemory();
            if (hasher)
                part.hash = hasher->finish();
        } catch (...) {
            part.error = std::current_exception();
        }
        // What a part found before it failed stays: it is made ready too.
        try {
            done(k);
        } catch (...) {
            if (!part.error)
                part.error = std::current_exception();
        }
    });
    ScanOutcome outcome;
    partLines.clear();
    std::size_t used = 0;
    while (used < count) {
        const PartState& p = states[used++];
        partLines.push_back(outcome.lines);
        outcome.lines += p.outcome.lines;
        outcome.markerFound = outcome.markerFound && p.outcome.markerFound;
        if (p.error || p.ctrlZ || !p.outcome.markerFound)
            break;
    }
    error = states[used - 1].error;
    ContentStamp content{0, 0};
    for (const PartState& p : states) {
        // Past the end of the input only the stamp needs the bytes.
        if (stamp && p.error && !error)
            error = p.error;
        content.hash += p.hash;
    }
    content.size = size;
    if (stamp && !error)
        outcome.content = content;
    return outcome;
}

// What the parts found, kept until the lists are made from it: each part
// holds its names in one string and, per list, where each name lies.
struct Findings {
    // Twelve bytes: a big board's lists hold millions of these, and they are
    // most of what a scan holds.
    struct Name {
        std::uint32_t offset;
        std::uint32_t length;
        int line;  // counted from 1 at the part's first line
    };
    struct Part {
        std::string names;
        std::array<std::vector<Name>, kListCount> lists;
        std::string_view name(const Name& n) const { return {names.data() + n.offset, n.length}; }
    };
    std::vector<Part> parts;
    std::vector<int> partLines;  // the lines before each part
    int line(std::size_t part, const Name& n) const { return partLines[part] + n.line; }
};

// The order of a list by `key`: by name as the key says (0: none), equal
// names by line, which in parts `ka` and `kb` (file order) is the order of
// the parts and then of the lines within.
bool before(const Findings::Part& pa, std::size_t ka, const Findings::Name& a,
            const Findings::Part& pb, std::size_t kb, const Findings::Name& b, int key) {
    if (key != 0) {
        int r = compareNames(pa.name(a), pb.name(b));
        if (r != 0)
            return (r < 0) == (key > 0);
    }
    return ka != kb ? ka < kb : a.line < b.line;
}

// Puts a part's names of each list in the order of keys[list] (0: file
// order), and its string of names in the order of the lists, so that the
// merge reads each run's names front to back. The names' prefix keys are
// only held while the part is sorted: most names are told apart by them
// without a look at the names.
void sortPart(Findings::Part& part, const std::array<int, kListCount>& keys) {
    std::string names;
    names.reserve(part.names.size());
    std::size_t most = 0;
    for (const auto& list : part.lists)
        most = std::max(most, list.size());
    // Room for the keys of the longest list and as much again to sort them
    // in, left as it comes: a vector would first clear what the keys overwrite.
    const std::unique_ptr<PrefixItem[]> room(new PrefixItem[2 * most]);
    std::vector<Findings::Name> sorted;
    for (std::size_t l = 0; l < kAllLists.size(); ++l) {
        auto& list = part.lists[l];
        const int key = keys[l];
        const std::span<PrefixItem> order(room.get(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::uint64_t p = key == 0 ? 0 : prefixKey(part.name(list[i]));
            order[i] = {key < 0 ? ~p : p, static_cast<std::uint32_t>(i)};
        }
        std::span<const PrefixItem> inOrder = order;
        // The names were found in file order: equal ones keep it.
        if (key != 0) {
            const std::span<PrefixItem> scratch(room.get() + most, list.size());
            inOrder = sortByPrefix(order, scratch, [&](const PrefixItem& a, const PrefixItem& b) {
                const int r = compareNames(part.name(list[a.index]), part.name(list[b.index]));
                return r != 0 && (r < 0) == (key > 0);
            });
        }
        sorted.clear();
        sorted.reserve(list.size());
        for (const PrefixItem& o : inOrder) {
            const Findings::Name& n = list[o.index];
            sorted.push_back({static_cast<std::uint32_t>(names.size()), n.length, n.line});
            names.append(part.name(n));
        }
        list.swap(sorted);
        list.shrink_to_fit();
    }
    part.names.swap(names);
}

// Scans the file into `found`, each part's names of a list ordered by
// keys[list] (0: file order), the parts after the last that counts dropped.
ScanOutcome scanFound(const std::string& path, std::size_t parts, bool stamp,
                      const std::array<int, kListCount>& keys, Findings& found,
                      std::exception_ptr& error) {
    const fs::InputFile file(path);
    const long long size = file.size();
    const std::size_t count = partCount(size, parts);
    found.parts.assign(count, {});
    ScanOutcome outcome = scanParts(
        file, size, count, workerThreads(), stamp,
        [&](std::size_t k, ListKind list, std::string_view name, int line) {
            Findings::Part& part = found.parts[k];
            if (part.names.size() + name.size() > UINT32_MAX)
                throw FormatError("File \"" + fileNamePart(path) +
                                  "\" holds names too long to list");
            part.lists[listIndex(list)].push_back({static_cast<std::uint32_t>(part.names.size()),
                                                   static_cast<std::uint32_t>(name.size()), line});
            part.names.append(name);
        },
        [&](std::size_t k) { sortPart(found.parts[k], keys); }, found.partLines, error);
    found.parts.resize(found.partLines.size());
    return outcome;
}

// The entries of a piece of a merged list. Fewer in all are merged on the
// calling thread: starting threads for them would cost more than the
// merge, the more so on a busy machine, where each waits for a processor.
constexpr std::size_t kPieceEntries = 8192;

std::size_t listSize(const Findings& found, std::size_t list) {
    std::size_t n = 0;
    for (const Findings::Part& p : found.parts)
        n += p.lists[list].size();
    return n;
}

// The threads worth merging `entries` entries on, the calling one included.
unsigned mergeThreads(std::size_t entries) {
    return entries < kPieceEntries ? 1 : workerThreads();
}

// One list of what was found in its order: every part's run merged, cut
// into pieces that can be visited side by side.
class MergedList {
  public:
    MergedList(const Findings& found, std::size_t list, int key)
        : m_found(found), m_list(list), m_key(key) {
        const std::size_t runs = found.parts.size();
        m_size = listSize(found, list);
        const std::size_t pieces = std::clamp<std::size_t>(m_size / kPieceEntries, 1, kMaxPieces);
        // Splitters from a sample of every run; each run is cut where they fall.
        std::vector<Ref> sample;
        const std::size_t stride = std::max<std::size_t>(1, m_size / (pieces * 16));
        for (std::size_t k = 0; k < runs; ++k) {
            for (std::size_t i = stride / 2; i < run(k).size(); i += stride)
                sample.push_back({k, i});
        }
        std::sort(sample.begin(), sample.end(),
                  [&](const Ref& a, const Ref& b) { return less(a, b); });
        m_cuts.assign((pieces + 1) * runs, 0);
        for (std::size_t p = 1; p < pieces; ++p) {
            const Ref splitter = sample.empty() ? Ref{0, 0} : sample[p * sample.size() / pieces];
            for (std::size_t k = 0; k < runs; ++k) {
                std::size_t lo = 0, hi = run(k).size();
                while (lo < hi) {
                    std::size_t mid = (lo + hi) / 2;
                    if (less(Ref{k, mid}, splitter))
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                m_cuts[p * runs + k] = sample.empty() ? 0 : lo;
            }
        }
        for (std::size_t k = 0; k < runs; ++k)
            m_cuts[pieces * runs + k] = run(k).size();
        m_starts.assign(pieces + 1, 0);
        for (std::size_t p = 1; p <= pieces; ++p) {
            std::size_t n = 0;
            for (std::size_t k = 0; k < runs; ++k)
                n += m_cuts[p * runs + k];
            m_starts[p] = n;
        }
    }

    std::size_t size() const { return m_size; }
    std::size_t pieces() const { return m_starts.size() - 1; }
    // Where piece p starts in the list's order.
    std::size_t pieceStart(std::size_t p) const { return m_starts[p]; }

    // visit(name, line) for each entry of piece p, in order.
    template <typename Visit>
    void visit(std::size_t p, Visit visit) const {
        const std::size_t runs = m_found.parts.size();
        // Each cursor holds the prefix key of its next name (reversed for
        // a descending key, zero without one): most steps of the heap are
        // decided by it, without a look at the names.
        struct Cursor {
            std::uint64_t prefix;
            std::size_t run, at, end;
        };
        auto prefixAt = [&](std::size_t k, std::size_t i) -> std::uint64_t {
            if (m_key == 0)
                return 0;
            const std::uint64_t key = prefixKey(m_found.parts[k].name(run(k)[i]));
            return m_key < 0 ? ~key : key;
        };
        std::vector<Cursor> heap;
        for (std::size_t k = 0; k < runs; ++k) {
            std::size_t from = m_cuts[p * runs + k], to = m_cuts[(p + 1) * runs + k];
            if (from < to)
                heap.push_back({prefixAt(k, from), k, from, to});
        }
        // A min-heap on each cursor's next entry.
        auto after = [&](const Cursor& a, const Cursor& b) {
            if (a.prefix != b.prefix)
                return b.prefix < a.prefix;
            return less(Ref{b.run, b.at}, Ref{a.run, a.at});
        };
        std::make_heap(heap.begin(), heap.end(), after);
        while (!heap.empty()) {
            Cursor& top = heap.front();
            const Findings::Part& part = m_found.parts[top.run];
            const Findings::Name& n = part.lists[m_list][top.at];
            visit(part.name(n), m_found.line(top.run, n));
            if (heap.size() == 1) {
                // The last run left goes on in its own order.
                for (std::size_t i = top.at + 1; i < top.end; ++i) {
                    const Findings::Name& m = part.lists[m_list][i];
                    visit(part.name(m), m_found.line(top.run, m));
                }
                return;
            }
            std::pop_heap(heap.begin(), heap.end(), after);
            Cursor& next = heap.back();
            if (++next.at < next.end) {
                next.prefix = prefixAt(next.run, next.at);
                std::push_heap(heap.begin(), heap.end(), after);
            } else {
                heap.pop_back();
            }
        }
    }

  private:
    static constexpr std::size_t kMaxPieces = 4096;
    struct Ref {
        std::size_t run, at;
    };
    const std::vector<Findings::Name>& run(std::size_t k) const {
        return m_found.parts[k].lists[m_list];
    }
    // The order of the list: by name as the key says, equal names by line.
    bool less(const Ref& a, const Ref& b) const {
        return before(m_found.parts[a.run], a.run, run(a.run)[a.at], m_found.parts[b.run], b.run,
                      run(b.run)[b.at], m_key);
    }

    const Findings& m_found;
    std::size_t m_list;
    int m_key;
    std::size_t m_size = 0;
    std::vector<std::size_t> m_cuts;  // per piece boundary, per run
    std::vector<std::size_t> m_starts;
};

// Appends what was found to the lists, each in the order of keys[list].
void fillLists(const Findings& found, const std::array<int, kListCount>& keys, NameLists& lists) {
    struct Task {
        std::size_t list;
        std::size_t piece;
    };
    std::vector<std::unique_ptr<MergedList>> merged;
    std::vector<Task> tasks;
    std::array<std::size_t, kListCount> before{};
    for (std::size_t l = 0; l < kAllLists.size(); ++l) {
        merged.push_back(std::make_unique<MergedList>(found, l, keys[l]));
        for (std::size_t p = 0; p < merged[l]->pieces(); ++p)
            tasks.push_back({l, p});
    }
    std::size_t all = 0;
    for (const auto& list : merged)
        all += list->size();
    const unsigned threads = mergeThreads(all);
    // The entries are made by the threads that fill them, so that their
    // memory is first touched side by side.
    forEachInParallel(kListCount, threads, [&](std::size_t l) {
        Entries& entries = lists[kAllLists[l]].entries();
        before[l] = entries.size();
        entries.resize(before[l] + merged[l]->size());
    });
    forEachInParallel(tasks.size(), threads, [&](std::size_t t) {
        const MergedList& list = *merged[tasks[t].list];
        Entries& entries = lists[kAllLists[tasks[t].list]].entries();
        std::size_t at = before[tasks[t].list] + list.pieceStart(tasks[t].piece);
        list.visit(tasks[t].piece, [&](std::string_view name, int line) {
            Entry& e = entries[at++];
            e.oldName.assign(name.data(), name.size());
            e.newName = e.oldName;
            e.line = line;
        });
    });
}

std::array<int, kListCount> keysOf(const NameLists& lists) {
    std::array<int, kListCount> keys{};
    for (std::size_t l = 0; l < kAllLists.size(); ++l)
        keys[l] = lists[kAllLists[l]].tag;
    return keys;
}

ScanOutcome scanIntoLists(const std::string& path, NameLists& lists, std::size_t parts, bool stamp,
                          const std::array<int, kListCount>& keys) {
    Findings found;
    std::exception_ptr error;
    ScanOutcome outcome = scanFound(path, parts, stamp, keys, found, error);
    fillLists(found, keys, lists);
    if (error)
        std::rethrow_exception(error);
    return outcome;
}

}  // namespace

ScanOutcome scan(LineReader& reader, NameLists& lists) {
    return scanLines(reader, true, [&](ListKind list, std::string_view name, int line) {
        lists[list].append(name, line);
    });
}

ScanOutcome scanFile(const std::string& path, NameLists& lists, std::size_t parts, bool stamp) {
    return scanIntoLists(path, lists, parts, stamp, {});
}

ScanOutcome loadFile(const std::string& path, NameLists& lists, bool stamp, std::size_t parts) {
    lists.clearAll();
    return scanIntoLists(path, lists, parts, stamp, keysOf(lists));
}

ScanOutcome scanFileInOrder(const std::string& path, int key, const EntryFormat& format,
                            const std::function<void(std::string_view)>& write,
                            const ListEdge& edge, bool leaveMemory) {
    std::array<int, kListCount> keys;
    keys.fill(key);
    // Each output text on cache lines of its own: the threads append to theirs
    // side by side, and strings that shared a line made every append wait
    // for the line to come back from another core.
    struct alignas(64) Text {
        std::string bytes;
    };
    // Everything the listing holds, so that a caller that exits right after
    // can leave it to the system: freeing a big board's parts, runs and
    // texts took milliseconds of returning memory page by page, which the
    // exit does at once.
    struct Held {
        Findings found;
        std::vector<std::unique_ptr<MergedList>> merged;
        std::vector<Text> texts;
        Held* next = nullptr;
    };
    auto held = std::make_unique<Held>();
    Findings& found = held->found;
    std::exception_ptr error;
    ScanOutcome outcome = scanFound(path, 0, false, keys, found, error);
    if (error)
        std::rethrow_exception(error);
    if (!outcome.markerFound)
        return outcome;
    // A thread for each list that fills a piece: the others take no time.
    unsigned bigLists = 0;
    for (std::size_t l = 0; l < kAllLists.size(); ++l)
        bigLists += listSize(found, l) >= kPieceEntries;
    std::vector<std::unique_ptr<MergedList>>& merged = held->merged;
    merged.resize(kListCount);
    forEachInParallel(kListCount, std::clamp(bigLists, 1u, workerThreads()), [&](std::size_t l) {
        merged[l] = std::make_unique<MergedList>(found, l, key);
    });
    struct Task {
        std::size_t list, piece;
    };
    std::vector<Task> tasks;
    for (std::size_t l = 0; l < kAllLists.size(); ++l) {
        for (std::size_t p = 0; p < merged[l]->pieces(); ++p)
            tasks.push_back({l, p});
    }
    // Room for a piece's text at once, from the names' mean length and
    // a little for the rest of an entry: growing the text while it is made
    // moved it several times.
    std::size_t entries = 0, nameBytes = 0;
    for (std::size_t l = 0; l < kAllLists.size(); ++l)
        entries += merged[l]->size();
    for (const Findings::Part& part : found.parts)
        nameBytes += part.names.size();
    const std::size_t entryBytes = nameBytes / std::max<std::size_t>(entries, 1) + 24;
    // The pieces are made side by side while the ones before them are
    // written; a short listing is made on this thread alone.
    const unsigned threads = mergeThreads(entries) > 1 ? workerThreads() : 0;
    std::vector<Text>& texts = held->texts;
    texts.resize(std::max(1u, threads * 2));
    forEachInOrder(
        tasks.size(), threads, texts.size(),
        [&](std::size_t t, std::size_t slot) {
            std::string& text = texts[slot].bytes;
            text.clear();
            const MergedList& list = *merged[tasks[t].list];
            const std::size_t p = tasks[t].piece;
            text.reserve((list.pieceStart(p + 1) - list.pieceStart(p)) * entryBytes);
            const ListKind kind = kAllLists[tasks[t].list];
            // Pieces may be empty, the first ones of a list too: its edges
            // go on the pieces that hold its first and last entries.
            const std::size_t from = list.pieceStart(p), to = list.pieceStart(p + 1);
            if (edge && from == 0 && (to > 0 || p + 1 == list.pieces()))
                edge(text, kind, true);
            list.visit(p, [&](std::string_view name, int line) { format(text, kind, name, line); });
            if (edge && to == list.size() && (from < to || p == 0))
                edge(text, kind, false);
        },
        [&](std::size_t, std::size_t slot) {
            write(texts[slot].bytes);
            return true;
        });
    if (leaveMemory) {
        // Still reachable from here, as memory held to the end is, so that
        // a leak checker does not count it as lost.
        static std::atomic<Held*> left{nullptr};
        held->next = left.exchange(held.get());
        static_cast<void>(held.release());
    }
    return outcome;
}

ScanOutcome scanDeclarations(const std::string& path, bool stamp, const DeclarationSink& found,
                             std::vector<int>& partLines) {
    const fs::InputFile file(path);
    const long long size = file.size();
    std::exception_ptr error;
    ScanOutcome outcome = scanParts(
        file, size, partCount(size, 0), sideThreads(), stamp, found, [](std::size_t) {}, partLines,
        error);
    if (error)
        std::rethrow_exception(error);
    return outcome;
}

}  // namespace lorvane
