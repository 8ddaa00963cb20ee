// Write failures of the commands that rewrite a file or write it anew
// beside itself: rename (with and without --copy), autorename, pinswap and
// unique. Every write-side file operation fails in turn (in the build of the
// program that takes a fault plan from its environment), and real
// conditions. Each time the input stays byte for byte, stderr names the
// failure, the exit code is 3, stdout carries no success report, the stored
// settings are those from before, and the same command then goes through.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/CliFaults.h"
#include "support/RunCli.h"
#include "support/StoredSettings.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;
using test::CliResult;
using test::FailurePoint;

const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NET00012\"\r\n"
    "(net \"GND\"\r\n"
    "(pad (padStyleRef \"P1\") (netNameRef \"net00012\"))\r\n";
const char* const kLibrary =
    "ACCEL_ASCII \"lib.lia\"\r\n"
    "  (compDef \"7400_1\"\r\n"
    "    (originalName \"7400\")\r\n"
    "    (compHeader (numParts 0))\r\n"
    "    (compPin \"1\" (pinName \"A\") (pinEq 0) (pinType Input) )\r\n";
const char* const kStoredPostfix = "AB";

struct Command {
    const char* name;
    std::vector<std::string> args;  // FILE and MAP stand for the two paths
    const char* fileName;
    const char* input;
    const char* written;  // the new text
    bool copy;            // written beside the input, which stays
    // stdout once the command went through; FILE stands for the input's path.
    const char* done;
    // stdout when the write failed: what the command reports before it writes.
    const char* beforeWrite;
    const char* postfixAfter;  // nullptr: the stored postfix stays as it was
    bool library;              // the library passes' error texts
};

void PrintTo(const Command& c, std::ostream* os) {
    *os << c.name;
}

const char* const kRenamedBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NET00012\"\r\n"
    "(net \"VSS\"\r\n"
    "(pad (padStyleRef \"P1\") (netNameRef \"net00012\"))\r\n";
const char* const kAutorenamedBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"N00\"\r\n"
    "(net \"GND\"\r\n"
    "(pad (padStyleRef \"P1\") (netNameRef \"N00\"))\r\n";

const Command kCommands[] = {
    {"rename",
     {"rename", "FILE", "--map", "MAP"},
     "board.pcb",
     kBoard,
     kRenamedBoard,
     false,
     "File \"board.pcb\"\nwas rewritten.\n",
     "",
     nullptr,
     false},
    {"renameCopy",
     {"rename", "FILE", "--map", "MAP", "--copy"},
     "board.pcb",
     kBoard,
     kRenamedBoard,
     true,
     "File \"board.pcb.pcb\"\nwas created.\n",
     "",
     nullptr,
     false},
    {"autorename",
     {"autorename", "FILE"},
     "board.pcb",
     kBoard,
     kAutorenamedBoard,
     false,
     "NET00012\tN00\nFile \"board.pcb\"\nwas rewritten.\n",
     "",
     nullptr,
     false},
    {"autorenameCopy",
     {"autorename", "FILE", "--copy"},
     "board.pcb",
     kBoard,
     kAutorenamedBoard,
     true,
     "NET00012\tN00\nFile \"board.pcb.pcb\"\nwas created.\n",
     "",
     nullptr,
     false},
    {"pinswap",
     {"pinswap", "FILE"},
     "lib.lia",
     kLibrary,
     "ACCEL_ASCII \"lib.lia\"\r\n"
     "  (compDef \"7400_1\"\r\n"
     "    (originalName \"7400\")\r\n"
     "      (numParts 1)\r\n"
     "    (compPin \"1\" (pinName \"A\") (partNum 1) (symPinNum 1) (gateEq 1) (pinEq 1) "
     "(pinType Input) )\r\n",
     false,
     "File \"lib.lia\"\nwas rewritten.\n",
     "",
     nullptr,
     true},
    {"unique",
     {"unique", "FILE"},
     "lib.lia",
     kLibrary,
     "ACCEL_ASCII \"lib.lia\"\r\n"
     "  (compDef \"7400_1\"\r\n"
     "    (originalName \"7400AC\")\r\n"
     "    (compHeader (numParts 0))\r\n"
     "    (compPin \"1\" (pinName \"A\") (pinEq 0) (pinType Input) )\r\n",
     false,
     "File \"FILE\" was rewritten\n",
     "",
     "AC",
     true},
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t p = text.find(from); p != std::string::npos;
         p = text.find(from, p + to.size()))
        text.replace(p, from.size(), to);
    return text;
}

// The input, the map every rename takes, the settings, and the command's
// arguments with the real paths.
struct CommandRun {
    const Command& c;
    test::StoredSettings config;
    std::string stored;  // the store as each run starts
    test::TempDir dir;
    std::string file;
    std::string output;  // where the new text goes
    std::vector<std::string> args;
    explicit CommandRun(const Command& command) : c(command) {
        file = dir.write(c.fileName, c.input);
        output = c.copy ? file + ".pcb" : file;
        std::string map = dir.write("map.txt", "nets\tGND\tVSS\n");
        for (const std::string& a : c.args)
            args.push_back(a == "FILE" ? file : a == "MAP" ? map : a);
        reset();
    }
    void reset() {
        sfs::remove_all(file + ".pcb");
        test::writeFile(file, c.input);
        config.storePostfix(kStoredPostfix);
        stored = config.snapshot();
    }
    std::string done() const { return replaceAll(c.done, "FILE", file); }

