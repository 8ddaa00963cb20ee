/*
 * Checks how a board text becomes name lists: which lines give an entry, how lines are counted and
 * where the input ends. A plain pass over text in memory is the reference for scanning a file in
 * several parts, and a scan followed by a sort is the reference for loading in order. Random
 * boards come from fixed seeds, so a failure can be repeated. Further tests cover read faults, the
 * automatic selection of names, and real boards where the machine has them.
 */
#include "namelists/Scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <tuple>

#include "core/Error.h"
#include "core/FileSystem.h"
#include "namelists/Selection.h"
#include "namelists/SortOrder.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// One pass over memory, with no file and no parts, which makes it the yardstick for scanFile in
// the tests below.
ScanOutcome scanText(const std::string& text, NameLists& lists) {
    auto reader = LineReader::fromMemory(text);
    return scan(reader, lists);
}

TEST(Scan, CollectsEachDeclarationWithItsLine) {
    NameLists lists;
    auto out = scanText(
        "ACCEL_ASCII \"x.pcb\"\r\n"
        "(net \"GND\"\r\n"                         // 2
        "  (net \"VCC\" (node \"U1\" \"1\"))\r\n"  // 3
        "(compInst \"U1\" (net \"N1\"))\r\n"       // 4: component only
        "(padStyleDef \"P1\"\r\n"                  // 5
        "(viaStyleDef \"V1\"\r\n"                  // 6
        "(textStyleDef \"T1\"\r\n"                 // 7
        "(patternDefExtended \"DIP14\"\r\n"        // 8
        "(compDef \"7400\"\r\n"                    // 9
        "(netNameRef \"GND\")\r\n"                 // references give nothing
        "(net \"\")\r\n"                           // 11: empty name
        "(net \"GND\"\r\n"                         // 12: declared again
        "(net \"OPEN\r\n"                          // no closing quote: nothing
        "(net \"A\" (net \"B\")\r\n",              // 14: first occurrence
        lists);
    EXPECT_TRUE(out.markerFound);
    EXPECT_EQ(out.lines, 14);

    // Reduces a list to name and line in list order. On the way it checks that the new name starts
    // out equal to the old one.
    auto summary = [&](ListKind k) {
        std::vector<std::pair<std::string, int>> v;
        for (const auto& e : lists[k].entries()) {
            EXPECT_EQ(e.newName, e.oldName);
            v.emplace_back(e.oldName, e.line);
        }
        return v;
    };
    using V = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(summary(ListKind::Nets),
              (V{{"GND", 2}, {"VCC", 3}, {"", 11}, {"GND", 12}, {"A", 14}}));
    EXPECT_EQ(summary(ListKind::Comps), (V{{"U1", 4}}));
    EXPECT_EQ(summary(ListKind::Pads), (V{{"P1", 5}}));
    EXPECT_EQ(summary(ListKind::Vias), (V{{"V1", 6}}));
    EXPECT_EQ(summary(ListKind::Text), (V{{"T1", 7}}));
    EXPECT_EQ(summary(ListKind::PatternDef), (V{{"DIP14", 8}}));
    EXPECT_EQ(summary(ListKind::CompDef), (V{{"7400", 9}}));
}

using Found = std::vector<std::tuple<int, std::string, int>>;

// Puts the lists into one sequence of kind, name and line, so that a single comparison covers
// contents, line numbers and order.
Found allEntries(const NameLists& lists) {
    Found out;
    for (ListKind k : kAllLists) {
        for (const Entry& e : lists[k].entries())
            out.emplace_back(static_cast<int>(k), e.oldName, e.line);
    }
    return out;
}

