// The line reader: lines never hold a CR, an LF or Ctrl+Z, nothing after
// Ctrl+Z is read, and writing the lines with the line end a copy takes and
// reading them again gives the same lines. Each line's quote positions are
// those of its text, and a reader started at any byte up to the first Ctrl+Z
// returns exactly the lines that start there or later, as does one that
// also ends at a later byte for the lines that start before it. Read by
// runs, every reader gives the same lines, and a run's copy is its lines
// with the line end asked for.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/FuzzSupport.h"

using namespace lorvane;

namespace {

// The lines of the reader's runs; each run's copy goes to `copy`.
std::vector<std::string> runLines(LineReader& reader, LineEnd end, std::string& copy) {
    std::vector<std::string> lines;
    LineRun run;
    while (reader.nextRun(run)) {
        const std::string_view text = run.text();
        int count = 0;
        for (std::size_t at = 0; at < text.size(); ++count) {
            const std::size_t stop = run.lineEnd(at);
            FUZZ_CHECK(run.lineStart(stop == at ? at : stop - 1) == at);
            lines.emplace_back(text.substr(at, stop - at));
            at = run.after(stop);
        }
        FUZZ_CHECK(count == run.lines());
        run.copyLines(copy, 0, text.size(), end);
    }
    return lines;
}

std::string joinedWith(const std::vector<std::string>& lines, std::string_view end) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += end;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lines = fuzz::linesOf(text);
    auto memory = LineReader::fromMemory(text);
    std::string_view first;
    memory.next(first);
    const std::string_view end = lineEndBytes(memory.lineEnd());
    std::string joined;
    std::size_t total = 0;
    for (const auto& l : lines) {
        FUZZ_CHECK(l.find_first_of("\r\n\x1a") == std::string::npos);
        total += l.size();
        joined += l;
        joined += end;
    }
    std::size_t stop = text.find('\x1a');
    std::string_view kept = text.substr(0, stop);
    FUZZ_CHECK(total <= kept.size());
    // The bytes of the lines are the kept input minus its line ends, and a
    // copy ends its lines in LF only where the first line end is a lone LF.
    std::string expected;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == '\r' || kept[i] == '\n')
            continue;
        expected += kept[i];
    }
    std::size_t firstEnd = kept.find_first_of("\r\n");
    FUZZ_CHECK((end == "\n") == (firstEnd != std::string_view::npos && kept[firstEnd] == '\n'));
    std::string got;
    for (const auto& l : lines)
        got += l;
    FUZZ_CHECK(got == expected);
    FUZZ_CHECK(fuzz::linesOf(joined) == lines);

    struct Line {
        long long start;
        std::string text;
    };
    // One scratch file per fuzzing process, removed when it exits.
    static const struct Scratch {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("lorvane-fuzz-lines-" + std::to_string(::getpid())))
                               .string();
        ~Scratch() { std::remove(path.c_str()); }
    } scratch;
    const std::string& path = scratch.path;
    {
        std::ofstream(path, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(size));
    }
    std::vector<Line> all;
    {
        LineReader reader(path);
        std::string_view line;
        for (long long start = reader.nextLineStart(); reader.next(line);
             start = reader.nextLineStart()) {
            const QuoteCursor& quotes = reader.quotes();
            std::size_t q = quotes.next(0);
            for (std::size_t at = line.find('"'); at != std::string_view::npos;
                 at = line.find('"', at + 1)) {
                FUZZ_CHECK(q == at);
                q = quotes.next(at + 1);
            }
            FUZZ_CHECK(q == std::string_view::npos);
            all.push_back({start, std::string(line)});
        }
    }
    FUZZ_CHECK(all.size() == lines.size());
    {
        auto byRuns = LineReader::fromMemory(text);
        std::string copy;
        FUZZ_CHECK(runLines(byRuns, LineEnd::CrLf, copy) == lines);
        FUZZ_CHECK(copy == joinedWith(lines, "\r\n"));
        FUZZ_CHECK(byRuns.lineEnd() == memory.lineEnd());
    }
    for (long long from : {1LL, static_cast<long long>(size / 3), static_cast<long long>(size / 2),
                           static_cast<long long>(size) - 1}) {
        // Past a Ctrl+Z there is no line to agree on: a reader started
        // there does not see it.
        if (from < 0 || static_cast<std::size_t>(from) > kept.size())
            continue;
        LineReader reader(path, from);
        std::size_t begin = 0;
        while (begin < all.size() && all[begin].start < from)
            ++begin;
        std::size_t i = begin;
        std::string_view line;
        for (long long start = reader.nextLineStart(); reader.next(line);
             start = reader.nextLineStart(), ++i) {
            FUZZ_CHECK(i < all.size());
            FUZZ_CHECK(start == all[i].start);
            FUZZ_CHECK(line == all[i].text);
        }
        FUZZ_CHECK(i == all.size());
        // The same range cut short at a later byte.
        long long to = from + static_cast<long long>(data[0]);
        LineReader part(path, from, to);
        i = begin;
        for (long long start = part.nextLineStart(); part.next(line);
             start = part.nextLineStart(), ++i) {
            FUZZ_CHECK(i < all.size() && start == all[i].start && start < to);
            FUZZ_CHECK(line == all[i].text);
        }
        FUZZ_CHECK(i == all.size() || all[i].start >= to);
        // The same two ranges by runs.
        for (long long end : {-1LL, to}) {
            LineReader runs(path, from, end);
            std::vector<std::string> expected;
            for (std::size_t j = begin; j < all.size() && (end < 0 || all[j].start < end); ++j)
                expected.push_back(all[j].text);
            std::string copy;
            FUZZ_CHECK(runLines(runs, LineEnd::Lf, copy) == expected);
            FUZZ_CHECK(copy == joinedWith(expected, "\n"));
        }
    }
    return 0;
}
