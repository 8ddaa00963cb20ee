// The real boards of the corpus, stored with LF and with CR LF line ends:
// the scan lists what their authors documented, and renaming every net and
// every component gives exactly the text worked out here line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/Codepage.h"
#include "namelists/Save.h"
#include "namelists/Scan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;

struct Board {
    const char* file;
    std::size_t comps, nets;
};

// The counts of the corpus's provenance notes.
const Board kBoards[] = {
    {"battman-BMS.PCB", 235, 155},           {"carnivore2-board.pcb", 151, 228},
    {"carnivore2-board.crlf.pcb", 151, 228}, {"kicad-qa-pcad_4layer_glyph_test_ascii.PCB", 0, 0},
    {"microbit-MB_004.pcb", 125, 87},        {"sfgcart-board.pcb", 121, 130},
    {"sfgcart-board.crlf.pcb", 121, 130},
};

std::string boardPath(const char* file) {
    return test::corpusDir() + "/pcad/" + file;
}

using Listed = std::vector<std::pair<std::string, int>>;

Listed listed(const NameList& list) {
    Listed out;
    for (const Entry& e : list.entries())
        out.emplace_back(e.oldName, e.line);
    return out;
}

TEST(CorpusBoards, ListTheirDocumentedNetsAndComponentsWhateverTheLineEnds) {
    if (test::corpusDir().empty())
        GTEST_SKIP() << "no corpus on this machine";
    std::map<std::string, NameLists> scanned;
    for (const Board& b : kBoards) {
        SCOPED_TRACE(b.file);
        NameLists& lists = scanned[b.file];
        ASSERT_TRUE(scanFile(boardPath(b.file), lists).markerFound);
        EXPECT_EQ(lists[ListKind::Comps].size(), b.comps);
        EXPECT_EQ(lists[ListKind::Nets].size(), b.nets);
    }
    for (const char* pair : {"carnivore2-board", "sfgcart-board"}) {
        SCOPED_TRACE(pair);
        const NameLists& lf = scanned[std::string(pair) + ".pcb"];
        const NameLists& crlf = scanned[std::string(pair) + ".crlf.pcb"];
        for (ListKind kind : kAllLists)
            EXPECT_EQ(listed(lf[kind]), listed(crlf[kind]));
    }
}

// What renaming does to one line, stated plainly: per group, the first
// keyword of the group (in the group's order) that occurs in the line
// decides, at its first occurrence; the name up to the next quote is looked
// up by its capitals.
std::string renamedLine(
    std::string line,
    const std::vector<
        std::pair<std::vector<std::string>, const std::map<std::string, std::string>*>>& groups) {
    const Codepage& cp = activeCodepage();
    for (const auto& [keywords, names] : groups) {
        for (const std::string& k : keywords) {
            std::size_t at = line.find(k);
            if (at == std::string::npos)
                continue;
            std::size_t start = at + k.size();
            std::size_t close = line.find('"', start);
            if (close != std::string::npos) {
                auto it = names->find(cp.upper(line.substr(start, close - start)));
                if (it != names->end())
                    line.replace(start, close - start, it->second);
            }
            break;
        }
    }
    return line;
}

TEST(CorpusBoards, RenamingEveryNetAndComponentChangesExactlyTheirNames) {
    if (test::corpusDir().empty())
        GTEST_SKIP() << "no corpus on this machine";
    int renamed = 0;
    for (const Board& b : kBoards) {
        SCOPED_TRACE(b.file);
        const std::string original = test::readFile(boardPath(b.file));
        test::TempDir dir;
        std::string path = dir.write("board.pcb", original);
        NameLists lists;
        std::optional<ContentStamp> stamp = scanFile(path, lists).content;
        // New names for all; where names differ only in letter case, the
        // first in the list speaks for all of them.
        std::map<std::string, std::string> nets, comps;
        auto renameAll = [&](ListKind kind, const char* prefix, auto& names) {
            int n = 0;
            for (Entry& e : lists[kind].entries()) {
                e.newName = prefix + std::to_string(++n);
                names.emplace(activeCodepage().upper(e.oldName), e.newName);
            }
            renamed += n;
        };
        renameAll(ListKind::Nets, "RENAMED_NET_", nets);
        renameAll(ListKind::Comps, "RENAMED_COMP_", comps);
        ASSERT_TRUE(save(lists, path, SaveMode::Replace, stamp).saved());

        const std::string end = test::copyLineEnd(original);
        std::string expected;
        for (const std::string& line : test::textLines(original)) {
            expected += renamedLine(
                line,
                {{{"(net \"", "netNameRef \""}, &nets},
                 {{"(compInst \"", "(node \"", "(refDesRef \"", "(attr \"RefDes\" \""}, &comps}});
            expected += end;
        }
        EXPECT_EQ(test::readFile(path), expected);
    }
    EXPECT_GT(renamed, 1000);
}

}  // namespace
}  // namespace lorvane