TEST(Scan, PartsGiveTheListsOfOnePass) {
    // Random boards whose part boundaries fall everywhere: inside names,
    // between a CR and its LF, on lone LFs, in runs of empty lines; some
    // with a Ctrl+Z somewhere, some without the marker.
    const char* pieces[] = {
        "(net \"N", "(compInst \"C", "(padStyleDef \"P", "\"", "(node \"U", "x", "\r\n", "\r",
        "\n",       "\r\n\r\n",      "textStyleDef \"",  "\" "};
    std::mt19937 rng(5);
    test::TempDir dir;
    for (int round = 0; round < 24; ++round) {
        // Rounds 5, 11, 17 and 23 get a first line without the marker, for which each way of
        // scanning must agree that there is nothing to list.
        std::string text = round % 6 == 5 ? "no marker\r\n" : "ACCEL_ASCII \"b.pcb\"\r\n";
        while (text.size() < 20000)
            text += pieces[rng() % std::size(pieces)];
        // Every fourth round overwrites one random byte with Ctrl+Z, which ends the input there.
        // Parts that lie behind it must add neither entries nor lines.
        if (round % 4 == 3)
            text[rng() % text.size()] = '\x1a';
        NameLists once;
        ScanOutcome expected = scanText(text, once);
        std::string path = dir.write("board.pcb", text);
        // With 500 parts a text of about 20000 bytes is cut roughly every 40 bytes, so many cuts
        // fall inside a line or a name.
        for (std::size_t parts : {2u, 3u, 7u, 64u, 500u}) {
            NameLists lists;
            ScanOutcome got = scanFile(path, lists, parts);
            EXPECT_EQ(got.lines, expected.lines) << round << "/" << parts;
            EXPECT_EQ(got.markerFound, expected.markerFound) << round << "/" << parts;
            // Order counts here as well: entries found by different parts have to stand as one
            // pass would have added them, with line numbers counted from the start of the file.
            EXPECT_EQ(allEntries(lists), allEntries(once)) << round << "/" << parts;
        }
    }
}

TEST(Scan, LoadingOrdersEachListAsSortingAfterTheScanDoes) {
    // Names equal but for letter case, prefixes of one another, sharing
    // their first eight bytes, bytes beyond ASCII; every sort key.
    const char* names[] = {"a",     "A",     "ab", "AB", "abcdefgh1", "ABCDEFGH2", "abcdefgh",
                           "\xE0x", "\xC0x", "",   "b",  "B1",        "b1"};
    const char* keywords[] = {"(net \"", "(compInst \"", "(padStyleDef \"", "(viaStyleDef \""};
    std::mt19937 rng(7);
    test::TempDir dir;
    for (int round = 0; round < 6; ++round) {
        std::string text = "ACCEL_ASCII\r\n";
        // The last board is large enough for each list to be merged in
        // several pieces, on several threads.
        const std::size_t size = round == 5 ? 1500000 : 30000;
        while (text.size() < size) {
            text += keywords[rng() % std::size(keywords)];
            text += names[rng() % std::size(names)];
            // Two of three lines on average end with CR LF, the others with a lone LF, so both
            // kinds are mixed in one board.
            text += rng() % 3 ? "\"\r\n" : "\" (node \"U1\")\n";
        }
        std::string path = dir.write("board.pcb", text);
        // Sort keys as held in a list's tag. The value 2 is old name ascending, which the second
        // half of this test uses.
        const int keys[] = {0, 1, -1, 2, -2};
        for (std::size_t parts : {1u, 3u, 64u}) {
            NameLists sorted, loaded;
            for (int l = 0; l < kListCount; ++l) {
                // The shift by round gives a list another key each time: list 0 gets keys[0] in
                // round 0 and keys[1] in round 1. After rounds 0 to 4 each list has been through
                // all five keys.
                sorted[kAllLists[l]].tag = keys[(l + round) % 5];
                loaded[kAllLists[l]].tag = keys[(l + round) % 5];
            }
            // An entry from an earlier load. It is put only into the lists for loadFile, so the
            // comparison fails if loading does not clear them first.
            loaded[ListKind::Nets].append("left from before", 1);
            scanFile(path, sorted, parts);
            sortAll(sorted);
            ScanOutcome got = loadFile(path, loaded, true, parts);
            ASSERT_TRUE(got.content.has_value());
            // Line numbers are compared too, so entries with equal names must come out in the same
            // order both ways.
            EXPECT_EQ(allEntries(loaded), allEntries(sorted)) << round << "/" << parts;
        }
        // The CLI's order: old name ascending in every list.
        NameLists byOld;
        for (ListKind k : kAllLists)
            byOld[k].tag = 2;
        loadFile(path, byOld);
        std::string expected;
        for (ListKind k : kAllLists) {
            for (const Entry& e : byOld[k].entries())
                expected +=
                    std::string(listId(k)) + " " + std::to_string(e.line) + " " + e.oldName + "\n";
        }
        std::string written;
        std::size_t writes = 0;
        // The first function turns an entry into text and the second receives finished pieces.
        // Joined in the order they arrive, the pieces must equal the text built from the lists
        // loaded above.
        scanFileInOrder(
            path, 2,
            [](std::string& out, ListKind k, std::string_view name, int line) {
                // Only appends to the buffer it is given, because text of earlier entries may
                // already be in it.
                out += std::string(listId(k)) + " " + std::to_string(line) + " ";
                out += name;
                out += "\n";
            },
            [&](std::string_view piece) {
                // The view is copied at once, so nothing depends on how long the piece stays
                // valid.
                written += piece;
                ++writes;
            });
        EXPECT_EQ(written, expected) << round;
    }
}

