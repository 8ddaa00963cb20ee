/*
 * Runs the search for component references that occur more than once over small board texts and
 * checks which lines it lists. All tests but the one for PosFrom use repeatsIn, which calls
 * findRepeats on text in memory and turns the filled name list into name and line pairs. The first
 * line of a reference is not listed, the later ones are. Line numbers count from 1.
 */
#include "tools/RepeatCheck.h"

#include <gtest/gtest.h>

#include "core/Codepage.h"
#include "core/Error.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

struct Found {
    std::string name;
    int line;
    bool operator==(const Found&) const = default;
};

// Also checks that every listed entry has equal old and new names, so a repeat enters the list
// without a rename.
std::vector<Found> repeatsIn(const std::string& text, RepeatOutcome* outcome = nullptr) {
    auto reader = LineReader::fromMemory(text);
    NameList comps(ListKind::Comps);
    RepeatOutcome o = findRepeats(reader, comps);
    if (outcome)
        *outcome = o;
    std::vector<Found> out;
    for (const Entry& e : comps.entries()) {
        EXPECT_EQ(e.newName, e.oldName);
        out.push_back({e.oldName, e.line});
    }
    return out;
}

std::string pattern(const std::string& refdes) {
    return "    (pattern (patternRef \"DIP14\") (refDesRef \"" + refdes + "\") (pt 0 0)\r\n";
}

// Positions count from 1, and 0 means not found. A start below 1 acts as 1: b in abcb gives 2 from
// -7, but 4 from 3. Case matters, and an empty piece is not found even in an empty line.
TEST(RepeatCheck, PosFrom) {
    struct Case {
        const char* piece;
        const char* line;
        long long start;
        long long pos;
    } cases[] = {
        {"b", "abcb", 1, 2},   {"b", "abcb", 2, 2},  {"b", "abcb", 3, 4}, {"b", "abcb", 5, 0},
        {"b", "abcb", 0, 2},   {"b", "abcb", -7, 2}, {"c", "abc", 3, 3},  {"bc", "abc", 1, 2},
        {"abcd", "abc", 1, 0}, {"B", "abc", 1, 0},   {"", "abc", 1, 0},   {"a", "", 1, 0},
        {"", "", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosFrom(c.piece, c.line, c.start), c.pos)
            << c.piece << " in " << c.line << " from " << c.start;
}

TEST(RepeatCheck, LaterLinesOfAReferenceAreListedInFileOrder) {
    std::string text = "ACCEL_ASCII\r\n";
    for (int line = 2; line <= 30; ++line) {
        if (line == 10)
            text += pattern("R1");
        else if (line == 20)
            text += pattern("r1");
        else if (line == 30)
            text += pattern("R1");
        else if (line == 15)
            text += pattern("R2");
        else
            text += "(filler)\r\n";
    }
    RepeatOutcome outcome;
    EXPECT_EQ(repeatsIn(text, &outcome), (std::vector<Found>{{"R1", 20}, {"R1", 30}}));
    EXPECT_TRUE(outcome.markerFound);
    EXPECT_EQ(outcome.lines, 30);
    EXPECT_EQ(outcome.repeats, 2);
}

TEST(RepeatCheck, WhatCountsAsAPatternLine) {
    EXPECT_EQ(
        repeatsIn("ACCEL_ASCII\r\n" + pattern("") + pattern("") +
                  // the refDesRef key before the pattern key is not seen
                  "(x \"a\") (refDesRef \"C1\") (pattern (patternRef \"P\")\r\n" + pattern("C1") +
                  // only the first pattern on a line counts
                  "(pattern (patternRef \"A\") (refDesRef \"U1\") (pattern (patternRef "
                  "\"B\") (refDesRef \"U2\")\r\n" +
                  pattern("U2") + pattern("U1") +
                  // an empty pattern name; no closing quote; other keys
                  "(pattern (patternRef \"\") (refDesRef \"U2\")\r\n"
                  "(pattern (patternRef \"X\") (refDesRef \"U1\r\n"
                  "(Pattern (patternRef \"X\") (refDesRef \"U1\")\r\n"
                  "(pattern (patternRef \"X\") (RefDesRef \"U1\")\r\n"),
        (std::vector<Found>{{"", 3}, {"U1", 8}, {"U2", 9}}));
}

TEST(RepeatCheck, ReferencesAreCapitalisedByTheCodePage) {
    int before = activeCodepage().id();
    setActiveCodepage(1251);
    // Cyrillic a and A (0xE0, 0xC0), and ASCII letters.
    auto found = repeatsIn("ACCEL_ASCII\r\n" +
                           pattern("\xE0"
                                   "1") +
                           pattern("\xC0"
                                   "1") +
                           pattern("q\xE0"));
    // Put back before the comparison, because the active code page is shared state that would
    // carry over into later tests.
    setActiveCodepage(before);
    EXPECT_EQ(found, (std::vector<Found>{{"\xC0"
                                          "1",
                                          3}}));
}

// Reading ends at a first line without the marker, so the two R1 lines are not reached and lines
// stays 1.
TEST(RepeatCheck, FirstLineWithoutTheMarkerStopsTheCheck) {
    RepeatOutcome outcome;
    EXPECT_TRUE(repeatsIn("(pcbDesign\r\n" + pattern("R1") + pattern("R1"), &outcome).empty());
    EXPECT_FALSE(outcome.markerFound);
    EXPECT_EQ(outcome.lines, 1);
    NameList comps(ListKind::Comps);
    test::TempDir dir;
    EXPECT_THROW(findRepeatsInFile(dir.file("gone.pcb"), comps), IoError);
}

}  // namespace
}  // namespace lorvane
