// The line reader, from memory and from a real file, against the lines the
// rules themselves give (each with the offset it starts at): a line ends at
// CR LF, a lone CR or a lone LF, so lines never hold a CR, an LF or Ctrl+Z,
// and nothing after the first Ctrl+Z is read; the bytes of the lines are the
// input up to its Ctrl+Z minus its line ends. A reader from the start says
// whether it stopped at a Ctrl+Z, the line that Ctrl+Z stands in and
// whether text follows it, and that a copy ends its lines in LF exactly
// where the first line end is a lone LF; writing the lines with that line
// end and reading them again gives the same lines. Each line's quote
// positions are those of its text. A reader of the file started at a byte
// up to one past the first Ctrl+Z, and ending at another, returns exactly
// the lines that start in that range. Read by runs, every reader gives the
// same lines, and a run's copy is its lines with the line end asked for.
//
// The input chooses for itself, from its last bytes, the size of the blocks
// the readers take in at a time, and where readers start and end.
#include <cstdint>

#include "fuzz/FuzzSupport.h"

using namespace lorvane;

namespace {

constexpr char kCtrlZ = '\x1a';

struct Line {
    std::size_t start;
    std::string_view text;
    bool operator==(const Line&) const = default;
};

// The lines of the text by the rules, worked out here on their own.
std::vector<Line> ruleLines(std::string_view text) {
    std::vector<Line> lines;
    const std::size_t end = std::min(text.find(kCtrlZ), text.size());
    std::size_t at = 0;
    while (at < end) {
        std::size_t stop = std::min(text.find_first_of("\r\n", at), end);
        lines.push_back({at, text.substr(at, stop - at)});
        if (stop == end)
            break;
        at = stop + 1;
        if (text[stop] == '\r' && at < end && text[at] == '\n')
            ++at;
    }
    return lines;
}

// True when the reader returns the rule lines whose start lies in
// [from, to), each with its quote positions.
bool gives(LineReader& reader, const std::vector<Line>& expected, std::size_t from = 0,
           std::size_t to = std::string_view::npos) {
    auto e = expected.begin();
    while (e != expected.end() && e->start < from)
        ++e;
    std::string_view line;
    for (long long start = reader.nextLineStart(); reader.next(line);
         start = reader.nextLineStart(), ++e) {
        if (e == expected.end() || e->start >= to || start != static_cast<long long>(e->start) ||
            line != e->text)
            return false;
        const QuoteCursor& quotes = reader.quotes();
        std::size_t q = quotes.next(0);
        for (std::size_t at = line.find('"'); at != std::string_view::npos;
             at = line.find('"', at + 1)) {
            FUZZ_CHECK(q == at);
            q = quotes.next(at + 1);
        }
        FUZZ_CHECK(q == std::string_view::npos);
    }
    return e == expected.end() || e->start >= to;
}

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

// The texts of the rule lines whose start lies in [from, to).
std::vector<std::string> textsIn(const std::vector<Line>& lines, std::size_t from = 0,
                                 std::size_t to = std::string_view::npos) {
    std::vector<std::string> texts;
    for (const Line& l : lines) {
        if (l.start >= from && l.start < to)
            texts.emplace_back(l.text);
    }
    return texts;
}

std::string joinedWith(const std::vector<std::string>& lines, std::string_view end) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += end;
    }
    return out;
}

// Values taken two bytes at a time from the end of the input.
class Picks {
  public:
    explicit Picks(std::string_view text) : m_text(text), m_at(text.size()) {}
    // A value in [0, n).
    std::size_t below(std::size_t n) {
        std::size_t v = 0;
        for (int i = 0; i < 2 && m_at > 0; ++i)
            v = v << 8 | static_cast<unsigned char>(m_text[--m_at]);
        return v % n;
    }

  private:
    std::string_view m_text;
    std::size_t m_at;
};

