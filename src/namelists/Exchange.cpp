#include "namelists/Exchange.h"

#include <unordered_map>

#include "core/Codepage.h"
#include "core/LineReader.h"
#include "core/Text.h"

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

bool pasteLines(NameList& list, const std::vector<std::string_view>& lines, const Ask& ask) {
    auto& entries = list.entries();
    if (lines.size() != entries.size()) {
        ask(Message::error(kLineCountError));
        return false;
    }
    for (Entry& e : entries)
        e.newName.clear();

    // How many entries hold each name in its case-free form. All names are
    // empty now; each pasted line turns one empty name into the line.
    std::size_t emptyHeld = entries.size();
    std::unordered_map<std::string, std::size_t> held;
    held.reserve(entries.size());

    const bool refuse = list.kind() == ListKind::Nets || list.kind() == ListKind::Comps;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        std::string key = caseKey(line);
        bool taken;
        std::unordered_map<std::string, std::size_t>::iterator found;
        if (key.empty()) {
            taken = emptyHeld > 0;
        } else {
            found = held.find(key);
            taken = found != held.end();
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
        if (key.empty())
            continue;  // an empty name replaced an empty name
        --emptyHeld;
        if (taken) {
            ++found->second;
        } else {
            held.emplace(std::move(key), 1);
        }
    }
    return true;
}

}  // namespace lorvane
