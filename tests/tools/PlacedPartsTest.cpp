/*
 * Checks how placed parts are read from a board: designator, line, position and side, taken from
 * its pattern lines. Most tests build a text with board and pattern, read it through readText and
 * compare the parts as plain values or look for the error text. The larger tests go through
 * readPlacedPartsFromFile, whose second argument is the number of byte ranges, and require nine
 * ranges to give the same as one. The last test also compares the component names gathered on the
 * way with those scanFile finds.
 */
#include "tools/PlacedParts.h"

#include <gtest/gtest.h>

#include "core/Error.h"
#include "namelists/Scan.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// One mil is 254,000,000 length units and one mm is 10,000,000,000, as the cases below show, so
// both are whole numbers and convert without loss.
constexpr Length kMil = kLengthPerMil;

// Holds the fields the tests compare. The defaulted == lets whole vectors be compared in one
// check, order included.
struct Part {
    std::string designator;
    int line;
    Length x, y;
    bool bottom;
    bool operator==(const Part&) const = default;
};

std::vector<Part> plain(const PlacedParts& parts) {
    std::vector<Part> out;
    for (const PlacedPart& p : parts)
        out.push_back({p.designator, p.line, p.x, p.y, p.bottom});
    return out;
}

// The name passed here belongs to no file on disk; it is the one the error messages quote.
PlacedParts readText(const std::string& text) {
    auto reader = LineReader::fromMemory(text);
    return readPlacedParts(reader, "b.pcb");
}

std::string board(const std::string& body, const std::string& units = "Mil") {
    return "ACCEL_ASCII \"b.pcb\"\r\n(asciiHeader\r\n  (fileUnits " + units + ")\r\n)\r\n" + body;
}

// The pattern's own closing bracket is left out, so a place that is not closed in rest finds no
// later bracket to end it.
std::string pattern(const std::string& refdes, const std::string& rest) {
    return "    (pattern (patternRef \"P\") (refDesRef \"" + refdes + "\") " + rest + "\r\n";
}

TEST(PlacedParts, FixtureBoardGivesEveryUnitFormInOneUnit) {
    // The parts are expected in file order, not sorted by name, and U1 and u1 stay two different
    // parts. For C3, 50.8 mm is two inches and so 2000 mil.
    auto parts = readPlacedPartsFromFile(test::fixture("renumber/board.pcb"));
    EXPECT_EQ(plain(parts), (std::vector<Part>{
                                {"R7", 52, 1000 * kMil, 2000 * kMil, false},
                                {"C3", 57, 2000 * kMil, 2000 * kMil, false},  // 50.8mm
                                {"R2", 62, 3000 * kMil, 2000 * kMil, false},  // bare, in Mil
                                {"R5", 67, 1000 * kMil, 1000 * kMil, false},  // 25.4 mm
                                {"R1", 72, 2000 * kMil, 1010 * kMil, false},
                                {"C1", 77, 3000 * kMil, 1000 * kMil, false},
                                {"PWR/ACC", 82, 500 * kMil, 500 * kMil, false},
                                {"R3", 87, 1000 * kMil, 1500 * kMil, true},
                                {"R4", 92, 3000 * kMil, 1500 * kMil, true},
                                {"C2", 97, 2000 * kMil, 1500 * kMil, true},
                                {"U1", 102, 4000 * kMil, 500 * kMil, false},
                                {"u1", 107, 4000 * kMil, 1000 * kMil, true},
                            }));
}

