// Write failures of the commands that write files: every write-side file
// operation is made to fail in turn (in a build of the program that takes a
// fault plan from its environment), and real conditions. Each time the input
// stays byte for byte, stderr names the failure, the exit code is 3, nothing
// is printed on stdout, and the command works again afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/CliFaults.h"
#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

using test::CliResult;
using test::FailurePoint;

// One command under test, with a small input and the exact bytes it should write to the input's
// path plus ".net".
struct Command {
    const char* name;
    const char* input;
    const char* output;
    // Gives the whole of stderr expected when the given operation fails. A plain function pointer
    // is enough, as the lambdas in the table capture nothing.
    std::string (*failureText)(fs::Op, const std::string& output);
};

// Leaves out the closing full stop, so that a command can add lines of its own before it.
std::string outputFailure(fs::Op op, const std::string& output) {
    return std::string(op == fs::Op::Open ? "Can't create file \"" : "Can't write file \"") +
           output + "\": " + test::faultText(op);
}

// GoogleTest finds this overload through the namespace of Command; without it a failing parameter
// would be shown as raw bytes.
void PrintTo(const Command& c, std::ostream* os) {
    *os << c.name;
}

const Command kCommands[] = {
    {"tango", "head\r\n[\r\nu1\r\ndip14\r\n74HC00\r\n\r\n\r\n\r\n]\r\n",
     "[\r\nu1\r\nDIP14\r\nDIP14\r\n74HC00\r\n\r\n\r\n]\r\n",
     [](fs::Op op, const std::string& output) { return outputFailure(op, output) + ".\n"; }},
    {"wirelist",
     "Wire List\r\n<<< Component List >>>\r\n1k R1 res\r\n\r\n<<< Wire List >>>\r\n\r\n"
     "heading\r\n\r\n[1] a\r\n R1 1 A B C\r\n",
     "[\r\nR1\r\nRES\r\nRES\r\n1k\r\n\r\n\r\n]\r\n(\r\nA\r\nR1,1\r\n)\r\n",
     [](fs::Op op, const std::string& output) {
         std::string text = outputFailure(op, output);
         if (op != fs::Op::Open)
             text += "\nError in line 11\nError in WireList section";
         return text + ".\n";
     }},
};

class CliWriteFaults : public ::testing::TestWithParam<Command> {};

TEST_P(CliWriteFaults, EveryFailurePointIsReportedAndLosesNothing) {
    const Command& c = GetParam();
    test::TempDir dir;
    std::string input = dir.write("board.net", c.input);

    std::set<fs::Op> seen;
    std::size_t points =
        test::forEachCliFailurePoint([] {}, {c.name, input},
                                     [&](const FailurePoint& p, const CliResult& r) {
                                         SCOPED_TRACE(test::describe(p));
                                         seen.insert(p.op);
                                         EXPECT_EQ(r.exitCode, 3);
                                         EXPECT_EQ(r.err, c.failureText(p.op, input + ".net"));
                                         EXPECT_EQ(r.out, "");
                                         EXPECT_EQ(test::readFile(input), c.input);
                                     });
    // The set shows that all four kinds of operation were reached. With the count equal to its
    // size, each kind failed at exactly one point, so a command that began to write these small
    // outputs in two pieces would fail here.
    EXPECT_EQ(seen, (std::set<fs::Op>{fs::Op::Open, fs::Op::Write, fs::Op::Sync, fs::Op::Close}));
    EXPECT_EQ(points, seen.size());

    // Runs in the same folder after all the failures, so anything they left behind that blocks the
    // output would show.
    auto r = test::runCli({c.name, input});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "File \"board.net.net\"\nwas created.\n");
    EXPECT_EQ(test::readFile(input + ".net"), c.output);
}

TEST_P(CliWriteFaults, OutputNameTakenByAFolder) {
    const Command& c = GetParam();
    test::TempDir dir;
    std::string input = dir.write("board.net", c.input);
    std::filesystem::create_directory(input + ".net");
    auto r = test::runCli({c.name, input});
    EXPECT_EQ(r.exitCode, 3);
    // The refusal gives the full path, while the success message above gives only the file name.
    EXPECT_EQ(r.err, "\"" + input + ".net\" is a folder, not a regular file.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::filesystem::is_directory(input + ".net"));
    EXPECT_EQ(test::readFile(input), c.input);
}

// The command's name becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Commands, CliWriteFaults, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane
