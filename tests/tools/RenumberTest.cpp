/*
 * Tests the numbering of placed parts by position, on a fixture board and on small boards built in
 * the tests. Most tests go through renumberText, which takes the Comps names and the placed parts
 * from one text and hands both to renumber, along with names another file of the design may hold.
 * renamesOf, prefixesOf and leftAloneOf turn the result into plain structs that compare by value,
 * so whole lists are checked at once. applied writes the new names back into the text, so that a
 * test can look at the outcome or renumber it again.
 */
#include "tools/Renumber.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "namelists/Rewrite.h"
#include "namelists/Scan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// The defaulted comparison lets EXPECT_EQ take whole vectors, so a wrong order, a missing item and
// an extra one all fail. Prefix and Left below work the same way.
struct Rename {
    std::string oldName, newName;
    bool operator==(const Rename&) const = default;
};

// Keeps the order of the renames, which the tests rely on: prefix by prefix, and by rising new
// number within each. The list is checked with EXPECT because an ASSERT cannot be used in a
// function that returns a value.
std::vector<Rename> renamesOf(const Renumbering& r) {
    std::vector<Rename> out;
    for (const RenameByOldName& item : r.renames) {
        EXPECT_EQ(item.list, ListKind::Comps);
        out.push_back({item.oldName, item.newName});
    }
    return out;
}

struct Prefix {
    std::string prefix;
    int parts;
    std::vector<long long> skipped;
    bool operator==(const Prefix&) const = default;
};

std::vector<Prefix> prefixesOf(const Renumbering& r) {
    std::vector<Prefix> out;
    for (const PrefixReport& p : r.prefixes)
        out.push_back({p.prefix, p.parts, p.skipped});
    return out;
}

struct Left {
    std::string designator;
    std::vector<int> lines;
    LeftAloneReason reason;
    bool operator==(const Left&) const = default;
};

std::vector<Left> leftAloneOf(const Renumbering& r) {
    std::vector<Left> out;
    for (const LeftAlone& l : r.leftAlone)
        out.push_back({l.designator, l.lines, l.reason});
    return out;
}

PlacedParts partsOf(const std::string& text) {
    auto reader = LineReader::fromMemory(text);
    return readPlacedParts(reader, "b.pcb");
}

NameList compsOf(const std::string& text) {
    NameLists lists;
    auto reader = LineReader::fromMemory(text);
    scan(reader, lists);
    return lists[ListKind::Comps];
}

// The names of the other file matter only where they hold a number that no part of the board gives
// up. Without otherNames the second list is empty and the board's own names are all there is.
Renumbering renumberText(const std::string& text, const RenumberOptions& options = {},
                         const std::vector<std::string>& otherNames = {}) {
    NameList board = compsOf(text);
    NameList other(ListKind::Comps);
    for (const std::string& name : otherNames)
        other.append(name, 1);
    return renumber(partsOf(text), {&board, &other}, options);
}

// The board as the save writes it with the renumbering's names.
std::string applied(const std::string& text, const Renumbering& r) {
    Renamings renamings;
    for (const RenameByOldName& item : r.renames)
        renamings.add(1, item.oldName, item.newName);  // group 1: the Comps names
    return rewriteText(text, renamings);
}

std::string place(const std::string& refdes, const std::string& where) {
    return "    (pattern (patternRef \"P\") (refDesRef \"" + refdes + "\") " + where + ")\r\n";
}

std::string boardOf(const std::string& patterns) {
    return "ACCEL_ASCII\r\n(fileUnits Mil)\r\n" + patterns;
}

const std::string kFixture = test::readFile(test::fixture("renumber/board.pcb"));