    // The library passes show the full path, the saves the file name.
    std::string failureText(fs::Op op) const {
        const std::string input = c.library ? file : std::string(c.fileName);
        const std::string target = "\"" + (c.copy ? input + ".pcb" : input) + "\"";
        const std::string unchanged = "\nFile \"" + input + "\" is unchanged.\n";
        switch (op) {
            case fs::Op::Open:
                return "Cannot create a new file beside " + target + ": File access denied" +
                       unchanged;
            case fs::Op::Metadata:
                return "The new text of " + target +
                       " could not take over its permissions and attributes: File access denied" +
                       unchanged;
            case fs::Op::Replace:
                return "File " + target + " could not be replaced: File access denied" +
                       (c.copy ? "" : "\nThe rewritten text is kept in \"" + input + ".pcb\"") +
                       unchanged;
            default:
                return "The new text of " + target +
                       " could not be written: " + test::faultText(op) + unchanged;
        }
    }

    void expectRefused(const CliResult& r, const std::string& error) {
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.err, error);
        EXPECT_EQ(r.out, c.beforeWrite);
        EXPECT_EQ(config.snapshot(), stored);
    }
    void expectDone() {
        auto r = test::runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, done());
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(test::readFile(output), c.written);
        if (c.copy) {
            EXPECT_EQ(test::readFile(file), c.input);
        } else {
            EXPECT_FALSE(sfs::exists(file + ".pcb"));
        }
        EXPECT_EQ(config.postfix(), c.postfixAfter ? c.postfixAfter : kStoredPostfix);
    }
};

class InPlaceWriteFaults : public ::testing::TestWithParam<Command> {};

TEST_P(InPlaceWriteFaults, EveryFailurePointIsReportedAndTheCommandCanBeRepeated) {
    const Command& c = GetParam();
    CommandRun run(c);

    std::set<fs::Op> seen;
    std::size_t points = test::forEachCliFailurePoint(
        [&] { run.reset(); }, run.args,
        [&](const FailurePoint& p, const CliResult& r) {
            SCOPED_TRACE(test::describe(p));
            seen.insert(p.op);
            EXPECT_EQ(test::readFile(run.file), c.input);
            run.expectRefused(r, run.failureText(p.op));
            const bool kept = p.op == fs::Op::Replace && !c.copy;
            EXPECT_EQ(test::filesIn(run.dir), kept ? 3u : 2u) << "the input, the map, what is kept";
            if (kept) {
                EXPECT_EQ(test::readFile(run.file + ".pcb"), c.written);
            }
            run.reset();
            run.expectDone();
        });
    // A new copy has no metadata to take over.
    std::set<fs::Op> expected = {fs::Op::Open, fs::Op::Write, fs::Op::Sync, fs::Op::Close,
                                 fs::Op::Replace};
    if (!c.copy)
        expected.insert(fs::Op::Metadata);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(points, expected.size());
}

// A copy replaces only a regular file; a rewrite in place leaves that name
// alone.
TEST_P(InPlaceWriteFaults, OutputNameTakenByAFolder) {
    const Command& c = GetParam();
    CommandRun run(c);
    sfs::create_directory(run.file + ".pcb");
    if (c.copy) {
        run.expectRefused(test::runCli(run.args),
                          "\"" + run.file + ".pcb\" is a folder, not a regular file.\n");
        EXPECT_EQ(test::readFile(run.file), c.input);
    } else {
        auto r = test::runCli(run.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, run.done());
        EXPECT_EQ(test::readFile(run.file), c.written);
    }
    EXPECT_TRUE(sfs::is_directory(run.file + ".pcb"));
    sfs::remove(run.file + ".pcb");
    run.reset();
    run.expectDone();
}

TEST_P(InPlaceWriteFaults, InputThatIsAFolderOrGone) {
    const Command& c = GetParam();
    CommandRun run(c);
    sfs::remove(run.file);
    auto r = test::runCli(run.args);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, c.library ? "Can't open file \"" + run.file + "\": File not found.\n"
                               : "File not found: \"" + run.file + "\"\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(sfs::exists(run.file + ".pcb"));

    sfs::create_directory(run.file);
    r = test::runCli(run.args);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "\"" + run.file + "\" is a folder, not a regular file.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(sfs::is_directory(run.file));
    EXPECT_FALSE(sfs::exists(run.file + ".pcb"));
    EXPECT_EQ(run.config.snapshot(), run.stored);

    sfs::remove(run.file);
    run.reset();
    run.expectDone();
}

TEST_P(InPlaceWriteFaults, ReadOnlyFileIsNotReplaced) {
    const Command& c = GetParam();
    CommandRun run(c);
    sfs::permissions(run.file, sfs::perms::owner_read | sfs::perms::group_read);
    if (c.copy) {
        // A copy beside a read-only file is fine.
        run.expectDone();
        return;
    }
    run.expectRefused(test::runCli(run.args),
                      c.library ? "Can't rewrite file \"" + run.file + "\": it is read-only.\n"
                                : "File \"board.pcb\" is read-only\nIt is unchanged; \"Save a "
                                  "copy\" writes the new text beside it.\n");
    EXPECT_EQ(test::readFile(run.file), c.input);
    EXPECT_FALSE(sfs::exists(run.file + ".pcb"));
    sfs::permissions(run.file, sfs::perms::owner_all);
    run.expectDone();
}

INSTANTIATE_TEST_SUITE_P(Commands, InPlaceWriteFaults, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane
