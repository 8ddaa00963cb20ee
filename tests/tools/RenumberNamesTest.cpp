/*
 * Tests what becomes of a renumbering once it is worked out: it is written into the new names of a
 * Comps list, computed in groups and put into words, while new names in the lists go out as map
 * text and back. A Board scans one fixture into name lists and placed parts and renumbers the
 * parts against the Comps list, so a test can edit new names and let fillNewNames merge the two.
 * The fixture text is constant and each Board builds its own lists, so edits in one test do not
 * reach another.
 */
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
    PlacedParts parts;
    Renumbering renumbering;
    Board() {
        // Two readers go over the same text: scan collects the names, readPlacedParts the
        // positions. renumber needs both, since the Comps names tell it which numbers may be
        // taken.
        auto reader = LineReader::fromMemory(kFixture);
        scan(reader, lists);
        auto partsReader = LineReader::fromMemory(kFixture);
        parts = readPlacedParts(partsReader, "b.pcb");
        renumbering = renumber(parts, {&lists[ListKind::Comps]}, {});
    }
    // Hands out a reference into the list, so a newName assigned through it is what fillNewNames
    // finds. An unknown name throws, so a mistyped name fails the test instead of dropping the
    // edit.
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
    EXPECT_EQ(fillNewNames(b.lists[ListKind::Comps], b.parts, b.renumbering), std::nullopt);
    std::map<std::string, std::string> names;
    for (const Entry& e : b.lists[ListKind::Comps].entries())
        names[e.oldName] = e.newName;
    // R2 has no item in the renames because its number does not change, so filling from the
    // renames alone would leave ZZ in place.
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

    // A part that no compInst declares cannot be renamed: nothing changes.
    NameList undeclared(ListKind::Comps);
    // This list holds R2 alone. The name returned is C3, the first of the renames (C3 to C1), and
    // ZZ still standing shows that R2 was not filled in before the missing name was noticed.
    undeclared.append("R2", 9);
    undeclared[0].newName = "ZZ";
    EXPECT_EQ(fillNewNames(undeclared, b.parts, b.renumbering), "C3");
    EXPECT_EQ(undeclared[0].newName, "ZZ");
    EXPECT_EQ(undeclaredPartText("b.pcb", b.parts, "C3"),
              "File \"b.pcb\", line 57: \"C3\" is placed but declared by no compInst, so it "
              "cannot be renamed");
}