// What a reader that started at the beginning and read every line says
// about the end of the text.
void checkEnd(LineReader& reader, std::string_view text, const std::vector<Line>& lines) {
    const std::size_t z = text.find(kCtrlZ);
    const std::string_view kept = text.substr(0, z);
    const std::size_t firstEnd = kept.find_first_of("\r\n");
    const bool lf = firstEnd != std::string_view::npos && kept[firstEnd] == '\n';
    FUZZ_CHECK(reader.lineEnd() == (lf ? LineEnd::Lf : LineEnd::CrLf));
    FUZZ_CHECK(reader.stoppedAtCtrlZ() == (z != std::string_view::npos));
    if (z == std::string_view::npos) {
        FUZZ_CHECK(!reader.textAfterCtrlZ());
        return;
    }
    // A Ctrl+Z right after a line end starts a line of its own.
    const bool ownLine = lines.empty() || lines.back().start + lines.back().text.size() != z;
    FUZZ_CHECK(reader.ctrlZLine() == static_cast<int>(lines.size() + (ownLine ? 1 : 0)));
    const bool after =
        text.find_first_not_of(std::string_view("\r\n\x1a", 3), z) != std::string_view::npos;
    FUZZ_CHECK(reader.textAfterCtrlZ() == after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<Line> expected = ruleLines(text);
    const std::size_t kept = std::min(text.find(kCtrlZ), size);
    std::size_t total = 0;
    for (const Line& l : expected) {
        FUZZ_CHECK(l.text.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string_view::npos);
        total += l.text.size();
    }
    FUZZ_CHECK(total <= kept);

    auto memory = LineReader::fromMemory(text);
    FUZZ_CHECK(gives(memory, expected));
    checkEnd(memory, text, expected);
    std::string joined;
    for (const Line& l : expected) {
        joined += l.text;
        joined += lineEndBytes(memory.lineEnd());
    }
    const std::vector<Line> rejoined = ruleLines(joined);
    auto again = LineReader::fromMemory(joined);
    FUZZ_CHECK(gives(again, rejoined));
    FUZZ_CHECK(rejoined.size() == expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        FUZZ_CHECK(rejoined[i].text == expected[i].text);
    if (!expected.empty())
        FUZZ_CHECK(again.lineEnd() == memory.lineEnd());

    {
        auto byRuns = LineReader::fromMemory(text);
        std::string copy;
        const std::vector<std::string> texts = textsIn(expected);
        FUZZ_CHECK(runLines(byRuns, LineEnd::CrLf, copy) == texts);
        FUZZ_CHECK(copy == joinedWith(texts, "\r\n"));
        FUZZ_CHECK(byRuns.lineEnd() == memory.lineEnd());
    }

    static const fuzz::ScratchFile scratch("lines");
    fuzz::writeFile(scratch.path(), text);

    // Blocks from a byte up to a little more than the input put block ends
    // anywhere in it, several of them when small. The file's blocks are not
    // quite as small: each costs the system a read, which would make these
    // runs the slowest by far.
    Picks picks(text);
    auto windows = LineReader::fromMemory(text, 1 + picks.below(size + 64));
    FUZZ_CHECK(gives(windows, expected));
    checkEnd(windows, text, expected);
    const std::size_t block = 32 + picks.below(size + 32);
    LineReader whole(scratch.path(), 0, -1, nullptr, block);
    FUZZ_CHECK(whole.size() == static_cast<long long>(size));
    FUZZ_CHECK(gives(whole, expected));
    checkEnd(whole, text, expected);
    for (int k = 0; k < 2; ++k) {
        const std::size_t from = picks.below(size + 3);
        const std::size_t to = k == 0 ? std::string_view::npos : from + picks.below(size + 2);
        // A Ctrl+Z before the byte ahead of `from` is not seen: past it there
        // is no line to agree on.
        if (from > kept + 1)
            continue;
        LineReader part(scratch.path(), static_cast<long long>(from),
                        to == std::string_view::npos ? -1 : static_cast<long long>(to), nullptr,
                        block);
        FUZZ_CHECK(gives(part, expected, from, to));
        // The same range by runs.
        LineReader runs(scratch.path(), static_cast<long long>(from),
                        to == std::string_view::npos ? -1 : static_cast<long long>(to), nullptr,
                        block);
        const std::vector<std::string> texts = textsIn(expected, from, to);
        std::string copy;
        FUZZ_CHECK(runLines(runs, LineEnd::Lf, copy) == texts);
        FUZZ_CHECK(copy == joinedWith(texts, "\n"));
    }
    return 0;
}