TEST(Renumber, FixtureBoardByRowsTopSideFirst) {
    // Each prefix counts on its own along the one sequence of positions. R7, R2, R5, R1, R4, R3
    // become R1 to R6, and R2 is absent from the renames since it already has its number, though
    // it counts among the 6 parts of its prefix.
    Renumbering r = renumberText(kFixture);
    // Top, rows from the top: R7 C3 R2, then R5 R1 C1 (R1 lies 10 mil off
    // their row). Bottom, seen from below: R4 C2 R3.
    EXPECT_EQ(renamesOf(r), (std::vector<Rename>{{"C3", "C1"},
                                                 {"C1", "C2"},
                                                 {"C2", "C3"},
                                                 {"R7", "R1"},
                                                 {"R5", "R3"},
                                                 {"R1", "R4"},
                                                 {"R4", "R5"},
                                                 {"R3", "R6"}}));
    EXPECT_EQ(prefixesOf(r), (std::vector<Prefix>{{"C", 3, {}}, {"R", 6, {}}}));
    EXPECT_EQ(leftAloneOf(r),
              (std::vector<Left>{{"PWR/ACC", {82}, LeftAloneReason::NoNumber},
                                 {"U1", {102, 107}, LeftAloneReason::PlacedMoreThanOnce}}));
}

TEST(Renumber, ASecondRunChangesNothing) {
    for (ReadingOrder order : kAllReadingOrders) {
        SCOPED_TRACE(std::string(readingOrderName(order)));
        RenumberOptions options;
        options.order = order;
        Renumbering first = renumberText(kFixture, options);
        std::string once = applied(kFixture, first);
        // Without a change in the first run, an empty second run would prove nothing.
        ASSERT_NE(once, kFixture);
        Renumbering second = renumberText(once, options);
        EXPECT_TRUE(second.renames.empty());
        EXPECT_EQ(prefixesOf(second), prefixesOf(first));
        EXPECT_EQ(leftAloneOf(second), leftAloneOf(first));
    }
    // The parts keep their places under their new names.
    auto parts = partsOf(applied(kFixture, renumberText(kFixture)));
    // The first part in the file was R7. Its x shows that the rewrite touched the name and not the
    // position.
    EXPECT_EQ(parts[0].designator, "R1");
    EXPECT_EQ(parts[0].x, 1000 * kLengthPerMil);
}

TEST(Renumber, SwappedNamesAreRewrittenInOnePass) {
    // R2 stands to the left of R1, so the two trade names. Renaming one after the other through
    // the whole text would end with both parts under one name.
    const std::string board = boardOf(
        "  (compInst \"R1\"\r\n  (compInst \"R2\"\r\n"
        "  (net \"N\"\r\n    (node \"R1\" \"1\")\r\n    (node \"R2\" \"2\")\r\n" +
        place("R2", "(pt 0 0)") + place("R1", "(pt 100 0)"));
    Renumbering r = renumberText(board);
    EXPECT_EQ(renamesOf(r), (std::vector<Rename>{{"R2", "R1"}, {"R1", "R2"}}));
    // Builds the expected text by flipping the digit after each quoted R, in the compInst, node
    // and refDesRef lines alike. The pin names \"1\" and \"2\" have no R and stay.
    std::string expected = board;
    for (std::size_t at = 0; (at = expected.find("\"R", at)) != std::string::npos; at += 3)
        expected[at + 2] = expected[at + 2] == '1' ? '2' : '1';
    EXPECT_EQ(applied(board, r), expected);
}

TEST(Renumber, NamesThatStaySkipTheirNumbers) {
    RenumberOptions options;
    // The kept name is given in lower case and still holds R5, as letter case does not count.
    options.keep = {"r5"};
    // R6 is held by the schematic only, in another letter case.
    Renumbering r = renumberText(kFixture, options, {"r6", "R7"});
    EXPECT_EQ(
        renamesOf(r),
        (std::vector<Rename>{
            {"C3", "C1"}, {"C1", "C2"}, {"C2", "C3"}, {"R7", "R1"}, {"R1", "R3"}, {"R3", "R7"}}));
    EXPECT_EQ(prefixesOf(r), (std::vector<Prefix>{{"C", 3, {}}, {"R", 5, {5, 6}}}));
    EXPECT_EQ(leftAloneOf(r)[0], (Left{"R5", {67}, LeftAloneReason::Kept}));

    // A designator placed twice keeps its name, so others pass over it.
    Renumbering twice = renumberText(boardOf(place("U7", "(pt 0 0)") + place("U1", "(pt 0 0)") +
                                             place("u1", "(pt 0 0) (isFlipped True)")));
    EXPECT_EQ(renamesOf(twice), (std::vector<Rename>{{"U7", "U2"}}));
    EXPECT_EQ(prefixesOf(twice), (std::vector<Prefix>{{"U", 1, {1}}}));
}