// A read that fails in a later part of the file leaves what was found before
// it, that part's entries too, in the order of the lists' keys.
TEST(Scan, ALoadFailingPartWayKeepsWhatItFoundInOrder) {
    std::mt19937 rng(11);
    std::string text = "ACCEL_ASCII\r\n";
    int lines = 1;
    while (text.size() < 1600000) {
        text += "(net \"N" + std::to_string(rng() % 100000) + "\"\r\n";
        ++lines;
    }
    test::TempDir dir;
    const std::string path = dir.write("board.pcb", text);
    // With two parts the second begins near the middle. A failure from three quarters on hits that
    // part after it has already found entries.
    const long long failFrom = static_cast<long long>(text.size()) * 3 / 4;
    fs::setReadFaultHook(
        [&](const std::string& p, long long offset) { return p == path && offset >= failFrom; });
    NameLists loaded;
    for (ListKind k : kAllLists)
        loaded[k].tag = 2;
    // The error reaches the caller, and yet the lists are filled with what was read before it.
    EXPECT_THROW(loadFile(path, loaded, true, 2), IoError);
    // The hook refers to local variables and must not outlive them.
    fs::setReadFaultHook({});

    const Entries& nets = loaded[ListKind::Nets].entries();
    ASSERT_FALSE(nets.empty());
    // The lines are of nearly equal length, so a line number above half the count can only come
    // from the second part. It shows that this part's entries were not thrown away.
    EXPECT_GT(std::max_element(nets.begin(), nets.end(),
                               [](const Entry& a, const Entry& b) { return a.line < b.line; })
                  ->line,
              lines / 2);
    // Sorting a copy must change nothing, which proves that the lists were in the order of their
    // keys despite the failure.
    NameLists sorted = loaded;
    sortAll(sorted);
    EXPECT_EQ(allEntries(loaded), allEntries(sorted));
}

// Where the input ends early (a Ctrl+Z, no marker), a read that fails past
// that end is no failure of a scan without a stamp, whatever the parts:
// one part never reads there.
TEST(Scan, AReadFailingPastTheEndOfTheInputIsNoFailure) {
    std::string body;
    while (body.size() < 1600000)
        body += "(net \"N" + std::to_string(body.size()) + "\"\r\n";
    const std::string texts[] = {"ACCEL_ASCII\r\n(net \"A\"\r\n\x1a" + body,
                                 "no marker\r\n" + body};
    test::TempDir dir;
    for (const std::string& text : texts) {
        NameLists once;
        const ScanOutcome expected = scanText(text, once);
        const std::string path = dir.write("board.pcb", text);
        const long long failFrom = static_cast<long long>(text.size()) * 3 / 4;
        fs::setReadFaultHook([&](const std::string& p, long long offset) {
            return p == path && offset >= failFrom;
        });
        // With four parts the last one begins near the point where reads fail. Its error has to be
        // dropped, since the input ended long before; with one part that place is not reached.
        for (std::size_t parts : {1u, 4u}) {
            NameLists lists;
            ScanOutcome got;
            EXPECT_NO_THROW(got = scanFile(path, lists, parts, false)) << parts;
            EXPECT_EQ(got.lines, expected.lines) << parts;
            EXPECT_EQ(got.markerFound, expected.markerFound) << parts;
            EXPECT_EQ(allEntries(lists), allEntries(once)) << parts;
        }
        // Must go before the next text is written, and before path, to which the hook refers, goes
        // out of scope.
        fs::setReadFaultHook({});
    }
}

