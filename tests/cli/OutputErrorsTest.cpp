// Results that cannot be written: every command that prints results exits 3
// with a message when stdout is a full disk (/dev/full, a full tmpfs), and
// says what it did to the file all the same, however much it printed before;
// a reader that closed the pipe ends the command quietly, as it ends any Unix
// tool, even when the command was started with SIGPIPE ignored.
#include <gtest/gtest.h>

#include <signal.h>

#include "support/RunCli.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NET00012\"\r\n"
    "(net \"GND\"\r\n"
    "(pattern (patternRef \"P\") (refDesRef \"R1\")\r\n"
    "(pattern (patternRef \"P\") (refDesRef \"R1\")\r\n";
// So many nets that the renamings fill any buffer of stdout.
const std::string kLargeBoard = [] {
    std::string text = "ACCEL_ASCII \"large.pcb\"\r\n";
    for (int i = 0; i < 5000; ++i)
        text += "(net \"NET" + std::to_string(100000 + i) + "\"\r\n";
    return text;
}();
const char* const kLibrary =
    "ACCEL_ASCII \"lib.lia\"\r\n"
    "  (compDef \"7400_1\"\r\n"
    "    (originalName \"7400\")\r\n"
    "    (compPin \"1\" (pinName \"A\") (pinEq 0) (pinType Input) )\r\n";
const char* const kTango = "[\r\nu1\r\ndip14\r\n74HC00\r\n\r\n\r\n]\r\n";
const char* const kWireList =
    "Wire List\r\n<<< Component List >>>\r\n1k R1 res\r\n\r\n<<< Wire List >>>\r\n\r\n"
    "heading\r\n\r\n[1] a\r\n R1 1 A B C\r\n";

struct Printer {
    const char* name;
    std::vector<std::string> args;  // FILE and MAP stand for the paths
    const char* fileName;
    std::string input;
    // The report of a command that changed a file, which must reach the
    // user on stderr when stdout fails; empty for the others.
    std::string report;
};

void PrintTo(const Printer& p, std::ostream* os) {
    *os << p.name;
}

const Printer kPrinters[] = {
    {"scan", {"scan", "FILE"}, "board.pcb", kBoard, ""},
    {"scanJson", {"scan", "FILE", "--format", "json"}, "board.pcb", kBoard, ""},
    {"scanJsonLarge", {"scan", "FILE", "--format", "json"}, "large.pcb", kLargeBoard, ""},
    {"repeats", {"repeats", "FILE"}, "board.pcb", kBoard, ""},
    {"rename",
     {"rename", "FILE", "--map", "MAP"},
     "board.pcb",
     kBoard,
     "File \"board.pcb\"\nwas rewritten.\n"},
    {"autorename",
     {"autorename", "FILE"},
     "board.pcb",
     kBoard,
     "File \"board.pcb\"\nwas rewritten.\n"},
    {"autorenameLarge",
     {"autorename", "FILE"},
     "large.pcb",
     kLargeBoard,
     "File \"large.pcb\"\nwas rewritten.\n"},
    {"pinswap", {"pinswap", "FILE"}, "lib.lia", kLibrary, "File \"lib.lia\"\nwas rewritten.\n"},
    {"unique",
     {"unique", "FILE", "--postfix", "XY"},
     "lib.lia",
     kLibrary,
     "File \"FILE\" was rewritten\n"},
    {"tango", {"tango", "FILE"}, "a.net", kTango, "File \"a.net.net\"\nwas created.\n"},
    {"wirelist", {"wirelist", "FILE"}, "a.net", kWireList, "File \"a.net.net\"\nwas created.\n"},
    {"help", {"--help"}, "unused", "", ""},
};

struct PrinterRun {
    test::TempDir dir;
    std::string file;
    std::vector<std::string> args;
    explicit PrinterRun(const Printer& p) {
        file = dir.write(p.fileName, p.input);
        std::string map = dir.write("map.txt", "nets\tGND\tVSS\n");
        for (const std::string& a : p.args)
            args.push_back(a == "FILE" ? file : a == "MAP" ? map : a);
    }
    std::string report(const Printer& p) const {
        std::string text = p.report;
        if (std::size_t at = text.find("\"FILE\""); at != std::string::npos)
            text.replace(at + 1, 4, file);
        return text;
    }
};

class Printers : public ::testing::TestWithParam<Printer> {};

TEST_P(Printers, AFullDiskOnStdoutExitsThree) {
    const Printer& p = GetParam();
    PrinterRun run(p);
    test::CliResult r = test::runProgram(test::cliCommand(), run.args, {}, {"/dev/full"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "Cannot write the results: Disk full.\n" + run.report(p));
    if (!p.report.empty()) {
        EXPECT_NE(test::readFile(run.file.ends_with(".net") ? run.file + ".net" : run.file),
                  p.input)
            << "the file is done although the report is not";
    }
}

TEST_P(Printers, AClosedPipeEndsItQuietly) {
    const Printer& p = GetParam();
    PrinterRun run(p);
    // Ignored here, so ignored in the command when it starts.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    test::CliResult r = test::runProgram(test::cliCommand(), run.args, {}, {"", true});
    sigaction(SIGPIPE, &old, nullptr);
    // Windows has no such signal: there the command ends as for any other
    // failure to write its results, only without a word.
    EXPECT_EQ(r.exitCode, test::cliIsWindows() ? 3 : 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Commands, Printers, ::testing::ValuesIn(kPrinters),
                         [](const auto& info) { return std::string(info.param.name); });

// The same on a real file system that fills up while the results are
// written.
TEST(OutputErrors, AFullFileSystemOnStdoutExitsThree) {
    test::SmallFileSystem disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a file system needs root";
    test::TempDir dir;
    std::string board = "ACCEL_ASCII \"board.pcb\"\r\n";
    for (int i = 0; i < 5000; ++i)
        board += "(net \"NET" + std::to_string(i) + "\"\r\n";
    std::string path = dir.write("board.pcb", board);
    test::CliResult r =
        test::runProgram(test::cliCommand(), {"scan", path}, {}, {disk.file("out")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "Cannot write the results: Disk full.\n");
}

}  // namespace
}  // namespace lorvane
