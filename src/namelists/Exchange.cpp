#include "namelists/Exchange.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Codepage.h"
#include "core/LineReader.h"
#include "core/Text.h"
#include "namelists/NameRules.h"

namespace lorvane {

std::string listText(const NameList& list) {
    std::size_t size = 0;
    for (const Entry& e : list.entries())
        size += e.newName.size() + 2;
    std::string text;
    text.reserve(size);
    for (const Entry& e : list.entries()) {
        text += e.newName;
        text += "\r\n";
    }
    return text;
}

void writeListFile(const NameList& list, const std::string& path) {
    TextFileWriter out(path);
    for (const Entry& e : list.entries())
        out.writeLine(e.newName);
    out.finish();
}

namespace {

// How many of the eight bytes at p are CR or LF.
std::size_t breaksIn(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    // The high bit of exactly the zero bytes: no carry runs from one byte
    // into the next.
    auto zeroBytes = [](std::uint64_t v) { return ~(((v & kLow7) + kLow7) | v | kLow7); };
    const std::uint64_t marks =
        zeroBytes(w ^ 0x0D0D0D0D0D0D0D0Dull) | zeroBytes(w ^ 0x0A0A0A0A0A0A0A0Aull);
    // Moved to the low bits of their bytes, the marks add up in the top byte.
    return static_cast<std::size_t>((marks >> 7) * 0x0101010101010101ull >> 56);
}

}  // namespace

std::vector<std::string_view> splitPastedLines(std::string_view text) {
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    const char* const begin = text.data();
    const std::size_t size = text.size();
    // At most one line per break byte, and one after the last. The breaks
    // are counted eight bytes at a time, since a loop over the bytes took
    // as long as the splitting.
    std::size_t breaks = 0, pos = 0;
    for (; pos + 8 <= size; pos += 8)
        breaks += breaksIn(begin + pos);
    for (; pos < size; ++pos)
        breaks += (begin[pos] == '\r') | (begin[pos] == '\n');
    std::vector<std::string_view> lines;
    lines.reserve(breaks + 1);
    const char* const end = begin + size;
    const char* start = begin;
    for (const char* p = start; p != end; ++p) {
        if (*p != '\r' && *p != '\n')
            continue;
        lines.emplace_back(start, static_cast<std::size_t>(p - start));
        if (*p == '\r' && p + 1 != end && p[1] == '\n')
            ++p;
        start = p + 1;
    }
    if (start != end)
        lines.emplace_back(start, static_cast<std::size_t>(end - start));
    return lines;
}

std::optional<std::size_t> pastedLineAfter(std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    // A stand-in for the character shows where the splitting puts it.
    std::string probe(text);
    probe += 'x';
    return splitPastedLines(probe).size() - 1;
}

std::string lineCountMessage(std::size_t entries, std::size_t lines) {
    auto counted = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); };
    return std::string(kLineCountError) + "\rThe list has " + counted(entries) +
           ", the clipboard " + std::to_string(lines);
}

