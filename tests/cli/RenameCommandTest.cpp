/*
 * Runs the rename command, which replaces names in a board by a map of LIST, OLD and NEW columns,
 * and compares the whole file with the expected text. Most tests share one board and its renamed
 * form, so a change to either constant reaches several of them. The rest covers what must hold
 * when a run fails: the board keeps its bytes, no extra file appears, and stderr names the cause.
 * Exit code 1 stands for wrong usage, 2 for refused content and 3 for files that cannot be read or
 * written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

using test::runCli;

// Net A appears in both cases, next to AB, which merely starts with the same letter. U1 and A are
// also used by reference in the node line, and the last line has no line break.
const char* const kBoard =
    "ACCEL_ASCII\r\n"
    "(net \"A\"\r\n"
    "(net \"a\"\r\n"
    "(net \"AB\"\r\n"
    "(compInst \"U1\"\r\n"
    "(node \"U1\" \"1\") (netNameRef \"A\")\r\n"
    "(padStyleDef \"P1\"\r\n"
    "(compDef \"C1\"\r\n"
    "last";

// Whole names are matched without regard to case: A and a both become B, while AB stays. The
// references in the node line follow their definitions, and the last line gains a line break.
const char* const kRenamed =
    "ACCEL_ASCII\r\n"
    "(net \"B\"\r\n"
    "(net \"B\"\r\n"
    "(net \"AB\"\r\n"
    "(compInst \"IC1\"\r\n"
    "(node \"IC1\" \"1\") (netNameRef \"B\")\r\n"
    "(padStyleDef \"P1\"\r\n"
    "(compDef \"C1\"\r\n"
    "last\r\n";

TEST(CliRename, SavesAndSavesACopyAsTheWindowDoes) {
    test::TempDir dir;
    std::string file = dir.write("b.pcb", kBoard);
    // LF and CR LF line ends; a blank last line.
    std::string map = dir.write("map.txt", "nets\tA\tB\ncomps\tU1\tIC1\r\npads\tP1\tP1\n\n");

    // The copy has to come first. Once the board itself is rewritten it no longer holds A or U1,
    // and the same map would be refused.
    auto r = runCli({"rename", file, "--map", map, "--copy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "File \"b.pcb.pcb\"\nwas created.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::readFile(file), kBoard);
    EXPECT_EQ(test::readFile(file + ".pcb"), kRenamed);
    // Removed so that the check at the end of the test can show that a run without --copy creates
    // no second file.
    std::filesystem::remove(file + ".pcb");

    r = runCli({"rename", "--map", map, file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "File \"b.pcb\"\nwas rewritten.\n");
    EXPECT_EQ(test::readFile(file), kRenamed);
    EXPECT_FALSE(std::filesystem::exists(file + ".pcb"));
}

// Paths are UTF-8 from the command line to the file system, so any name
// works, one no single code page holds included.
TEST(CliRename, FileNamesOfAnyScript) {
    test::TempDir dir;
    std::string map = dir.write("Карта Kühler.txt", "nets\tA\tB\ncomps\tU1\tIC1\n");
    // Cyrillic, a German umlaut, and both together with a circled digit.
    for (std::string name : {"Плата.pcb", "Kühler.pcb", "Плата Kühler ①.pcb"}) {
        SCOPED_TRACE(name);
        std::string file = dir.write(name, kBoard);
        auto r = runCli({"rename", file, "--map", map, "--copy"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "File \"" + name + ".pcb\"\nwas created.\n");
        EXPECT_EQ(test::readFile(file + ".pcb"), kRenamed);
        r = runCli({"rename", file, "--map", map});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "File \"" + name + "\"\nwas rewritten.\n");
        EXPECT_EQ(test::readFile(file), kRenamed);
    }
}

// Drops the CR of each CR LF pair and leaves a CR that no LF follows. The search starts over after
// each erase, so two CRs before an LF both go.
std::string withLf(std::string text) {
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

TEST(CliRename, AnLfBoardStaysLfAndTextAfterCtrlZIsRefused) {
    test::TempDir dir;
    std::string map = dir.write("map.txt", "nets\tA\tB\ncomps\tU1\tIC1\n");
    std::string file = dir.write("b.pcb", withLf(kBoard));
    auto r = runCli({"rename", file, "--map", map});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The line break added after the last line is an LF too, taken from the file and not fixed to
    // CR LF.
    EXPECT_EQ(test::readFile(file), withLf(kRenamed));

    const std::string stray = std::string(kBoard) + "\x1a(net \"Z\")";
    file = dir.write("c.pcb", stray);
    r = runCli({"rename", file, "--map", map});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "File \"c.pcb\" has text after the end-of-file mark (Ctrl+Z) in line 9\nIt would be "
              "lost; nothing was written.\n");
    EXPECT_EQ(test::readFile(file), stray);
    EXPECT_FALSE(std::filesystem::exists(file + ".pcb"));
}

// A link given as the file stays a link; the file it names gets the text.
TEST(CliRename, ALinkGivenAsTheFileStaysALink) {
    test::TempDir dir;
    std::string map = dir.write("map.txt", "nets\tA\tB\ncomps\tU1\tIC1\n");
    std::string real = dir.write("real.pcb", kBoard);
    std::string link = dir.file("link.pcb");
    // The relative target is resolved from the directory of the link, so it names the file written
    // just above.
    std::filesystem::create_symlink("real.pcb", link);
    auto r = runCli({"rename", link, "--map", map});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "File \"link.pcb\"\nwas rewritten.\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::readFile(real), kRenamed);
    // The map, the real file and the link: the save must leave no helper file behind.
    EXPECT_EQ(test::filesIn(dir), 3u);
}

// On a real full disk the save cannot be completed: the board stays whole,
// nothing else is left, and the error says the disk is full.
TEST(CliRename, AFullDiskLeavesTheBoardWhole) {
    // The board takes at least 160 KB of a 256 KB disk, so the old and the new text cannot both
    // fit. A save that cleared the old file first would have room and would not meet the full
    // disk.
    test::SmallFileSystem disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a file system needs root";
    std::string board = kBoard;
    for (int i = 0; board.size() < 160 * 1024; ++i)
        board += "\r\n(net \"N" + std::to_string(i) + "\")";
    const std::string file = disk.file("b.pcb");
    test::writeFile(file, board);
    // The map lives in another directory, so it takes no room on the small disk and the board is
    // the one file counted there.
    test::TempDir dir;
    std::string map = dir.write("map.txt", "nets\tA\tB\n");
    auto r = runCli({"rename", file, "--map", map});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "The new text of \"b.pcb\" could not be written: Disk full\nFile \"b.pcb\" is "
              "unchanged.\n");
    EXPECT_EQ(test::readFile(file), board);
    EXPECT_EQ(test::filesIn(disk.dir()), 1u);
}

TEST(CliRename, RefusesBeforeAnythingIsWritten) {
    test::TempDir dir;
    std::string file = dir.write("b.pcb", kBoard);
    struct Case {
        std::string map;
        int exit;
        std::string err;
    } cases[] = {
        {"nets\tA\tB\nnets\tZZ\tY\n", 2,
         "map line 2 names an old name its list does not hold: nets\tZZ\tY\n"},
        {"nets\tAb\tY\n", 2, "map line 1 names an old name its list does not hold: nets\tAb\tY\n"},
        {"nets\tA\tB\ncomps U1 IC1\n", 2, "map line 2 is not LIST<TAB>OLD<TAB>NEW: comps U1 IC1\n"},
        {"nets\tA\tB\tC\n", 2, "map line 1 is not LIST<TAB>OLD<TAB>NEW: nets\tA\tB\tC\n"},
        {"net\tA\tB\n", 2, "map line 1 names no list (nets comps pads vias text): net\tA\tB\n"},
        {"compdefs\tC1\tC2\n", 2,
         "map line 1 names a list whose names are not rewritten: compdefs\tC1\tC2\n"},
        {"nets\tA\tB\nnets\tA\tC\n", 2,
         "map line 2 gives an old name a second new name: nets\tA\tC\n"},
        // The first line refused counts, whichever refusal it meets.
        {"nets\tA\tB\nnets\tA\tC\nnets B\n", 2,
         "map line 2 gives an old name a second new name: nets\tA\tC\n"},
        {"nets\tA\tB\nnets\tX\n\nnets\tA\tC\n", 2,
         "map line 2 is not LIST<TAB>OLD<TAB>NEW: nets\tX\n"},
        {"nets\tA\t\n", 2, "Error in line 1\nEmpty names are not allowed\n"},
        // Bytes that would break the file, refused before it is even read.
        {"comps\tU1\tIC1\nnets\tA\tB\"C\n", 2,
         "map line 2 gives a new name holding a double quote, which is not allowed\n"},
        {"nets\tA\tB\rC\r\n", 2,
         "map line 1 gives a new name holding a carriage return (CR), which is not allowed\n"},
        {std::string("nets\tA\tB\0C\n", 9), 2,
         "map line 1 gives a new name holding a NUL character (code 0), which is not allowed\n"},
        {"\nnets\tA\tB\x1A\n", 2,
         "map line 2 gives a new name holding Ctrl+Z (code 26), which is not allowed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        auto r = runCli({"rename", file, "--map", dir.write("map.txt", c.map)});
        EXPECT_EQ(r.exitCode, c.exit);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        // Several maps begin with a valid line, so this also shows that nothing is applied until
        // the whole map has passed. The cases share one board, and each relies on the one before
        // having left it alone.
        EXPECT_EQ(test::readFile(file), kBoard);
        EXPECT_FALSE(std::filesystem::exists(file + ".pcb"));
    }
}

TEST(CliRename, UsageAndInputErrors) {
    test::TempDir dir;
    std::string map = dir.write("map.txt", "nets\tA\tB\n");
    // It has a net line but not the ACCEL_ASCII header. Paired with a missing map it must give the
    // map error, so the map is read before the header is judged.
    std::string notPcad = dir.write("t.txt", "hello\r\n(net \"A\"\r\n");
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;
    } cases[] = {
        {{"rename", dir.file("b.pcb")}, 1, "option --map is required\n"},
        {{"rename", "--map", map}, 1, "expected one FILE or more\n"},
        {{"rename", dir.file("gone.pcb"), "--map", map},
         3,
         "File not found: \"" + dir.file("gone.pcb") + "\"\n"},
        {{"rename", notPcad, "--map", dir.file("gone.txt")},
         3,
         "Cannot read map file " + dir.file("gone.txt") + ": File not found.\n"},
        {{"rename", notPcad, "--map", map}, 2, "It's not PCad ASCII file\n"},
    };
    for (const Case& c : cases) {
        auto r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.back();
        // An empty err in a case means that stderr is not compared.
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err);
        }
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(test::readFile(notPcad), "hello\r\n(net \"A\"\r\n");
    auto help = runCli({"rename", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("LIST<TAB>OLD<TAB>NEW"), std::string::npos);
}

}  // namespace
}  // namespace lorvane