TEST(PlacedParts, LengthsAreExactInBothUnits) {
    // The small values test rounding to the nearest unit: 0.0000001 mil is 25.4 units and gives
    // 25, while -0.00000025 mil is -63.5 and gives -64. The limit of 1,000,000 mm is itself
    // allowed; one unit more is refused, and so is 39370079 mil, which is about 1,000,000.0066 mm.
    struct Case {
        const char* text;
        LengthUnit unit;
        std::optional<Length> length;
    } cases[] = {
        {"7780", LengthUnit::Mil, 7780 * kMil},
        {"75.23991", LengthUnit::Mm, 752'399'100'000},
        {"-0.5", LengthUnit::Mil, -kMil / 2},
        {"+.5", LengthUnit::Mm, kLengthPerMm / 2},
        {"3.", LengthUnit::Mil, 3 * kMil},
        {"0.000001", LengthUnit::Mil, 254},
        {"0.0000001", LengthUnit::Mil, 25},     // 25.4 rounded
        {"-0.00000025", LengthUnit::Mil, -64},  // -63.5, away from zero
        {"0.00000000005", LengthUnit::Mm, 1},   // half a unit rounds up
        {"1000000", LengthUnit::Mm, kMaxLength},
        {"1000000.0000000001", LengthUnit::Mm, std::nullopt},
        {"39370079", LengthUnit::Mil, std::nullopt},
        {"", LengthUnit::Mil, std::nullopt},
        {"-", LengthUnit::Mil, std::nullopt},
        {".", LengthUnit::Mil, std::nullopt},
        {"1.2.3", LengthUnit::Mil, std::nullopt},
        {"12,5", LengthUnit::Mil, std::nullopt},
        {"1e3", LengthUnit::Mil, std::nullopt},
        {"--1", LengthUnit::Mil, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseLength(c.text, c.unit), c.length) << c.text;
    // The same place written in either unit is the same length.
    EXPECT_EQ(parseLength("1.27", LengthUnit::Mm), parseLength("50", LengthUnit::Mil));
    // Both are 6,350,000,000 units. Equality can be exact because no binary fraction is left in
    // the result.
    EXPECT_EQ(parseLength("0.635", LengthUnit::Mm), parseLength("25", LengthUnit::Mil));
    // Unit names are matched without regard to case.
    EXPECT_EQ(parseLengthUnit("MIL"), LengthUnit::Mil);
    EXPECT_EQ(parseLengthUnit("Mm"), LengthUnit::Mm);
    EXPECT_EQ(parseLengthUnit("in"), std::nullopt);
}

TEST(PlacedParts, WhatAPatternLineGives) {
    // A4 has a space between number and unit, a tab between the numbers and a unit in capitals. A5
    // gives no part because the quote of its designator is not closed, and A6 gives none because
    // its designator stands before the pattern key.
    auto parts =
        readText(board(pattern("A1", "(pt 1 2)") +
                       // Only the first (pt ...) after the designator is the place, and
                       // quoted text is not read for the place or the side.
                       pattern("A2", "(graphics \"(pt 9 9) (isFlipped True)\") (pt -3mil 4mm)") +
                       pattern("A3", "(pt 1 2) (isFlipped False) (attr \"\" (pt 7 7))") +
                       pattern("A4", "(pt 5 mil\t6MM )(isFlipped True)") +
                       // not pattern lines
                       "(pattern (patternRef \"P\") (refDesRef \"A5 (pt 1 2)\r\n"
                       "(x (refDesRef \"A6\") (pattern (patternRef \"P\") (pt 1 2)\r\n"));
    EXPECT_EQ(plain(parts), (std::vector<Part>{
                                {"A1", 5, 1 * kMil, 2 * kMil, false},
                                {"A2", 6, -3 * kMil, 4 * kLengthPerMm, false},
                                {"A3", 7, 1 * kMil, 2 * kMil, false},
                                {"A4", 8, 5 * kMil, 6 * kLengthPerMm, true},
                            }));
    // Bare numbers take the header's unit; a header without one means mil.
    EXPECT_EQ(readText(board(pattern("A1", "(pt 1 2)"), "mm"))[0].y, 2 * kLengthPerMm);
    // This text has no header, so its unit falls back to mil.
    EXPECT_EQ(readText("ACCEL_ASCII\r\n" + pattern("A1", "(pt 1 2)"))[0].y, 2 * kMil);
    // A unit given after the first pattern line comes too late for any part.
    auto late = readText("ACCEL_ASCII\r\n" + pattern("A1", "(pt 1 2)") + "(fileUnits mm)\r\n" +
                         pattern("A2", "(pt 1 2)"));
    // The unit is settled by the first pattern line. Were the later one used, parts of the same
    // file would be measured in different units.
    EXPECT_EQ(late[1].y, 2 * kMil);
}

TEST(PlacedParts, BadInputIsRefusedWithTheFileAndTheLine) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"(pcbDesign\r\n" + pattern("R1", "(pt 1 2)"),
         "File \"b.pcb\", line 1: It's not PCad ASCII file"},
        {board("(pcbDesign\r\n)\r\n"),
         "File \"b.pcb\": no pattern line places a part (6 lines read)"},
        {board(pattern("R1", "(pt 1 2)") + pattern("R2", "(pt 12,5 3)")),
         "File \"b.pcb\", line 6: the place of \"R2\" does not parse: (pt 12,5 3) (two numbers, "
         "each in mil or mm, are expected)"},
        {board(pattern("R1", "(pt 10in 10in)")), "line 5: the place of \"R1\" does not parse"},
        {board(pattern("R1", "(pt 10mil)")), "line 5: the place of \"R1\" does not parse"},
        {board(pattern("R1", "(pt 1 2 3)")), "line 5: the place of \"R1\" does not parse"},
        {board(pattern("R1", "(pt 1 2")), "line 5: the place of \"R1\" does not parse: (pt 1 2"},
        {board(pattern("R1", "(pt 99999999999mm 0)")),
         "line 5: the place of \"R1\" does not parse"},
        {board(pattern("R1", "(rotation 90.0)")),
         "File \"b.pcb\", line 5: the pattern line of \"R1\" gives no place (pt X Y)"},
        {board("(pattern (patternRef \"P\") (refDesRef \"R1\") (pt 1 2)" +
               pattern("R2", "(pt 1 2)")),
         "File \"b.pcb\", line 5: the pattern line of \"R1\" holds a second pattern"},
        {board(pattern("R1", "(pt 1 2)"), "Inch"),
         "File \"b.pcb\", line 3: unknown file unit: (fileUnits Inch) (Mil or mm is expected)"},
    };
    for (const Case& c : cases) {
        try {
            readText(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << "\nexpected: " << c.message;
        }
    }
    test::TempDir dir;
    // A missing file is an IoError, unlike bad content, which is a FormatError.
    EXPECT_THROW(readPlacedPartsFromFile(dir.file("gone.pcb")), IoError);
}