TEST(Renumber, BottomSideNumberedSeparately) {
    RenumberOptions options;
    options.bottom = BottomNumbering::Separate;
    // The bottom side starts at 101 when no bottomStart is set, for each prefix anew: C101, and
    // R101 and R102.
    EXPECT_EQ(renamesOf(renumberText(kFixture, options)), (std::vector<Rename>{{"C3", "C1"},
                                                                               {"C1", "C2"},
                                                                               {"C2", "C101"},
                                                                               {"R7", "R1"},
                                                                               {"R5", "R3"},
                                                                               {"R1", "R4"},
                                                                               {"R4", "R101"},
                                                                               {"R3", "R102"}}));
    // A bottom side starting among the top side's numbers passes over them.
    options.bottomStart = 2;
    // The names come out as with continued numbering, but the report differs. For R the top side
    // used 1 to 4, so the bottom side, starting at 2, passes over 2, 3 and 4 and goes on with 5.
    Renumbering r = renumberText(kFixture, options);
    EXPECT_EQ(renamesOf(r), (std::vector<Rename>{{"C3", "C1"},
                                                 {"C1", "C2"},
                                                 {"C2", "C3"},
                                                 {"R7", "R1"},
                                                 {"R5", "R3"},
                                                 {"R1", "R4"},
                                                 {"R4", "R5"},
                                                 {"R3", "R6"}}));
    EXPECT_EQ(prefixesOf(r), (std::vector<Prefix>{{"C", 3, {2}}, {"R", 6, {2, 3, 4}}}));
}