TEST(Scan, KeywordOrderDecidesNotPosition) {
    // compDef appears first on the line but compInst is tried first.
    NameLists lists;
    scanText("ACCEL_ASCII\r\n(compDef \"X\" (compInst \"U9\")\r\n(x (compDef \"Y\"\r\n", lists);
    ASSERT_EQ(lists[ListKind::Comps].size(), 1u);
    EXPECT_EQ(lists[ListKind::Comps][0].oldName, "U9");
    ASSERT_EQ(lists[ListKind::CompDef].size(), 1u);
    EXPECT_EQ(lists[ListKind::CompDef][0].oldName, "Y");
}

TEST(Scan, MarkerOnlyOnTheFirstLineAndCaseSensitive) {
    for (const char* text :
         {"accel_ascii\r\n(net \"A\"\r\n", "\r\nACCEL_ASCII\r\n(net \"A\"\r\n"}) {
        NameLists lists;
        auto out = scanText(text, lists);
        EXPECT_FALSE(out.markerFound) << text;
        EXPECT_EQ(lists.totalEntries(), 0u);
    }
    NameLists lists;
    auto out = scanText("", lists);
    // An empty input has no first line that could lack the marker, and it is reported as found
    // with a count of 0.
    EXPECT_TRUE(out.markerFound);
    EXPECT_EQ(out.lines, 0);
}

TEST(Scan, EveryKindOfLineEndEndsALine) {
    // The line numbers are the editor's: LF CR is two line ends.
    for (const char* text : {"ACCEL_ASCII\n(net \"A\")\n\n(net \"B\")\n(compInst \"U1\")",
                             "ACCEL_ASCII\r\n(net \"A\")\n\r(net \"B\")\r(compInst \"U1\")\r\n",
                             "ACCEL_ASCII\r(net \"A\")\r\n\n(net \"B\")\n(compInst \"U1\")\n"}) {
        SCOPED_TRACE(text);
        NameLists lists;
        EXPECT_EQ(scanText(text, lists).lines, 5);
        ASSERT_EQ(lists[ListKind::Nets].size(), 2u);
        EXPECT_EQ(lists[ListKind::Nets][0].oldName, "A");
        EXPECT_EQ(lists[ListKind::Nets][0].line, 2);
        EXPECT_EQ(lists[ListKind::Nets][1].oldName, "B");
        EXPECT_EQ(lists[ListKind::Nets][1].line, 4);
        ASSERT_EQ(lists[ListKind::Comps].size(), 1u);
        EXPECT_EQ(lists[ListKind::Comps][0].line, 5);
    }
}

TEST(Scan, BinaryAndNulBytesAreJustText) {
    std::string text = "ACCEL_ASCII\r\n(net \"A_B\")\r\n";
    // The NUL is put in afterwards, because a string built from a plain literal would stop at it.
    text[text.find("A_B") + 1] = '\0';
    // The length is given since the literal has a NUL inside. The 16 bytes are its 15 characters
    // and the closing NUL, so the text ends with a NUL after the last line end, which adds no
    // entry.
    text += std::string("\xff\xfe\x00\x01(net \"\x80\xC0\"\r\n", 16);
    NameLists lists;
    scanText(text, lists);
    ASSERT_EQ(lists[ListKind::Nets].size(), 2u);
    // The length of 3 is needed here too; without it the expected name would be just "A".
    EXPECT_EQ(lists[ListKind::Nets][0].oldName, std::string("A\0B", 3));
    EXPECT_EQ(lists[ListKind::Nets][1].oldName, "\x80\xC0");
}

