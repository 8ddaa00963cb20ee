#include "namelists/Rewrite.h"

#include <algorithm>

#include "core/Codepage.h"
#include "core/Error.h"
#include "core/Text.h"

namespace lorvane {

namespace {

// Groups A to E: nets, components, pad, via and text styles; inside a group
// the keyword of lowest order that occurs in the line counts.
const std::array<KeywordSet, kRewriteGroups>& groupKeywords() {
    static const std::array<KeywordSet, kRewriteGroups> groups = {
        KeywordSet{"(net \"", "netNameRef \""},
        KeywordSet{"(compInst \"", "(node \"", "(refDesRef \"", "(attr \"RefDes\" \""},
        KeywordSet{"padStyleDef \"", "padStyleRef \""},
        KeywordSet{"viaStyleDef \"", "viaStyleRef \""},
        KeywordSet{"textStyleDef \"", "textStyleRef \""},
    };
    return groups;
}

std::string quoted(const std::string& path) {
    return "\"" + fileNamePart(path) + "\"";
}

void removeQuietly(const std::string& path) {
    try {
        fs::remove(path);
    } catch (const Error&) {
        // The failure that brought us here is the one to report.
    }
}

// A file that changed or vanished since it was loaded is not overwritten
// with text made from its old content.
void checkUnchanged(const std::string& path, const std::optional<fs::FileStamp>& loaded) {
    if (!loaded)
        return;
    std::optional<fs::FileStamp> now = fs::fileStamp(path);
    if (!now) {
        throw IoError("File " + quoted(path) +
                      " is no longer there\rIt was moved or deleted after it was loaded; "
                      "nothing was written");
    }
    if (*now != *loaded) {
        throw IoError("File " + quoted(path) +
                      " has changed since it was loaded\rNothing was written; load it again "
                      "before saving");
    }
}

// Writes the whole output and syncs it; a failure leaves no partial output.
void writeRewritten(const std::string& input, const std::string& output,
                    const Renamings& renamings) {
    LineReader reader(input);
    std::optional<TextFileWriter> writer;
    try {
        writer.emplace(output);
    } catch (const IoError& e) {
        throw IoError("Cannot create file " + quoted(output) + ": " + e.what() + "\rFile " +
                      quoted(input) + " is unchanged");
    }
    try {
        rewrite(reader, writer->lines(), renamings);
        writer->finish();
    } catch (const IoError& e) {
        writer.reset();
        removeQuietly(output);
        throw IoError("File " + quoted(output) + " could not be written: " + e.what() + "\rFile " +
                      quoted(input) + " is unchanged");
    }
}

template <typename Emit>
void rewriteLines(LineReader& in, const Renamings& renamings, Emit emit) {
    std::string line;
    while (in.next(line)) {
        rewriteLine(line, renamings);
        emit(line);
    }
}

}  // namespace

std::uint64_t Renamings::hash(std::string_view name) {
    // FNV-1a over the capitals, so that names equal but for case meet.
    const Codepage& cp = activeCodepage();
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(cp.upper(c));
        h *= 1099511628211ull;
    }
    return h;
}

void Renamings::place(Map& map, std::uint64_t h, std::uint32_t item) {
    std::size_t mask = map.cells.size() - 1;
    std::size_t i = static_cast<std::size_t>(h) & mask;
    while (map.cells[i].item != 0)
        i = (i + 1) & mask;
    map.cells[i] = Slot{h, item};
}

Renamings::Renamings(const NameLists& lists) {
    for (int g = 0; g < kRewriteGroups; ++g) {
        for (const Entry& e : lists[kRewriteLists[g]].entries()) {
            if (e.newName != e.oldName)
                add(g, e.oldName, e.newName);
        }
    }
}

void Renamings::add(int group, std::string_view oldName, std::string_view newName) {
    if (find(group, oldName))
        return;
    Map& map = m_maps[group];
    if ((map.items.size() + 1) * 2 > map.cells.size()) {
        std::vector<Slot> old(std::max<std::size_t>(16, map.cells.size() * 2));
        old.swap(map.cells);
        for (const Slot& s : old) {
            if (s.item != 0)
                place(map, s.hash, s.item);
        }
    }
    map.items.emplace_back(std::string(oldName), std::string(newName));
    place(map, hash(oldName), static_cast<std::uint32_t>(map.items.size()));
}

