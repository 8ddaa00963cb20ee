#include "namelists/Exchange.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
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

std::vector<std::string_view> splitPastedLines(std::string_view text) {
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    std::vector<std::string_view> lines;
    // At most one line per break byte, and one after the last.
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                           std::count(text.begin(), text.end(), '\r')) +
                  1);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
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

bool pasteLines(NameList& list, const std::vector<std::string_view>& lines, const Ask& ask) {
    auto& entries = list.entries();
    if (lines.size() != entries.size()) {
        ask(Message::error(lineCountMessage(entries.size(), lines.size())));
        return false;
    }
    // Refused before any name is emptied, so the list stays as it was.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::size_t at = findForbiddenByte(lines[i]); at != std::string_view::npos) {
            ask(Message::error(forbiddenNameMessage(i, lines[i][at])));
            return false;
        }
    }
    for (Entry& e : entries)
        e.newName.clear();

    // The rows that hold a pasted name, found by the name's case-free form
    // in an open-addressing table of (hash, row + 1), so no string is
    // copied. All names are empty now; each pasted line turns one empty
    // name into the line.
    std::size_t emptyHeld = entries.size();
    std::size_t capacity = 16;
    while (capacity < entries.size() * 2)
        capacity *= 2;
    // A slot: the hash's upper half and the row + 1, eight bytes.
    std::vector<std::pair<std::uint32_t, std::uint32_t>,
                BigAllocator<std::pair<std::uint32_t, std::uint32_t>>>
        held(capacity);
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

    const bool refuse = list.kind() == ListKind::Nets || list.kind() == ListKind::Comps;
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
        std::size_t slot = static_cast<std::size_t>(h) & (capacity - 1);
        bool taken = false;
        if (line.empty()) {
            taken = emptyHeld > 0;
        } else {
            for (; held[slot].second != 0; slot = (slot + 1) & (capacity - 1)) {
                if (held[slot].first == static_cast<std::uint32_t>(h >> 32) &&
                    caseEqual(entries[held[slot].second - 1].newName, line)) {
                    taken = true;
                    break;
                }
            }
        }
        if (taken) {
            std::string text = "This name present yet at line " + std::to_string(i + 1) + "\r";
            text += line;
            if (refuse) {
                ask(Message::error(text));
                continue;
            }
            text += "\rDo you want to insert it anyway?";
            if (ask(Message{"Error", text, Icon::Warning, Buttons::YesNoCancel}) != Answer::Yes)
                continue;
        }
        entries[i].newName.assign(line);
        if (line.empty())
            continue;  // an empty name replaced an empty name
        --emptyHeld;
        // A name already held needs no second slot: one row stands for it.
        if (!taken)
            held[slot] = {static_cast<std::uint32_t>(h >> 32), static_cast<std::uint32_t>(i + 1)};
    }
    return true;
}

}  // namespace lorvane
