#include "tools/RenumberNames.h"

#include <gtest/gtest.h>

#include <map>

#include "namelists/Scan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

const std::string kFixture = test::readFile(test::fixture("renumber/board.pcb"));

struct Board {
    NameLists lists;
    std::vector<PlacedPart> parts;
    Renumbering renumbering;
    Board() {
        auto reader = LineReader::fromMemory(kFixture);
        scan(reader, lists);
        auto partsReader = LineReader::fromMemory(kFixture);
        parts = readPlacedParts(partsReader, "b.pcb");
        renumbering = renumber(parts, {&lists[ListKind::Comps]}, {});
    }
    Entry& comp(const std::string& oldName) {
        for (Entry& e : lists[ListKind::Comps].entries()) {
            if (e.oldName == oldName)
                return e;
        }
        throw std::logic_error("no " + oldName);
    }
};

TEST(RenumberNames, ARenumberingReplacesAnEarlierOneAndLeavesTheRest) {
    Board b;
    b.comp("R7").newName = "Q1";      // renumbered: the renumbering's name
    b.comp("R2").newName = "ZZ";      // keeps its number: its own name back
    b.comp("PWR/ACC").newName = "P";  // left alone: the user's name stays
    b.comp("U1").newName = "U9";
    fillNewNames(b.lists[ListKind::Comps], b.parts, b.renumbering);
    std::map<std::string, std::string> names;
    for (const Entry& e : b.lists[ListKind::Comps].entries())
        names[e.oldName] = e.newName;
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"C1", "C2"},
                                                         {"C2", "C3"},
                                                         {"C3", "C1"},
                                                         {"PWR/ACC", "P"},
                                                         {"R1", "R4"},
                                                         {"R2", "R2"},
                                                         {"R3", "R6"},
                                                         {"R4", "R5"},
                                                         {"R5", "R3"},
                                                         {"R7", "R1"},
                                                         {"U1", "U9"}}));
}

TEST(RenumberNames, TheListsRenamingsMakeAMapThatReadsBack) {
    NameLists lists;
    lists[ListKind::Nets].append("A", 1);
    lists[ListKind::Nets][0].newName = "B";
    lists[ListKind::Comps].append("R1", 2);  // unchanged: no line
    for (int line : {3, 4}) {
        lists[ListKind::Pads].append("P1", line);
        lists[ListKind::Pads].entries().back().newName = "P2";
    }
    std::vector<RenameByOldName> items = renamesOfLists(lists);
    const std::string text = renameMapText(items);
    EXPECT_EQ(text, "nets\tA\tB\npads\tP1\tP2\n");
    RenameMap map;
    ASSERT_EQ(parseRenameMap(text, map), std::nullopt);
    ASSERT_EQ(map.items.size(), 2u);
    EXPECT_EQ(map.items[1].list, ListKind::Pads);
    EXPECT_EQ(map.items[1].newName, "P2");

    // Applied to another file, the names it lacks are told by their lines.
    NameLists other;
    other[ListKind::Pads].append("P1", 7);
    MapApplied applied = applyRenameMap(other, map);
    EXPECT_EQ(applied.renamed, 1u);
    EXPECT_EQ(applied.notHeld, (std::vector<std::size_t>{1}));
    EXPECT_EQ(other[ListKind::Pads][0].newName, "P2");

    // Two new names for one old name are more than a map can say.
    lists[ListKind::Pads][1].newName = "P3";
    EXPECT_THROW(renamesOfLists(lists), Error);
}

TEST(RenumberNames, TheReportStopsAfterTheLeftAloneAsked) {
    Board b;
    EXPECT_EQ(renumberReport(b.renumbering, 1),
              "8 designators get a new name\n"
              "C: 3 parts\n"
              "R: 6 parts\n"
              "PWR/ACC (line 82) left alone: no number at its end\n"
              "and 1 part more left alone\n");
}

}  // namespace
}  // namespace lorvane