TEST(PlacedParts, ByteRangesReadAsOnePass) {
    std::vector<std::string> placed;
    for (int i = 0; i < 3000; ++i) {
        // Two lines per part, with mixed units, and a bottom side for every third. For i = 9 the
        // place is (pt 9 -2.5mm) with (isFlipped True). The attr line has a place too, but is no
        // pattern line and must add no part.
        placed.push_back(pattern("R" + std::to_string(i), "(pt " + std::to_string(i) + " -" +
                                                              std::to_string(i % 7) + ".5mm)" +
                                                              (i % 3 ? "" : " (isFlipped True)")) +
                         "      (attr \"RefDes\" \"\" (pt 0 0))\r\n");
    }
    // Joins the parts from one index up to, but not including, the other.
    auto join = [&](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i)
            text += placed[i];
        return text;
    };
    std::string body = join(0, placed.size());
    test::TempDir dir;
    std::string path = dir.write("b.pcb", board(body));
    // Read in one range, this is the reference for the other readings.
    auto whole = plain(readPlacedPartsFromFile(path, 1));
    ASSERT_EQ(whole.size(), 3000u);
    EXPECT_EQ(whole, plain(readPlacedPartsFromFile(path, 9)));
    // Lone LF line ends read the same, in ranges too.
    std::string lf = board(body);
    // Leaves the number of lines as it was, so the line of each part must match as well as its
    // place.
    std::erase(lf, '\r');
    EXPECT_EQ(plain(readPlacedPartsFromFile(dir.write("lf.pcb", lf), 9)), whole);

    // Nothing after a Ctrl+Z is read, and a refusal names the line counted
    // from the start of the file.
    std::string cut = path + ".cut";
    // About two thirds of this file lie behind the Ctrl+Z, so with nine ranges whole ranges start
    // there, full of pattern lines that must not count.
    test::writeFile(cut, board(join(0, 1500) + "\x1a" + body));
    EXPECT_EQ(readPlacedPartsFromFile(cut, 1).size(), 1500u);
    EXPECT_EQ(plain(readPlacedPartsFromFile(cut, 9)), plain(readPlacedPartsFromFile(cut, 1)));
    std::string bad = path + ".bad";
    test::writeFile(bad, board(body + pattern("X1", "(pt 1 two)")));
    // The bad line is 4 header lines plus 6000 body lines plus 1. With nine ranges it falls in the
    // last one, so the lines of the ranges before it have to be added to get 6005.
    for (std::size_t ranges : {1, 9}) {
        try {
            readPlacedPartsFromFile(bad, ranges);
            ADD_FAILURE() << "accepted with " << ranges;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("line 6005: the place of \"X1\""),
                      std::string::npos)
                << e.what();
        }
    }
}

