// Both programs print the project's version; the window program answers
// --version and --help before it needs a display.
#include <gtest/gtest.h>

#include "support/RunCli.h"

namespace lorvane {
namespace {

using test::runProgram;

// A display platform that does not exist: a program that tried to open a
// window here would abort instead of printing.
const std::vector<std::string> kNoDisplay = {"QT_QPA_PLATFORM=none",
                                             "DISPLAY=", "WAYLAND_DISPLAY="};

TEST(ProgramVersion, BothProgramsPrintTheProjectVersion) {
    struct Case {
        test::Command program;
        const char* expected;
    };
    const Case cases[] = {
        {test::cliCommand(), "lorvane-cli " LORVANE_VERSION "\n"},
#ifdef LORVANE_GUI  // not in a build without Qt
        {test::guiCommand(), "lorvane " LORVANE_VERSION "\n"},
#endif
    };
    for (const Case& c : cases) {
        auto r = runProgram(c.program, {"--version"}, kNoDisplay);
        EXPECT_EQ(r.exitCode, 0) << c.program.back();
        EXPECT_EQ(r.out, c.expected);
        EXPECT_EQ(r.err, "");
    }
}

#ifdef LORVANE_GUI
TEST(ProgramVersion, WindowProgramShowsItsUsage) {
    for (const char* option : {"--help", "-h"}) {
        auto r = runProgram(test::guiCommand(), {option}, kNoDisplay);
        EXPECT_EQ(r.exitCode, 0) << option;
        EXPECT_EQ(r.out.rfind("usage: lorvane [FILE]\n", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
}
#endif

}  // namespace
}  // namespace lorvane
