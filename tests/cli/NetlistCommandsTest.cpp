/*
 * Runs the tango and wirelist commands, which turn a netlist into a new file named after the input
 * with .net added. The tests compare that file byte for byte, along with the message and exit
 * code. They also pin down what a refusal prints and what it leaves on disk.
 */
#include <gtest/gtest.h>

#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

using test::runCli;

TEST(CliNetlists, TangoWritesTheOutputAndPrintsTheMessage) {
    test::TempDir dir;
    std::string file = dir.write("b.net", "h\r\n[\r\nu1\r\n\xe0-dip\r\nv\r\n\r\n");
    auto r = runCli({"tango", "--codepage", "1251", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "File \"b.net.net\"\nwas created.\n");
    EXPECT_EQ(r.err, "");
    // The line before the bracket is dropped. The third line is upper-cased by code page 1251,
    // where 0xE0 becomes 0xC0, and written twice; u1 and v keep their case.
    EXPECT_EQ(test::readFile(file + ".net"), "[\r\nu1\r\n\xc0-DIP\r\n\xc0-DIP\r\nv\r\n");
}

TEST(CliNetlists, WireListWritesTheOutputAndPrintsTheMessage) {
    test::TempDir dir;
    std::string file = dir.write("d",
                                 "Wire List\r\n<<< Component List >>>\r\n\r\n"
                                 "<<< Wire List >>>\r\n\r\nheading\r\n\r\n[1] a\r\n");
    auto r = runCli({"wirelist", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "File \"d.net\"\nwas created.\n");
    EXPECT_EQ(test::readFile(file + ".net"), "(\r\nA\r\n)\r\n");
}

TEST(CliNetlists, RefusalsAndErrors) {
    test::TempDir dir;
    std::string missing = dir.file("missing.net");
    // The component list is complete, but no Wire List marker follows, so the command fails after
    // it has already written a component.
    std::string noMarker =
        dir.write("c.net", "Wire List\r\n<<< Component List >>>\r\n1k R1 r\r\n\r\n");
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;
    } cases[] = {
        {{"wirelist", dir.write("a.net", "Wire list\r\n")},
         2,
         "Assertion failure (Unit1, line 1061)\nError in line 2\nWrong file header.\n"},
        // The empty section note: the report ends in its line break.
        {{"wirelist", noMarker}, 2, "No WireList section (Unit1, line 1087)\nError in line 5\n\n"},
        {{"wirelist", missing}, 3, "Cannot open file " + missing + ".\n"},
        {{"tango", missing}, 3, "Can't open file \"" + missing + "\": File not found.\n"},
        {{"tango"}, 1, "expected exactly one FILE\n"},
        {{"wirelist", "a", "b"}, 1, "expected exactly one FILE\n"},
    };
    // The names a and b exist nowhere, yet that case exits 1 and not 3: the arguments are counted
    // before a file is opened.
    for (const auto& c : cases) {
        auto r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.back();
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // The refused input's output stays, with what was written before.
    EXPECT_EQ(test::readFile(noMarker + ".net"), "[\r\nR1\r\nR\r\nR\r\n1k\r\n\r\n\r\n]\r\n");
}

TEST(CliNetlists, ListedInHelp) {
    auto r = runCli({"--help"});
    EXPECT_NE(r.out.find("  tango\t"), std::string::npos);
    EXPECT_NE(r.out.find("  wirelist\t"), std::string::npos);
    // A result of 0 from rfind with start 0 means that the text begins with the usage line.
    EXPECT_EQ(runCli({"wirelist", "--help"}).out.rfind("usage: lorvane-cli wirelist", 0), 0u);
}

}  // namespace
}  // namespace lorvane