TEST(Renumber, EachReadingOrder) {
    // Two rows of three, 100 mil apart: upper row y = 100, lower y = 0.
    const std::map<std::string, std::string> at = {{"UL", "R4"}, {"UM", "R6"}, {"UR", "R1"},
                                                   {"LL", "R3"}, {"LM", "R5"}, {"LR", "R2"}};
    // Reads the place names as row and column: U or L first, then L, M or R. With bottom set the
    // same coordinates are used and only the side changes, so any difference comes from how that
    // side is seen.
    auto boardFlipped = [&](bool bottom) {
        std::string text;
        for (const auto& [where, name] : at) {
            int x = where[1] == 'L' ? 0 : where[1] == 'M' ? 100 : 200;
            int y = where[0] == 'U' ? 100 : 0;
            text += place(name, "(pt " + std::to_string(x) + " " + std::to_string(y) + ")" +
                                    (bottom ? " (isFlipped True)" : ""));
        }
        return boardOf(text);
    };
    struct Case {
        ReadingOrder order;
        std::vector<std::string> sequence;
        ReadingOrder mirrored;  // the same order seen from the other side
    } cases[] = {
        {ReadingOrder::RightDown, {"UL", "UM", "UR", "LL", "LM", "LR"}, ReadingOrder::LeftDown},
        {ReadingOrder::LeftDown, {"UR", "UM", "UL", "LR", "LM", "LL"}, ReadingOrder::RightDown},
        {ReadingOrder::RightUp, {"LL", "LM", "LR", "UL", "UM", "UR"}, ReadingOrder::LeftUp},
        {ReadingOrder::LeftUp, {"LR", "LM", "LL", "UR", "UM", "UL"}, ReadingOrder::RightUp},
        {ReadingOrder::DownRight, {"UL", "LL", "UM", "LM", "UR", "LR"}, ReadingOrder::DownLeft},
        {ReadingOrder::DownLeft, {"UR", "LR", "UM", "LM", "UL", "LL"}, ReadingOrder::DownRight},
        {ReadingOrder::UpRight, {"LL", "UL", "LM", "UM", "LR", "UR"}, ReadingOrder::UpLeft},
        {ReadingOrder::UpLeft, {"LR", "UR", "LM", "UM", "LL", "UL"}, ReadingOrder::UpRight},
    };
    // Holds only the parts whose name changes, so a designator missing from the map has kept its
    // own.
    auto newNames = [](const Renumbering& r) {
        std::map<std::string, std::string> names;
        for (const RenameByOldName& item : r.renames)
            names[item.oldName] = item.newName;
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(readingOrderName(c.order)));
        RenumberOptions options;
        options.order = c.order;
        std::map<std::string, std::string> names =
            newNames(renumberText(boardFlipped(false), options));
        for (std::size_t k = 0; k < c.sequence.size(); ++k) {
            std::string old = at.at(c.sequence[k]);
            std::string expected = "R" + std::to_string(k + 1);
            // For right-down the fifth place, LM, already holds R5, so it has no rename and the
            // old name is compared instead.
            EXPECT_EQ(names.count(old) ? names[old] : old, expected) << c.sequence[k];
        }
        RenumberOptions mirrored = options;
        mirrored.order = c.mirrored;
        // Seen from below, left and right change places while up and down do not. A right-down run
        // on the bottom starts at UR, just as left-down does on the top.
        EXPECT_EQ(newNames(renumberText(boardFlipped(true), options)),
                  newNames(renumberText(boardFlipped(false), mirrored)));
    }
}

TEST(Renumber, HalfwayBetweenCellsGoesToTheHigherWhateverTheUnit) {
    // Grid 50 mil. 0.635mm is 25 mil: column 1 exactly, with R2; -0.635mm
    // goes to column 0, -0.636mm to column -1; 1.905mm is 75 mil: column 2.
    Renumbering r = renumberText(boardOf(
        place("R1", "(pt 1.905mm 0)") + place("R2", "(pt 50 0)") + place("R3", "(pt 0.635mm 0)") +
        place("R4", "(pt -0.635mm 0)") + place("R5", "(pt -0.636mm 0)")));
    // R2 and R3 share column 1, so the lower old number goes first even though R3 lies 25 mil
    // further left.
    EXPECT_EQ(renamesOf(r),
              (std::vector<Rename>{
                  {"R5", "R1"}, {"R4", "R2"}, {"R2", "R3"}, {"R3", "R4"}, {"R1", "R5"}}));
    // In one cell the old numbers keep their order, leading zeros aside.
    RenumberOptions coarse;
    coarse.grid = parseGrid("1000mil");
    coarse.start = 10;
    // All parts fall into one cell. C009 and C9 both count as 9 and come before C10, and C009 goes
    // first although it is placed later and further right. R_bg3 and r_BG1 share one count, in
    // which 1 comes before 3, and each keeps the letter case of its own prefix.
    Renumbering cell = renumberText(
        boardOf(place("C10", "(pt 0 0)") + place("C9", "(pt 10 0)") + place("C009", "(pt 20 0)") +
                place("R_bg3", "(pt 30 0)") + place("r_BG1", "(pt 40 0)") + place("1", "(pt 0 0)")),
        coarse);
    EXPECT_EQ(renamesOf(cell), (std::vector<Rename>{{"C009", "C10"},
                                                    {"C9", "C11"},
                                                    {"C10", "C12"},
                                                    {"r_BG1", "r_BG10"},
                                                    {"R_bg3", "R_bg11"}}));
    // The prefix is reported in the spelling of r_BG1, the first part numbered, not of R_bg3,
    // which comes first in the file.
    EXPECT_EQ(prefixesOf(cell), (std::vector<Prefix>{{"C", 3, {}}, {"r_BG", 2, {}}}));
    EXPECT_EQ(leftAloneOf(cell), (std::vector<Left>{{"1", {8}, LeftAloneReason::NoPrefix}}));
}

