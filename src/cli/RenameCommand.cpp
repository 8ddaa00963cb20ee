// lorvane-cli rename FILE --map MAP [--copy]: the names of a map file given
// to the entries, then "&Save" or "Save a copy" as the main window does them.
#include <iostream>
#include <map>
#include <utility>

#include "cli/Cli.h"
#include "core/Error.h"
#include "core/FileSystem.h"
#include "namelists/Editing.h"
#include "namelists/NameRules.h"
#include "namelists/Rewrite.h"

namespace lorvane::cli {

namespace {

struct MapLine {
    std::size_t number;  // 1-based line of the map file
    std::string text;    // as written, without its line end
    RenameByOldName item;
};

std::string readMap(const std::string& path) {
    try {
        fs::InputFile in(path);
        std::string text;
        char buffer[1 << 16];
        while (std::size_t got = in.read(buffer, sizeof buffer))
            text.append(buffer, got);
        return text;
    } catch (const fs::NotAFileError&) {
        throw;  // its text names the file already
    } catch (const IoError& e) {
        throw IoError("Cannot read map file " + path + ": " + e.what());
    }
}

// The lines of the map, or the refusal of the first line that is not a
// renaming the lists can take.
bool parseMap(const std::string& text, std::vector<MapLine>& lines, std::string& refusal) {
    std::map<std::pair<ListKind, std::string>, std::string> seen;
    std::size_t start = 0;
    for (std::size_t number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;  // blank lines, such as one after the last, say nothing
        auto refuse = [&](const std::string& why) {
            refusal = "map line " + std::to_string(number) + " " + why + ": " + line;
            return false;
        };
        std::size_t tab1 = line.find('\t');
        std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos || line.find('\t', tab2 + 1) != std::string::npos)
            return refuse("is not LIST<TAB>OLD<TAB>NEW");
        MapLine m{number, line, {}};
        if (!listKindFromId(std::string_view(line).substr(0, tab1), m.item.list))
            return refuse("names no list (nets comps pads vias text)");
        if (m.item.list == ListKind::CompDef || m.item.list == ListKind::PatternDef)
            return refuse("names a list whose names are not rewritten");
        m.item.oldName = line.substr(tab1 + 1, tab2 - tab1 - 1);
        m.item.newName = line.substr(tab2 + 1);
        if (std::size_t at = findForbiddenByte(m.item.newName); at != std::string::npos) {
            // Without the line: the byte may be one a terminal cannot show.
            refusal = "map line " + std::to_string(number) + " gives a new name holding " +
                      forbiddenByteName(m.item.newName[at]) + ", which is not allowed";
            return false;
        }
        auto [it, added] =
            seen.emplace(std::make_pair(m.item.list, m.item.oldName), m.item.newName);
        if (!added && it->second != m.item.newName)
            return refuse("gives an old name a second new name");
        lines.push_back(std::move(m));
    }
    return true;
}

}  // namespace

int runRename(const Args& args) {
    std::string file;
    if (!singleFile(args, file))
        return kUsage;
    std::optional<std::string> mapPath = args.value("map");
    if (!mapPath) {
        std::cerr << "option --map is required\n";
        return kUsage;
    }
    return runReported([&] {
        std::vector<MapLine> lines;
        std::string refusal;
        if (!parseMap(readMap(*mapPath), lines, refusal)) {
            printMessage(std::cerr, refusal);
            return int(kRefused);
        }
        NameLists lists;
        std::optional<ContentStamp> stamp;
        if (!loadLists(file, lists, &stamp))
            return int(kRefused);
        std::vector<RenameByOldName> items;
        items.reserve(lines.size());
        for (const MapLine& m : lines)
            items.push_back(m.item);
        std::size_t missing = renameByOldNames(lists, items);
        if (missing != std::string::npos) {
            const MapLine& m = lines[missing];
            printMessage(std::cerr, "map line " + std::to_string(m.number) +
                                        " names an old name its list does not hold: " + m.text);
            return int(kRefused);
        }
        SaveOutcome outcome =
            save(lists, file, args.flag("copy") ? SaveMode::Copy : SaveMode::Replace, stamp);
        if (!outcome.saved()) {
            printMessage(std::cerr, outcome.message.text);
            return int(kRefused);
        }
        printResult(outcome.message.text);
        return int(kDone);
    });
}

}  // namespace lorvane::cli
