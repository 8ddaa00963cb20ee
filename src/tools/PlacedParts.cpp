#include "tools/PlacedParts.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "core/Error.h"
#include "core/Parallel.h"
#include "namelists/Scan.h"

namespace lorvane {

namespace {

constexpr std::string_view kPatternKey = "(pattern (patternRef \"";
constexpr std::string_view kRefDesKey = "\") (refDesRef \"";
constexpr std::string_view kPlaceKey = "(pt ";
constexpr std::string_view kFlippedKey = "(isFlipped True)";
constexpr std::string_view kFileUnitsKey = "(fileUnits ";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The first `key` at or after `from` that lies outside quoted text, `from`
// itself lying outside; a quote left open hides the rest of the line.
std::size_t findUnquoted(std::string_view line, const QuoteCursor& quotes, std::size_t from,
                         std::string_view key) {
    while (from < line.size()) {
        std::size_t open = quotes.next(from);
        std::size_t end = open == std::string_view::npos ? line.size() : open;
        std::size_t at = line.substr(0, end).find(key, from);
        if (at != std::string_view::npos)
            return at;
        if (open == std::string_view::npos)
            break;
        std::size_t close = quotes.next(open + 1);
        if (close == std::string_view::npos)
            break;
        from = close + 1;
    }
    return std::string_view::npos;
}

// A length unit as a multiplier m * 10^e: the exact digits of a number in it
// are its e first decimals.
struct UnitScale {
    Length factor;
    int exactDecimals;
};

UnitScale scaleOf(LengthUnit unit) {
    return unit == LengthUnit::Mil ? UnitScale{254, 6} : UnitScale{1, 10};
}

Length lengthPer(LengthUnit unit) {
    return unit == LengthUnit::Mil ? kLengthPerMil : kLengthPerMm;
}

struct Refusal {
    int line;  // 1-based, counted from the first line of the reader
    std::string what;
};

[[noreturn]] void refuse(std::string_view fileName, const Refusal& r) {
    std::string text = "File \"" + fileNamePart(fileName) + "\"";
    if (r.line > 0)
        text += ", line " + std::to_string(r.line);
    throw FormatError(text + ": " + r.what);
}

// The text from `at` to its closing parenthesis, for a message; at most 80
// bytes, since a line may never close it.
std::string placeText(std::string_view line, std::size_t at) {
    std::size_t close = line.find(')', at);
    std::size_t end = close == std::string_view::npos ? line.size() : close + 1;
    return std::string(line.substr(at, std::min<std::size_t>(end - at, 80)));
}

// One coordinate of a place: a number, then its unit either right after it
// or after blanks, or no unit for the file's.
std::optional<Length> readCoordinate(std::string_view text, std::size_t& i, LengthUnit fileUnit) {
    while (i < text.size() && isBlank(text[i]))
        ++i;
    std::size_t begin = i;
    while (i < text.size() && !isBlank(text[i]) && !isAsciiLetter(text[i]) && text[i] != ')')
        ++i;
    std::string_view number = text.substr(begin, i - begin);
    std::size_t word = i;
    while (word < text.size() && isBlank(text[word]))
        ++word;
    std::size_t wordEnd = word;
    while (wordEnd < text.size() && isAsciiLetter(text[wordEnd]))
        ++wordEnd;
    LengthUnit unit = fileUnit;
    if (wordEnd > word) {
        std::optional<LengthUnit> given = parseLengthUnit(text.substr(word, wordEnd - word));
        if (!given)
            return std::nullopt;
        unit = *given;
        i = wordEnd;
    }
    return parseLength(number, unit);
}

// Turns the lines of a board, or of one byte range of it, into placed parts.
class PartLines {
  public:
    // With a unit the header's (fileUnits ...) has been read already and
    // these lines do not look for it.
    explicit PartLines(std::optional<LengthUnit> fileUnit)
        : m_unit(fileUnit.value_or(LengthUnit::Mil)), m_unitKnown(fileUnit.has_value()) {}

