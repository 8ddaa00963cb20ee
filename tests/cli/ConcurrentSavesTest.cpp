// Two saves of one file at once, through the real command-line program: the
// file ends with the text of one save, or of both one after the other, never
// a mix; a save that lost the race says the file changed and writes nothing,
// and nothing is left beside the file.
#include <gtest/gtest.h>

#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

// Large enough that a save takes a while, so the two overlap.
std::string board(const std::string& a, const std::string& b) {
    std::string text = "ACCEL_ASCII \"board.pcb\"\r\n(net \"" + a + "\"\r\n(net \"" + b + "\"\r\n";
    for (int i = 0; i < 40000; ++i) {
        text += "(pad (padStyleRef \"P\") (netNameRef \"" + std::string(i % 2 ? a : b) + "\"))\r\n";
    }
    return text;
}

TEST(ConcurrentSaves, NeverMix) {
    test::TempDir dir;
    const std::string path = dir.file("board.pcb");
    const std::string mapA = dir.write("a.txt", "nets\tA\tA1\n");
    const std::string mapB = dir.write("b.txt", "nets\tB\tB2\n");
    const std::string changed =
        "File \"board.pcb\" has changed since it was loaded\nNothing was written; load it again "
        "before saving.\n";
    const std::string done = "File \"board.pcb\"\nwas rewritten.\n";
    int bothDone = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::writeFile(path, board("A", "B"));
        test::CliProcess first(test::cliCommand(), {"rename", path, "--map", mapA});
        test::CliProcess second(test::cliCommand(), {"rename", path, "--map", mapB});
        test::CliResult a = first.finish(), b = second.finish();
        const std::string text = test::readFile(path);
        for (const test::CliResult* r : {&a, &b}) {
            EXPECT_TRUE((r->exitCode == 0 && r->out == done && r->err.empty()) ||
                        (r->exitCode == 3 && r->out.empty() && r->err == changed))
                << r->exitCode << " " << r->out << r->err;
        }
        // A save that lost the race may also have loaded the other's text:
        // then both are in the file.
        if (a.exitCode == 0 && b.exitCode == 0) {
            EXPECT_EQ(text, board("A1", "B2"));
            ++bothDone;
        } else if (a.exitCode == 0) {
            EXPECT_EQ(text, board("A1", "B"));
        } else if (b.exitCode == 0) {
            EXPECT_EQ(text, board("A", "B2"));
        } else {
            ADD_FAILURE() << "neither save went through";
        }
        EXPECT_EQ(test::filesIn(dir), 3u) << "the board and the two maps only";
    }
    std::cout << bothDone << " of 10 rounds saved one after the other\n";
}

}  // namespace
}  // namespace lorvane