// The Comps read with the places are the scan's, in file order, in byte
// ranges too, and end where the input ends; the places are the same.
TEST(PlacedParts, CompsAreTheScans) {
    std::string body;
    for (int i = 0; i < 2000; ++i) {
        const std::string n = std::to_string(i);
        body += "  (compInst \"R" + n + "\"\r\n    (compRef \"RES\")\r\n";
        if (i % 5 == 0)  // a declaration of another list, and text that only looks like one
            body += "  (net \"N" + n + "\"\r\n  (attr \"x\" \"(compInst \\\"Q" + n + "\\\"\")\r\n";
        // The pattern key ending in the quote that closes a text: a pattern line all the same.
        if (i % 7 == 0)
            body += "  (attr \"x\" \"(pattern (patternRef \"P\") (refDesRef \"Z" + n +
                    "\") (pt 5 6))\r\n";
        // Comes after the lines that only resemble a component or carry a second pattern, so those
        // sit between a compInst and its own pattern line.
        body += pattern("R" + n, "(pt " + n + " 0)");
        // A line longer than a block of the reader, gathered from several.
        if (i == 1000)
            body += "  (compInst \"L1\" (attr \"x\" \"" + std::string(600000, 'x') + "\"))\r\n" +
                    pattern("L1", "(pt 1 2) (attr \"y\" \"" + std::string(600000, 'y') + "\")");
    }
    test::TempDir dir;
    const std::string path = dir.write("b.pcb", board(body));
    // Cuts behind a full line, so the Ctrl+Z starts a line of its own. A third of the body falls
    // inside the long compInst line, which therefore is the last one before the cut. The whole
    // body follows again and must be ignored.
    const std::string cut = dir.write(
        "cut.pcb", board(body.substr(0, body.find("\r\n", body.size() / 3) + 2) + "\x1a" + body));
    for (const std::string& file : {path, cut}) {
        NameLists lists;
        scanFile(file, lists);
        CompNames scanned;
        for (const Entry& e : lists[ListKind::Comps].entries())
            scanned.push_back(e.oldName);
        // Keeps the comparison from passing on lists that are empty or nearly so, in the cut file
        // too.
        ASSERT_GT(scanned.size(), 600u);
        // Read without asking for the names, so the checks below also show that gathering them
        // does not change the places.
        const auto parts = plain(readPlacedPartsFromFile(file, 1));
        for (std::size_t ranges : {1, 9}) {
            SCOPED_TRACE(file + " in " + std::to_string(ranges));
            CompNames comps;
            EXPECT_EQ(plain(readPlacedPartsFromFile(file, ranges, &comps)), parts);
            EXPECT_EQ(comps, scanned);
        }
    }
}

}  // namespace
}  // namespace lorvane