TEST(Renumber, OptionValues) {
    EXPECT_EQ(parseGrid("50mil"), 50 * kLengthPerMil);
    // 1.27 mm is exactly 50 mil, so both units must give the same Length with no rounding between
    // them.
    EXPECT_EQ(parseGrid("1.27mm"), 50 * kLengthPerMil);
    EXPECT_EQ(parseGrid("0.5 MM"), kLengthPerMm / 2);
    EXPECT_EQ(parseGrid("1000mm"), 1000 * kLengthPerMm);
    // Each name must read back as the order it came from, so the names printed and the names
    // accepted cannot drift apart.
    for (ReadingOrder order : kAllReadingOrders)
        EXPECT_EQ(parseReadingOrder(readingOrderName(order)), order);
    EXPECT_EQ(parseBottomNumbering("continue"), BottomNumbering::Continue);
    EXPECT_EQ(parseBottomNumbering("separate"), BottomNumbering::Separate);
    EXPECT_EQ(parseStartNumber("0"), 0);
    EXPECT_EQ(parseStartNumber("0101"), 101);
    // The highest number accepted. One more, 1000000000, is among the refused values below.
    EXPECT_EQ(parseStartNumber("999999999"), kMaxStartNumber);

    // The message is looked for as a part of the error text, so some cases give only the piece
    // that tells them apart. Units may be in capitals, as in 0.5 MM above, but the names of orders
    // may not.
    struct Bad {
        std::function<void()> parse;
        const char* message;
    } bad[] = {
        {[] { parseGrid("50"); }, "grid \"50\" is not a length in mil or mm, such as 50mil"},
        {[] { parseGrid("2in"); }, "grid \"2in\" is not a length in mil or mm"},
        {[] { parseGrid("mil"); }, "grid \"mil\" is not a number of mil"},
        {[] { parseGrid("1,5mm"); }, "grid \"1,5mm\" is not a number of mm"},
        {[] { parseGrid("0mil"); }, "grid \"0mil\" must be more than zero and at most 1000mm"},
        {[] { parseGrid("-50mil"); }, "must be more than zero"},
        {[] { parseGrid("1000.1mm"); }, "must be more than zero and at most 1000mm"},
        {[] { parseReadingOrder("rows"); },
         "order \"rows\" is none of right-down, left-down, right-up, left-up, down-right, "
         "down-left, up-right, up-left"},
        {[] { parseReadingOrder("Right-Down"); }, "order \"Right-Down\" is none of"},
        {[] { parseBottomNumbering("apart"); },
         "bottom \"apart\" is neither continue nor separate"},
        {[] { parseStartNumber("-1"); },
         "first number \"-1\" is not a whole number from 0 to 999999999"},
        {[] { parseStartNumber("1000000000"); }, "is not a whole number from 0 to 999999999"},
        {[] { parseStartNumber("1.0"); }, "is not a whole number"},
        {[] { parseStartNumber(""); }, "is not a whole number"},
        {[] { parseStartNumber("+1"); }, "is not a whole number"},
    };
    for (const Bad& b : bad) {
        try {
            b.parse();
            // Reached only when the value was accepted. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted: " << b.message;
        } catch (const OptionError& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
    // Options set in code are checked as well.
    RenumberOptions options;
    options.grid = 0;
    EXPECT_THROW(renumberText(kFixture, options), OptionError);
    // Back to the defaults, so that the second throw can come only from the first number and not
    // from the grid of 0.
    options = {};
    options.start = -1;
    EXPECT_THROW(renumberText(kFixture, options), OptionError);
}

}  // namespace
}  // namespace lorvane