namespace {

// The lines that repeat a name held at their turn, in order: every empty
// line (its own row is still empty then) and every line whose name, letter
// case aside, an earlier line has. A line whose name no earlier line has
// always goes in and stays, so these are known before any row changes.
// Nothing, after the error, when a line holds a byte no name may hold.
std::optional<std::vector<std::size_t>> findRepeats(const std::vector<std::string_view>& lines,
                                                    const Ask& ask) {
    // The earliest line of each name, found by the name's case-free form in
    // an open-addressing table, so no string is copied.
    std::size_t capacity = 16;
    while (capacity < lines.size() * 2)
        capacity *= 2;
    // A slot holds the line + 1 in its low bits and as many of the hash's
    // top bits as fit above them, so that nearly every other name is told
    // apart without looking at its line. Four bytes rather than eight: the
    // pass over a million lines took 19 ms with a table of 16 MB and 15 ms
    // with one of 8 MB.
    unsigned rowBits = 1;
    while ((std::uint64_t(1) << rowBits) <= lines.size())
        ++rowBits;
    const auto rowMask = static_cast<std::uint32_t>((std::uint64_t(1) << rowBits) - 1);
    std::vector<std::uint32_t, BigAllocator<std::uint32_t>> held(capacity);
    const Codepage& cp = activeCodepage();
    auto hashOf = [&cp](std::string_view name) {
        std::uint64_t h = 14695981039346656037ull;
        for (char c : name) {
            h ^= static_cast<unsigned char>(cp.upper(c));
            h *= 1099511628211ull;
        }
        return h;
    };

    // A large table lives outside the cache: every line's slot is fetched
    // some lines ahead of its turn, so that the fetches overlap. The hashes
    // of only those lines are kept, by line number modulo the distance: an
    // array of all of them was 8 MB of fresh pages for a million lines,
    // whose clearing by the system cost about 5 of that paste's 78 ms.
    constexpr std::size_t kAhead = 16;
    std::array<std::uint64_t, kAhead> ahead;
    for (std::size_t i = 0; i < std::min(kAhead, lines.size()); ++i)
        ahead[i] = hashOf(lines[i]);

    std::vector<std::size_t> repeats;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        std::uint64_t h = ahead[i % kAhead];
        if (i + kAhead < lines.size()) {
            const std::uint64_t next = hashOf(lines[i + kAhead]);
            ahead[i % kAhead] = next;
#if defined(__GNUC__)
            __builtin_prefetch(&held[static_cast<std::size_t>(next) & (capacity - 1)]);
#endif
        }
        if (std::size_t at = findForbiddenByte(line); at != std::string_view::npos) {
            ask(Message::error(forbiddenNameMessage(i, line[at])));
            return std::nullopt;
        }
        if (line.empty()) {
            repeats.push_back(i);
            continue;
        }
        std::size_t slot = static_cast<std::size_t>(h) & (capacity - 1);
        const std::uint32_t tag = static_cast<std::uint32_t>(h >> 32) & ~rowMask;
        for (; held[slot] != 0; slot = (slot + 1) & (capacity - 1)) {
            if ((held[slot] & ~rowMask) == tag &&
                caseEqual(lines[(held[slot] & rowMask) - 1], line))
                break;
        }
        if (held[slot] != 0)
            repeats.push_back(i);
        else
            held[slot] = tag | static_cast<std::uint32_t>(i + 1);
    }
    return repeats;
}

}  // namespace

bool pasteLines(NameList& list, const std::vector<std::string_view>& lines, const Ask& ask) {
    auto& entries = list.entries();
    if (lines.size() != entries.size()) {
        ask(Message::error(lineCountMessage(entries.size(), lines.size())));
        return false;
    }
    // Refused before any name changes, so the list stays as it was.
    const std::optional<std::vector<std::size_t>> repeats = findRepeats(lines, ask);
    if (!repeats)
        return false;

    // Up to the first repeat every line goes in, each in the one pass that
    // writes it: a pass of its own that emptied every name first read and
    // wrote a million entries' 72 MB once more, 4.4 ms where 100,000 took
    // 0.2.
    const std::size_t first = repeats->empty() ? lines.size() : repeats->front();
    for (std::size_t i = 0; i < first; ++i)
        entries[i].newName.assign(lines[i]);
    if (first == lines.size())
        return true;
    // Each question shows the rows not yet reached empty, and a line not
    // inserted leaves its row so.
    for (std::size_t i = first; i < entries.size(); ++i)
        entries[i].newName.clear();
    const bool refuse = list.kind() == ListKind::Nets || list.kind() == ListKind::Comps;
    auto repeat = repeats->begin();
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (repeat != repeats->end() && *repeat == i) {
            ++repeat;
            std::string text = "This name present yet at line " + std::to_string(i + 1) + "\r";
            text += lines[i];
            if (refuse) {
                ask(Message::error(text));
                continue;
            }
            text += "\rDo you want to insert it anyway?";
            if (ask(Message{"Error", text, Icon::Warning, Buttons::YesNoCancel}) != Answer::Yes)
                continue;
        }
        entries[i].newName.assign(lines[i]);
    }
    return true;
}

}  // namespace lorvane
