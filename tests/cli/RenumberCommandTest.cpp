/*
 * Runs the renumber command through runCli on boards in temporary folders, then compares the exit
 * code, both output streams and the files left on disk. The main path goes from a board to a map
 * of old and new names, and from that map to the rewritten board and, where one is given, its
 * schematic. The constants below are shared and never modified; a test that needs the fixture
 * board writes a copy of its own. Runs within one test can build on each other, since a later one
 * reads what an earlier one wrote, so their order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

using test::runCli;
namespace sfs = std::filesystem;

const std::string kBoard = test::readFile(test::fixture("renumber/board.pcb"));

// The fixture's renumbering in reading order: top side R7 C3 R2 / R5 R1 C1,
// then the bottom side as seen from below, R4 C2 R3.
const char* const kMap =
    "comps\tC3\tC1\ncomps\tC1\tC2\ncomps\tC2\tC3\ncomps\tR7\tR1\n"
    "comps\tR5\tR3\ncomps\tR1\tR4\ncomps\tR4\tR5\ncomps\tR3\tR6\n";

// Nine parts take a number, three C and six R, yet only eight names change: R2 is second among the
// R parts in reading order and so keeps its name, which is why kMap has no row for it.
const char* const kReport =
    "8 designators get a new name\n"
    "C: 3 parts\n"
    "R: 6 parts\n"
    "PWR/ACC (line 82) left alone: no number at its end\n"
    "U1 (lines 102 107) left alone: placed more than once\n";

// Ties two commands together: the map that renumber writes, given to rename on an untouched copy
// of the board, has to produce the same bytes that renumber saved itself.
TEST(CliRenumber, SavesWhatRenameSavesWithItsMap) {
    test::TempDir dir;
    const std::string board = dir.write("b.pcb", kBoard);
    const std::string map = dir.file("b.map");
    auto r = runCli({"renumber", board, "--copy", "--map-out", map});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string(kReport) + "File \"b.pcb.pcb\"\nwas created.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::readFile(board), kBoard);
    EXPECT_EQ(test::readFile(map), kMap);
    const std::string renumbered = test::readFile(board + ".pcb");

    const std::string other = dir.write("o.pcb", kBoard);
    // The map holds a cycle, C3 to C1, C1 to C2 and C2 to C3, so its rows must all go by the old
    // names. Applied one after another, they would leave all three parts named C3.
    r = runCli({"rename", other, "--map", map});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(test::readFile(other), renumbered);

    // Renumbered once, a board keeps its names.
    r = runCli({"renumber", other});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Only the first line is compared here, because the counts and the parts left alone are still
    // reported when nothing changes.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "0 designators get a new name");
    EXPECT_TRUE(r.out.ends_with("No file is changed.\n")) << r.out;
    EXPECT_EQ(test::readFile(other), renumbered);
}

// A compInst that no pattern places still holds its name.
TEST(CliRenumber, ANameDeclaredButNotPlacedIsSkipped) {
    test::TempDir dir;
    const std::string board =
        dir.write("b.pcb",
                  "ACCEL_ASCII \"b.pcb\"\r\n"
                  "(compInst \"r1\"\r\n"
                  "(compInst \"R5\"\r\n"
                  "(pattern (patternRef \"X\") (refDesRef \"R5\") (pt 0 0)\r\n");
    auto r = runCli({"renumber", board});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // R5 is the only part placed and would become R1, but the unplaced r1 holds that name, as case
    // is ignored when looking for a free one. So number 1 is skipped and R5 becomes R2.
    EXPECT_EQ(
        r.out,
        "1 designator gets a new name\nR: 1 part, skipped 1\nFile \"b.pcb\"\nwas rewritten.\n");
    EXPECT_EQ(test::readFile(board),
              "ACCEL_ASCII \"b.pcb\"\r\n"
              "(compInst \"r1\"\r\n"
              "(compInst \"R2\"\r\n"
              "(pattern (patternRef \"X\") (refDesRef \"R2\") (pt 0 0)\r\n");
}

TEST(CliRenumber, OptionsReachTheRule) {
    test::TempDir dir;
    const std::string board = dir.write("b.pcb", kBoard);
    const std::string map = dir.file("b.map");
    // R7 stays, so R7 is skipped; the bottom side R4 C2 R3 starts at 50.
    auto r = runCli({"renumber", board, "--dry-run", "--map-out", map, "--keep", "r7,C9", "--start",
                     "6", "--bottom", "separate", "--bottom-start", "50"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With R7 kept, the top side R2 R5 R1 takes 6, 8 and 9, stepping over 7, and the C parts C3 C1
    // take 6 and 7. The bottom side starts again at 50 for each prefix: C2 becomes C50, R4 becomes
    // R50 and R3 becomes R51.
    EXPECT_EQ(test::readFile(map),
              "comps\tC3\tC6\ncomps\tC1\tC7\ncomps\tC2\tC50\n"
              "comps\tR2\tR6\ncomps\tR5\tR8\ncomps\tR1\tR9\n"
              "comps\tR4\tR50\ncomps\tR3\tR51\n");
    // A dry run puts the report on stderr, which leaves stdout to the preview. R7 is no longer
    // numbered, so five R parts remain of six. The option named it as r7, so --keep ignores case,
    // and C9, which is none of the three C parts, is no error.
    EXPECT_NE(r.err.find("R: 5 parts, skipped 7\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("R7 (line 52) left alone: kept\n"), std::string::npos) << r.err;
    EXPECT_EQ(test::readFile(board), kBoard);
}

// The preview runs first and must leave both files as they were, since the real run then starts
// from the same two files.
TEST(CliRenumber, TheSchematicTakesTheSameNamesAndItsOwnAreSkipped) {
    test::TempDir dir;
    const std::string board = dir.write("b.pcb", kBoard);
    // R6 is a part of the schematic only: the board's sixth R becomes R7.
    const char* const schematic =
        "ACCEL_ASCII \"b.sch\"\r\n"
        "(compInst \"R7\"\r\n"
        "(compInst \"R6\"\r\n"
        "(compInst \"R3\"\r\n"
        "(node \"R3\" \"1\")\r\n";
    const std::string sch = dir.write("b.sch", schematic);

    auto preview = runCli({"renumber", board, sch, "--dry-run"});
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    EXPECT_EQ(test::readFile(board), kBoard);
    EXPECT_EQ(test::readFile(sch), schematic);
    EXPECT_NE(preview.err.find("R: 6 parts, skipped 6\n"), std::string::npos) << preview.err;
    // The header joins "a/" to the path without its root and with forward slashes, so an absolute
    // path gives no double slash.
    EXPECT_NE(preview.out.find("--- a/" + sfs::path(sch).relative_path().generic_string() + "\n"),
              std::string::npos);
    // The leading line feed pins each match to the start of a diff line, and the carriage return
    // shows that the preview keeps the line ends of the file.
    for (const char* line : {"\n-(compInst \"R3\"\r\n", "\n+(compInst \"R7\"\r\n"})
        EXPECT_NE(preview.out.find(line), std::string::npos) << line;

    auto r = runCli({"renumber", board, sch});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The old R7 becomes R1 while the old R3 becomes R7, so a name just given must not be renamed
    // again. The node line has to follow its compInst, or the net would point to another part.
    EXPECT_EQ(test::readFile(sch),
              "ACCEL_ASCII \"b.sch\"\r\n"
              "(compInst \"R1\"\r\n"
              "(compInst \"R6\"\r\n"
              "(compInst \"R7\"\r\n"
              "(node \"R7\" \"1\")\r\n");
    EXPECT_NE(r.out.find("comps\tR3\tR7\nFile \"b.sch\"\nwas rewritten.\n"), std::string::npos)
        << r.out;
    // After the run only the old R3 is called R7, so the place beside the name shows that the
    // right pattern line was rewritten.
    EXPECT_NE(test::readFile(board).find("(refDesRef \"R7\") (pt 1000mil 1500mil)"),
              std::string::npos);
}

TEST(CliRenumber, RefusalsWriteNothing) {
    const char* const badPlace =
        "ACCEL_ASCII \"p.pcb\"\r\n(compInst \"R1\"\r\n"
        "(pattern (patternRef \"X\") (refDesRef \"R1\") (pt 12,5 3)\r\n";
    const char* const undeclared =
        "ACCEL_ASCII \"u.pcb\"\r\n(compInst \"R2\"\r\n"
        "(pattern (patternRef \"X\") (refDesRef \"R2\") (pt 1 3)\r\n"
        "(pattern (patternRef \"X\") (refDesRef \"R9\") (pt 0 3)\r\n";
    // Declared in other letters only: the rewrite would find the name, but
    // the declaration is not that of this part.
    const char* const otherCase =
        "ACCEL_ASCII \"c.pcb\"\r\n(compInst \"r2\"\r\n"
        "(pattern (patternRef \"X\") (refDesRef \"R2\") (pt 1 3)\r\n";
    // A NUL in the prefix would go into every new name of it.
    const std::string r0 = std::string("R") + '\0' + "7";
    // r0 is joined from pieces because in a single literal the escape would swallow the 7 as
    // another octal digit. Appending it as a std::string goes by its length, so the NUL gets into
    // the board text.
    const std::string nul = "ACCEL_ASCII \"n.pcb\"\r\n(compInst \"" + r0 +
                            "\"\r\n(pattern (patternRef \"X\") (refDesRef \"" + r0 +
                            "\") (pt 1 3)\r\n";
    // Exit code 1 stands for an option that cannot be used, 2 for a board whose content cannot be.
    const struct {
        std::string board;
        std::vector<std::string> options;
        int exitCode;
        // Only the start of stderr is compared, so an entry may stop before the end of a long
        // message.
        std::string err;
    } cases[] = {
        {kBoard,
         {"--grid", "50"},
         1,
         "--grid: grid \"50\" is not a length in mil or mm, such as 50mil or 1.27mm\n"},
        {kBoard, {"--order", "rows"}, 1, "--order: order \"rows\" is none of right-down, "},
        {kBoard, {"--bottom", "up"}, 1, "--bottom: bottom \"up\" is neither continue nor separate"},
        {kBoard, {"--start", "-1"}, 1, "--start: first number \"-1\" is not a whole number"},
        {kBoard, {"--bottom-start", "5"}, 1, "--bottom-start: the bottom side has a first number"},
        {"ACCEL_ASCII \"n.pcb\"\r\n(compInst \"R1\"\r\n",
         {},
         2,
         "File \"b.pcb\": no pattern line places a part (2 lines read)\n"},
        {badPlace,
         {},
         2,
         "File \"b.pcb\", line 3: the place of \"R1\" does not parse: (pt 12,5 3)"},
        {"hello\r\n", {}, 2, "File \"b.pcb\", line 1: It's not PCad ASCII file"},
        {undeclared,
         {},
         2,
         "File \"b.pcb\", line 4: \"R9\" is placed but declared by no compInst, so it cannot be "
         "renamed\n"},
        {nul, {}, 2, "map line 1 gives a new name holding a NUL character (code 0)"},
        {otherCase,
         {},
         2,
         "File \"b.pcb\", line 3: \"R2\" is placed but declared by no compInst, so it cannot be "
         "renamed\n"},
    };
    // A copy takes a path of its own, and refuses alike.
    for (const std::string mode : {"", "--copy"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.err + mode);
            // A fresh folder for each case keeps the count of entries below free of what another
            // case might leave.
            test::TempDir dir;
            const std::string board = dir.write("b.pcb", c.board);
            // A map is asked for in every case, so one written before the refusal would show up in
            // the folder.
            std::vector<std::string> args = {"renumber", board, "--map-out", dir.file("m.map")};
            args.insert(args.end(), c.options.begin(), c.options.end());
            // An empty mode must not be passed on, as it would reach the command as an argument of
            // its own.
            if (!mode.empty())
                args.push_back(mode);
            auto r = runCli(args);
            EXPECT_EQ(r.exitCode, c.exitCode);
            EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(test::readFile(board), c.board);
            // The one entry allowed is the board itself, so a map, a copy or a leftover temporary
            // file each fails the case.
            EXPECT_EQ(std::distance(sfs::directory_iterator(dir.path()), sfs::directory_iterator()),
                      1)
                << "a file was written beside the board";
        }
    }
}

// Both line-end forms of a corpus board renumber its schematic alike, and a
// second run finds nothing to do.
TEST(CliRenumber, CorpusBoardAndSchematic) {
    const std::string corpus = test::corpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "no corpus";
    std::string maps[2];
    int form = 0;
    for (const char* name : {"carnivore2-board.pcb", "carnivore2-board.crlf.pcb"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const std::string board = dir.write("board.pcb", test::readFile(corpus + "/pcad/" + name));
        const std::string sch =
            dir.write("board.sch", test::readFile(corpus + "/pcad/carnivore2-board.sch"));
        // The board is rewritten in place, so its owner needs the write bit; add leaves the other
        // bits alone.
        sfs::permissions(board, sfs::perms::owner_write, sfs::perm_options::add);
        auto r = runCli({"renumber", board, sch, "--map-out", dir.file("m.map")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        maps[form++] = test::readFile(dir.file("m.map"));
        r = runCli({"renumber", board, sch});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // This run reads the two files the first one rewrote, so any change left to make would
        // mean that the numbering does not settle in one pass.
        EXPECT_TRUE(r.out.starts_with("0 designators get a new name\n")) << r.out;
    }
    EXPECT_EQ(maps[0], maps[1]);
    // Two empty maps would be equal as well, so the comparison above proves something only if this
    // holds.
    EXPECT_NE(maps[0], "");
}

}  // namespace
}  // namespace lorvane