TEST(RenumberNames, TheListsRenamingsMakeAMapThatReadsBack) {
    NameLists lists;
    lists[ListKind::Nets].append("A", 1);
    lists[ListKind::Nets][0].newName = "B";
    lists[ListKind::Comps].append("R1", 2);  // unchanged: no line
    // Two entries with the same old and new name make a single line of the map.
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

// The sizes are checked with ASSERT because the loops index both sides by the length of a. A
// failed ASSERT leaves only this function, so the caller goes on to its next comparison.
void expectSame(const Renumbering& a, const Renumbering& b) {
    ASSERT_EQ(a.renames.size(), b.renames.size());
    for (std::size_t i = 0; i < a.renames.size(); ++i) {
        EXPECT_EQ(a.renames[i].oldName, b.renames[i].oldName) << i;
        EXPECT_EQ(a.renames[i].newName, b.renames[i].newName) << i;
    }
    ASSERT_EQ(a.prefixes.size(), b.prefixes.size());
    for (std::size_t i = 0; i < a.prefixes.size(); ++i) {
        EXPECT_EQ(a.prefixes[i].prefix, b.prefixes[i].prefix);
        EXPECT_EQ(a.prefixes[i].parts, b.prefixes[i].parts);
        EXPECT_EQ(a.prefixes[i].skipped, b.prefixes[i].skipped);
    }
    ASSERT_EQ(a.leftAlone.size(), b.leftAlone.size());
    for (std::size_t i = 0; i < a.leftAlone.size(); ++i) {
        EXPECT_EQ(a.leftAlone[i].designator, b.leftAlone[i].designator);
        EXPECT_EQ(a.leftAlone[i].lines, b.leftAlone[i].lines);
        EXPECT_EQ(a.leftAlone[i].reason, b.leftAlone[i].reason);
    }
}

// Many prefixes in both letter cases, names placed twice, kept, skipped
// across the sides, names of the design: split into groups, the rule still
// gives what it gives to all parts at once.
TEST(RenumberNames, SideBySideGivesTheSameRenumbering) {
    const char* const prefixes[] = {"R", "r", "C",  "AU",   "au",  "C_",
                                    "X", "Q", "TP", "\xE4", "\xC4"};
    PlacedParts parts;
    unsigned seed = 7;
    auto next = [&seed](unsigned range) {
        // The fixed seed repeats the same sequence on each run. Unsigned arithmetic wraps by
        // definition, and the shift drops the low bits, which repeat after short periods in a
        // generator of this kind.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int i = 0; i < 3000; ++i) {
        PlacedPart p;
        // With 11 prefixes, numbers from 0 to 399 and 3000 parts, many designators come up more
        // than once and are left alone.
        p.designator = std::string(prefixes[next(std::size(prefixes))]) + std::to_string(next(400));
        if (next(50) == 0)
            p.designator = next(2) ? "PWR" : "17";
        p.line = i + 2;
        // Steps of 25 mil are half the default grid of 50 mil, so odd steps land halfway between
        // two cells.
        p.x = static_cast<Length>(next(200)) * 25 * kLengthPerMil;
        p.y = static_cast<Length>(next(200)) * 25 * kLengthPerMil;
        p.bottom = next(4) == 0;
        parts.push_back(p);
    }
    std::vector<RenumberOptions> cases(4);
    cases[1].order = ReadingOrder::UpLeft;
    cases[2].bottom = BottomNumbering::Separate;
    cases[2].bottomStart = 5;
    cases[3].keep = {"r3", "AU7"};
    cases[3].start = 0;
    // Names of the design that no part places, of the parts' prefixes in
    // either case and of others: those can make a number skip.
    NameList design(ListKind::Comps);
    // The \xC4 name is written as two literals because a hex escape takes in all hex digits after
    // it, and the 3 would become part of it.
    for (const char* name : {"r5", "AU1", "au2",
                             "\xC4"
                             "3",
                             "ZZ1", "PWR", "17", "C_9", "c_10"})
        design.append(name, 1);
    for (const RenumberOptions& options : cases) {
        const Renumbering whole = renumber(parts, {}, options);
        ASSERT_FALSE(whole.leftAlone.empty());
        const Renumbering withDesign = renumber(parts, {&design}, options);
        // If the design's names changed nothing, the comparisons with them below would show no
        // more than those without.
        ASSERT_NE(renumberReport(withDesign), renumberReport(whole));
        for (std::size_t groups : {2, 7}) {
            SCOPED_TRACE(groups);
            expectSame(renumberSideBySide(parts, {}, options, groups), whole);
            expectSame(renumberSideBySide(parts, {&design}, options, groups), withDesign);
        }
    }
    const std::string corpus = test::corpusDir();
    for (const char* name :
         {"battman-BMS.PCB", "carnivore2-board.pcb", "microbit-MB_004.pcb", "sfgcart-board.pcb"}) {
        if (corpus.empty())
            break;
        const std::string file = corpus + "/pcad/" + name;
        SCOPED_TRACE(file);
        const PlacedParts board = readPlacedPartsFromFile(file);
        expectSame(renumberSideBySide(board, {}, {}, 5), renumber(board, {}, {}));
    }
}

TEST(RenumberNames, TheReportStopsAfterTheLeftAloneAsked) {
    Board b;
    // The counts differ by one because R2 is among the 9 parts numbered but keeps its name. U1 is
    // placed on two lines yet counts as one in the last line.
    EXPECT_EQ(renumberReport(b.renumbering, 1),
              "8 designators get a new name\n"
              "C: 3 parts\n"
              "R: 6 parts\n"
              "PWR/ACC (line 82) left alone: no number at its end\n"
              "and 1 part more left alone\n");
}

}  // namespace
}  // namespace lorvane