const std::string* Renamings::find(int group, std::string_view oldName) const {
    const Map& map = m_maps[group];
    if (map.items.empty())
        return nullptr;
    std::uint64_t h = hash(oldName);
    std::size_t mask = map.cells.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
        const Slot& s = map.cells[i];
        if (s.item == 0)
            return nullptr;
        if (s.hash == h) {
            const auto& item = map.items[s.item - 1];
            if (caseEqual(item.first, oldName))
                return &item.second;
        }
    }
}

std::size_t Renamings::size() const {
    std::size_t n = 0;
    for (const Map& m : m_maps)
        n += m.items.size();
    return n;
}

void rewriteLine(std::string& line, const Renamings& renamings) {
    const auto& groups = groupKeywords();
    for (int g = 0; g < kRewriteGroups; ++g) {
        // Without renamings the group cannot change the line.
        if (renamings.empty(g))
            continue;
        KeywordSet::Match m = groups[g].find(line);
        if (!m.found())
            continue;
        std::size_t close = line.find('"', m.nameStart);
        if (close == std::string::npos)
            continue;
        std::size_t length = close - m.nameStart;
        if (const std::string* name =
                renamings.find(g, std::string_view(line).substr(m.nameStart, length))) {
            line.replace(m.nameStart, length, *name);
        }
    }
}

void rewrite(LineReader& in, LineWriter& out, const Renamings& renamings) {
    rewriteLines(in, renamings, [&](const std::string& line) { out.writeLine(line); });
}

std::string rewriteText(std::string_view input, const Renamings& renamings) {
    LineReader in = LineReader::fromMemory(input);
    std::string out;
    rewriteLines(in, renamings, [&](const std::string& line) {
        out += line;
        out += "\r\n";
    });
    return out;
}

std::optional<EmptyName> findEmptyName(const NameLists& lists) {
    for (ListKind kind : kAllLists) {
        const auto& entries = lists[kind].entries();
        for (std::size_t r = 0; r < entries.size(); ++r) {
            if (entries[r].newName.empty())
                return EmptyName{kind, r};
        }
    }
    return std::nullopt;
}

std::string emptyNameMessage(std::size_t row) {
    return "Error in line " + std::to_string(row + 1) + "\rEmpty names are not allowed";
}

void reduceToRenamings(NameLists& lists) {
    for (ListKind kind : kAllLists) {
        auto& entries = lists[kind].entries();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& e) { return e.newName == e.oldName; }),
                      entries.end());
    }
}

std::string rewrittenPath(const std::string& path) {
    return path + ".pcb";
}

SaveOutcome save(NameLists& lists, const std::string& path, SaveMode mode,
                 const std::optional<fs::FileStamp>& loaded) {
    // Definitions are listed for reference only; the rewrite never uses them.
    lists[ListKind::PatternDef].clear();
    lists[ListKind::CompDef].clear();
    SaveOutcome outcome;
    if (std::optional<EmptyName> empty = findEmptyName(lists)) {
        outcome.emptyName = empty;
        outcome.message = Message::error(emptyNameMessage(empty->row));
        return outcome;
    }
    reduceToRenamings(lists);
    const Renamings renamings(lists);
    const std::string output = rewrittenPath(path);

    checkUnchanged(path, loaded);
    if (mode == SaveMode::Replace && fs::isReadOnly(path)) {
        throw IoError("File " + quoted(path) +
                      " is read-only\rIt is unchanged; \"Save a copy\" writes the new text "
                      "beside it");
    }
    writeRewritten(path, output, renamings);
    if (mode == SaveMode::Copy) {
        outcome.message = Message::info("File " + quoted(output) + "\rwas created.");
        return outcome;
    }
    try {
        checkUnchanged(path, loaded);
    } catch (const IoError&) {
        removeQuietly(output);
        throw;
    }
    try {
        fs::replace(output, path);
    } catch (const IoError& e) {
        throw IoError("File " + quoted(path) + " could not be replaced: " + e.what() +
                      "\rThe rewritten text is kept in " + quoted(output) + "; " + quoted(path) +
                      " itself is unchanged");
    }
    outcome.message = Message::info("File " + quoted(path) + "\rwas rewritten.");
    return outcome;
}

}  // namespace lorvane
