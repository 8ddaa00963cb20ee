/*
 * Checks the scan command from the outside: the rows it prints, and the exit code and message for
 * each kind of failure. The last test covers the version and help texts, which end with exit code
 * 0.
 */
#include <gtest/gtest.h>

#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

using test::runCli;

TEST(CliScan, PrintsListsInTabOrderSortedByOldName) {
    test::TempDir dir;
    std::string file = dir.write("b.pcb",
                                 "ACCEL_ASCII\r\n"
                                 "(compInst \"U2\"\r\n"
                                 "(net \"gnd\"\r\n"
                                 "(net \"A1\"\r\n"
                                 "(net \"GND\"\r\n"
                                 "(textStyleDef \"T\xC0\"\r\n"
                                 "(compInst \"U1\"\r\n");
    auto r = runCli({"scan", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Lists come out as nets, comps, text, whatever their order in the board. Names sort without
    // regard to case, so A1 precedes gnd; gnd and GND tie and stay in line order, 3 before 5.
    // Lines count from 1, the header included, and the byte 0xC0 comes out unconverted.
    EXPECT_EQ(r.out,
              "nets\t4\tA1\n"
              "nets\t3\tgnd\n"
              "nets\t5\tGND\n"
              "comps\t7\tU1\n"
              "comps\t2\tU2\n"
              "text\t6\tT\xC0\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliScan, ExitCodesAndMessages) {
    test::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int exit;
        // Empty means that the wording on stderr is not checked, only the exit code and the empty
        // stdout.
        std::string err;
    } cases[] = {
        {{"scan", dir.file("missing.pcb")},
         3,
         "File not found: \"" + dir.file("missing.pcb") + "\"\n"},
        {{"scan", dir.write("t.txt", "hello\r\n")}, 2, "It's not PCad ASCII file\n"},
        {{"scan"}, 1, "expected exactly one FILE\n"},
        {{"frobnicate"}, 1, ""},
        {{"scan", "--bogus", "x"}, 1, ""},
        {{"scan", "--codepage", "437", "x"}, 1, ""},
    };
    // The file x does not exist either, yet the cases with a bad option expect 1 and not 3:
    // options are judged before the file is opened.
    for (const auto& c : cases) {
        auto r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args[0];
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err);
        }
        EXPECT_EQ(r.out, "");
    }
}

TEST(Cli, HelpAndVersion) {
    auto r = runCli({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(r.out.rfind("lorvane-cli ", 0), 0u);
    r = runCli({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("scan"), std::string::npos);
    r = runCli({"scan", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("LIST<TAB>LINE<TAB>NAME"), std::string::npos);
}

}  // namespace
}  // namespace lorvane