    LengthUnit unit() const { return m_unit; }

    // Reads line `number`; a pattern line adds its part. Nothing, or why the
    // line cannot be read.
    std::optional<Refusal> read(std::string_view line, const QuoteCursor& quotes, int number,
                                PlacedParts& parts) {
        std::optional<PatternLine> pattern = findPatternLine(line);
        if (!pattern) {
            if (!m_unitKnown && line.find(kFileUnitsKey) != std::string_view::npos)
                return readFileUnits(line, number);
            return std::nullopt;
        }
        m_unitKnown = true;  // a later (fileUnits ...) would come too late for this part
        std::string name(pattern->designator);
        // Two parts on one line cannot be told apart: the second would go
        // unnumbered, and the rewrite would rename only one of them.
        if (line.find(kPatternKey, pattern->after) != std::string_view::npos) {
            return Refusal{number, "the pattern line of \"" + name +
                                       "\" holds a second pattern; each placed part needs a line "
                                       "of its own"};
        }
        std::size_t at = findUnquoted(line, quotes, pattern->after, kPlaceKey);
        if (at == std::string_view::npos)
            return Refusal{number, "the pattern line of \"" + name + "\" gives no place (pt X Y)"};
        std::size_t i = at + kPlaceKey.size();
        std::optional<Length> x = readCoordinate(line, i, m_unit);
        std::optional<Length> y = x ? readCoordinate(line, i, m_unit) : std::nullopt;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (!y || i >= line.size() || line[i] != ')') {
            return Refusal{number, "the place of \"" + name +
                                       "\" does not parse: " + placeText(line, at) +
                                       " (two numbers, each in mil or mm, are expected)"};
        }
        bool bottom = findUnquoted(line, quotes, pattern->after, kFlippedKey) != line.npos;
        parts.push_back({std::move(name), number, *x, *y, bottom});
        return std::nullopt;
    }

    // Takes the unit of a (fileUnits ...) line.
    std::optional<Refusal> readFileUnits(std::string_view line, int number) {
        std::size_t at = line.find(kFileUnitsKey);
        std::size_t begin = at + kFileUnitsKey.size();
        std::size_t end = line.find(')', begin);
        std::optional<LengthUnit> unit;
        if (end != std::string_view::npos) {
            std::string_view word = line.substr(begin, end - begin);
            while (!word.empty() && isBlank(word.back()))
                word.remove_suffix(1);
            unit = parseLengthUnit(word);
        }
        if (!unit) {
            return Refusal{
                number, "unknown file unit: " + placeText(line, at) + " (Mil or mm is expected)"};
        }
        m_unit = *unit;
        m_unitKnown = true;
        return std::nullopt;
    }