TEST(Scan, MissingFileAndDirectoryAreIoErrors) {
    test::TempDir dir;
    NameLists lists;
    try {
        scanFile(dir.file("nope.pcb"), lists);
        FAIL();
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // A folder exists but cannot be read as a board, and it must give the same kind of error as a
    // missing file.
    EXPECT_THROW(scanFile(dir.path().string(), lists), IoError);
}

TEST(AutoSelect, DigitRunsOfFourOrEmptyNames) {
    // A name is selected if it is empty or has at least four digits in a row. "12-3456" qualifies
    // through 3456, while "12a34" does not, as its two runs of two are not added up.
    struct Case {
        const char* name;
        bool selected;
    } cases[] = {{"NET00012", true}, {"A1234B", true}, {"12-3456", true},
                 {"N123", false},    {"CLK", false},   {"", true},
                 {"123A4567", true}, {"1234A", true},  {"12a34", false}};
    // Over and over, so that a big board's list, looked at in pieces, is
    // judged the same in every piece.
    constexpr std::size_t kRounds = 10000;
    NameList nets(ListKind::Nets);
    // Nine cases repeated 10000 times make 90000 rows.
    for (std::size_t r = 0; r < kRounds; ++r) {
        for (const auto& c : cases)
            nets.append(c.name, 1);
    }
    // Row 3 and every ninth row after it is "N123", which must not be selected. The mark set here
    // has to be cleared by autoSelect.
    for (std::size_t i = 3; i < nets.size(); i += std::size(cases))
        nets[i].selected = true;  // replaced, not kept
    autoSelect(nets);
    for (std::size_t i = 0; i < nets.size(); ++i) {
        const auto& c = cases[i % std::size(cases)];
        ASSERT_EQ(nets[i].selected, c.selected) << c.name << " at row " << i;
    }
}

// The real boards: every declaration a plain text search finds is listed.
TEST(Scan, CorpusFilesMatchAPlainTextSearch) {
    auto files = test::corpusFiles("pcad");
    if (files.empty())
        GTEST_SKIP() << "no corpus on this machine";
    // The order matters twice: the index is passed to scanKeywordList, and the first keyword that
    // fits a line wins, as in the scan.
    const char* keys[] = {"(compInst \"",   "(net \"",         "padStyleDef \"",
                          "viaStyleDef \"", "textStyleDef \"", "patternDefExtended \"",
                          "compDef \""};
    int scanned = 0;
    for (const auto& f : files) {
        const std::vector<std::string> lines = test::textLines(test::readFile(f));
        // The folder may hold files of other kinds; those without the marker in their first line
        // are passed over.
        if (lines.empty() || lines[0].find("ACCEL_ASCII") == std::string::npos)
            continue;
        NameLists lists;
        auto out = scanFile(f, lists);
        ASSERT_TRUE(out.markerFound) << f;
        EXPECT_EQ(out.lines, static_cast<int>(lines.size())) << f;
        std::map<ListKind, std::size_t> expected;
        for (const std::string& line : lines) {
            for (int k = 0; k < 7; ++k) {
                auto pos = line.find(keys[k]);
                // A keyword counts only if its name has a closing quote in the same line. If not,
                // the next keyword is tried, and after a hit the break keeps it to one entry per
                // line.
                if (pos != std::string::npos &&
                    line.find('"', pos + std::strlen(keys[k])) != std::string::npos) {
                    ++expected[scanKeywordList(k)];
                    break;
                }
            }
        }
        // A kind that no line declared is missing from the map and is read as 0, so lists that
        // should be empty are checked too.
        for (ListKind k : kAllLists)
            EXPECT_EQ(lists[k].size(), expected[k]) << f;
        ++scanned;
    }
    // Guards against a test that passes because hardly any file was compared.
    EXPECT_GT(scanned, 5);
}

TEST(Scan, CorpusBoardCountsAsDocumented) {
    std::string dir = test::corpusDir();
    if (dir.empty())
        GTEST_SKIP() << "no corpus on this machine";
    NameLists lists;
    scanFile(dir + "/pcad/microbit-MB_004.pcb", lists);
    // Fixed counts for one known board. They catch an error that the scan and the plain text
    // search above might share.
    EXPECT_EQ(lists[ListKind::Comps].size(), 125u);
    EXPECT_EQ(lists[ListKind::Nets].size(), 87u);
    EXPECT_EQ(lists[ListKind::CompDef].size(), 80u);
    EXPECT_EQ(lists[ListKind::PatternDef].size(), 80u);
    EXPECT_EQ(lists[ListKind::Pads].size(), 46u);
    EXPECT_EQ(lists[ListKind::Vias].size(), 3u);
    EXPECT_EQ(lists[ListKind::Text].size(), 18u);
}

}  // namespace
}  // namespace lorvane