  private:
    LengthUnit m_unit;
    bool m_unitKnown;
};

Refusal noMarker() {
    return {1, kNotPcadAscii};
}

Refusal nothingPlaced(int lines) {
    return {0, "no pattern line places a part (" + std::to_string(lines) + " lines read)"};
}

// The file's unit from its first lines: those before the first pattern
// line, up to its (fileUnits ...).
LengthUnit headerUnit(const std::string& path) {
    LineReader input(path);
    PartLines lines(std::nullopt);
    std::string_view line;
    for (int number = 1; input.next(line); ++number) {
        if (number == 1 && line.find("ACCEL_ASCII") == std::string_view::npos)
            refuse(path, noMarker());
        if (findPatternLine(line))
            break;
        if (line.find(kFileUnitsKey) != std::string_view::npos) {
            if (std::optional<Refusal> r = lines.readFileUnits(line, number))
                refuse(path, *r);
            break;
        }
    }
    return lines.unit();
}

// Adds the name `line` declares in the Comps list, as the scan finds it.
void addComp(std::string_view line, const QuoteCursor& quotes, CompNames& comps) {
    ListKind list;
    std::string_view name;
    if (declarationIn(line, quotes, list, name) && list == ListKind::Comps)
        comps.emplace_back(name);
}

// A large board is read in byte ranges of two megabytes by several threads,
// each range being the lines that start in it; the parts are joined in file
// order afterwards, with the line numbers counted from the file's start.
constexpr long long kRangeBytes = 2 << 20;
constexpr long long kMaxRanges = 256;

struct Range {
    PlacedParts parts;
    CompNames comps;
    int lines = 0;
    bool ctrlZ = false;
    std::optional<Refusal> refusal;
    std::exception_ptr error;
};

// The keywords that pick the lines of a range worth reading on their own:
// the pattern key and, with `comps`, those that declare a Comps name. Each
// ends in a blank and a quote, so one search over the quotes after blanks
// finds every line that holds any of them, the pattern key wherever it
// lies. The other keywords of a scan declare no Comps name: their lines
// would be read for nothing.
KeywordSet pickingKeywords(bool comps) {
    std::vector<std::string_view> keywords{kPatternKey};
    if (comps) {
        const std::vector<std::string_view> declaring = declarationKeywords();
        for (std::size_t i = 0; i < declaring.size(); ++i) {
            if (scanKeywordList(static_cast<int>(i)) == ListKind::Comps)
                keywords.push_back(declaring[i]);
        }
    }
    return KeywordSet(keywords);
}

// The lines of a range a block at a time: only those that hold one of
// `picking` are looked at on their own; on a big board they are few.
void readRange(LineReader& input, PartLines& lines, const KeywordSet& picking, bool comps,
               Range& range) {
    constexpr std::size_t npos = std::string_view::npos;
    LineRun run;
    while (!range.refusal && input.nextRun(run)) {
        const std::string_view text = run.text();
        const QuoteCursor quotes = run.quotes();
        int number = range.lines;  // the lines before `counted`
        std::size_t counted = 0;
        for (std::size_t at = picking.nextEnd(text, quotes, 0); !range.refusal && at != npos;) {
            const std::size_t start = run.lineStart(at), end = run.lineEnd(at);
            number += run.lineEndsIn(counted, start);
            counted = start;
            const std::string_view line = text.substr(start, end - start);
            const QuoteCursor lineQuotes = run.quotes(start, end);
            range.refusal = lines.read(line, lineQuotes, number + 1, range.parts);
            if (comps)
                addComp(line, lineQuotes, range.comps);
            at = picking.nextEnd(text, quotes, end);
        }
        range.lines += run.lines();
    }
}

PlacedParts readInRanges(const std::string& path, long long size, std::size_t count,
                         CompNames* comps) {
    LengthUnit unit = headerUnit(path);
    const KeywordSet picking = pickingKeywords(comps != nullptr);
    std::vector<Range> ranges(count);
    forEachInParallel(count, workerThreads(), [&](std::size_t k) {
        Range& range = ranges[k];
        try {
            LineReader input(path, partStart(size, k, count), partStart(size, k + 1, count));
            PartLines lines(unit);
            readRange(input, lines, picking, comps != nullptr, range);
            range.ctrlZ = input.stoppedAtCtrlZ();
        } catch (...) {
            range.error = std::current_exception();
        }
    });
    // Joined in room made once: grown a part at a time, the hundreds of
    // thousands of parts of a big board would be moved again and again into
    // fresh memory.
    std::size_t partCount = 0, compCount = 0;
    for (const Range& range : ranges) {
        partCount += range.parts.size();
        compCount += range.comps.size();
    }
    PlacedParts parts;
    parts.reserve(partCount);
    if (comps)
        comps->reserve(comps->size() + compCount);
    // Every range up to the first that failed or met a Ctrl+Z counts; what
    // lies after a Ctrl+Z was never input.
    int before = 0;
    for (Range& range : ranges) {
        if (range.error)
            std::rethrow_exception(range.error);
        if (range.refusal)
            refuse(path, {before + range.refusal->line, range.refusal->what});
        for (PlacedPart& part : range.parts) {
            part.line += before;
            parts.push_back(std::move(part));
        }
        if (comps)
            std::move(range.comps.begin(), range.comps.end(), std::back_inserter(*comps));
        before += range.lines;
        if (range.ctrlZ)
            break;
    }
    if (parts.empty())
        refuse(path, nothingPlaced(before));
    return parts;
}

}  // namespace

std::optional<PatternLine> findPatternLine(std::string_view line) {
    long long b = PosFrom(kPatternKey, line, 1);
    if (b == 0)
        return std::nullopt;
    long long c = PosFrom(kRefDesKey, line, b + static_cast<long long>(kPatternKey.size()));
    if (c == 0)
        return std::nullopt;
    long long nameStart = c + static_cast<long long>(kRefDesKey.size());
    long long d = PosFrom("\"", line, nameStart);
    if (d == 0)
        return std::nullopt;
    return PatternLine{line.substr(static_cast<std::size_t>(nameStart - 1),
                                   static_cast<std::size_t>(d - nameStart)),
                       static_cast<std::size_t>(d)};
}

std::optional<LengthUnit> parseLengthUnit(std::string_view word) {
    std::string upper = asciiUpper(word);
    if (upper == "MIL")
        return LengthUnit::Mil;
    if (upper == "MM")
        return LengthUnit::Mm;
    return std::nullopt;
}

std::optional<Length> parseLength(std::string_view number, LengthUnit unit) {
    bool negative = false;
    if (!number.empty() && (number[0] == '-' || number[0] == '+')) {
        negative = number[0] == '-';
        number.remove_prefix(1);
    }
    std::size_t point = number.find('.');
    std::string_view whole = number.substr(0, point);
    std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    auto allDigits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if ((whole.empty() && decimals.empty()) || !allDigits(whole) || !allDigits(decimals))
        return std::nullopt;

    const Length per = lengthPer(unit);
    Length value = 0;
    for (char c : whole) {
        value = value * 10 + (c - '0');
        if (value > kMaxLength / per)
            return std::nullopt;
    }
    value *= per;
    // The decimals as a fraction f / 10^d, f*m / 10^(d-e) of the unit's
    // m * 10^e; fifteen decimals keep f*m within range and reach far below
    // what any board can tell apart.
    const UnitScale scale = scaleOf(unit);
    std::string_view used = decimals.substr(0, 15);
    Length f = 0;
    for (char c : used)
        f = f * 10 + (c - '0');
    int d = static_cast<int>(used.size());
    Length part = f * scale.factor;
    if (d <= scale.exactDecimals) {
        for (int k = d; k < scale.exactDecimals; ++k)
            part *= 10;
    } else {
        Length divisor = 1;
        for (int k = scale.exactDecimals; k < d; ++k)
            divisor *= 10;
        part = (part + divisor / 2) / divisor;
    }
    value += part;
    if (value > kMaxLength)
        return std::nullopt;
    return negative ? -value : value;
}

PlacedParts readPlacedParts(LineReader& input, std::string_view fileName, CompNames* comps) {
    PartLines lines(std::nullopt);
    PlacedParts parts;
    std::string_view line;
    int number = 0;
    while (input.next(line)) {
        ++number;
        if (number == 1 && line.find("ACCEL_ASCII") == std::string_view::npos)
            refuse(fileName, noMarker());
        if (std::optional<Refusal> r = lines.read(line, input.quotes(), number, parts))
            refuse(fileName, *r);
        if (comps)
            addComp(line, input.quotes(), *comps);
    }
    if (parts.empty())
        refuse(fileName, nothingPlaced(number));
    return parts;
}

PlacedParts readPlacedPartsFromFile(const std::string& path, std::size_t parts, CompNames* comps) {
    LineReader input(path);
    long long size = input.size();
    if (parts == 0 && workerThreads() > 1)
        parts = static_cast<std::size_t>(std::min(size / kRangeBytes, kMaxRanges));
    if (parts < 2 || size <= 0)
        return readPlacedParts(input, path, comps);
    return readInRanges(path, size, parts, comps);
}

}  // namespace lorvane
