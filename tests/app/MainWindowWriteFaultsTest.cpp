// Write failures on the main window's write paths: every write-side file
// operation of a command is made to fail in turn, and real conditions (a
// folder where the output belongs, an input gone after the dialog). Each
// time the input stays byte for byte, the error box names the failure, no
// success message shows, and the command works again afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <set>

#include "app/MainWindow.h"
#include "namelists/Exchange.h"
#include "platform/QtText.h"
#include "platform/Shell.h"
#include "support/FaultPlan.h"
#include "support/GuiHarness.h"

namespace lorvane {
namespace {

using test::FailurePoint;
using test::GuiHarness;

// The conversion drops the text before the first bracket, puts dip14 in upper case and writes it
// twice, and leaves u1 and 74HC00 as they are.
const char* const kTango = "head\r\n[\r\nu1\r\ndip14\r\n74HC00\r\n\r\n\r\n\r\n]\r\n";
const char* const kTangoOut = "[\r\nu1\r\nDIP14\r\nDIP14\r\n74HC00\r\n\r\n\r\n]\r\n";
// The component line "1k R1 res" turns into R1, RES twice and 1k, and the wire "[1] a" with its
// node line turns into net A holding "R1,1". The text has ten lines, which matters for the line
// number in the failure text below.
const char* const kWireList =
    "Wire List\r\n<<< Component List >>>\r\n1k R1 res\r\n\r\n<<< Wire List >>>\r\n\r\n"
    "heading\r\n\r\n[1] a\r\n R1 1 A B C\r\n";
const char* const kWireListOut =
    "[\r\nR1\r\nRES\r\nRES\r\n1k\r\n\r\n\r\n]\r\n(\r\nA\r\nR1,1\r\n)\r\n";

Message errorBox(const std::string& text) {
    return Message{"Lorvane", text, Icon::Error, Buttons::Ok};
}

// Only a failed open says "create"; write, sync and close all say "write". The closing dot is left
// to the caller, because the Wire List text adds its line and section before it.
std::string outputFailure(fs::Op op, const std::string& output) {
    return std::string(op == fs::Op::Open ? "Can't create file \"" : "Can't write file \"") +
           output + "\": " + test::faultText(op);
}

struct Conversion {
    const char* name;
    // A pointer to member, since the table is built before any window exists. Each test binds it
    // to its own window with h.main().*c.item, which needs h.start() first.
    QAction* Tmain::*item;
    const char* input;
    const char* output;
    // The error box for a failed operation on the output: a failure once
    // the Wire List pass runs carries its line and section.
    std::string (*failureText)(fs::Op, const std::string& output);
};

// GoogleTest finds this by argument lookup and prints the conversion's name for a failing case, in
// place of the bytes of the struct.
void PrintTo(const Conversion& c, std::ostream* os) {
    *os << c.name;
}

const Conversion kConversions[] = {
    {"Tango", &Tmain::ConvertnetlistfromOrCADTangotoPCadTangoformat1, kTango, kTangoOut,
     [](fs::Op op, const std::string& output) { return outputFailure(op, output) + "."; }},
    {"WireList", &Tmain::mConvWireListToTango, kWireList, kWireListOut,
     [](fs::Op op, const std::string& output) {
         std::string text = outputFailure(op, output);
         if (op != fs::Op::Open)
             text += "\rError in line 11\rError in WireList section";
         return text + ".";
     }},
};

class NetlistWriteFaults : public ::testing::TestWithParam<Conversion> {};

TEST_P(NetlistWriteFaults, EveryFailurePointIsReportedAndLosesNothing) {
    const Conversion& c = GetParam();
    GuiHarness h;
    std::string input = h.dir.write("board.net", c.input);
    h.start();
    QAction* item = h.main().*c.item;

    std::set<fs::Op> seen;
    std::size_t points = test::forEachFailurePoint(
        [&] {
            // Runs before each attempt. The trigger uses up one answer, so a new one is queued,
            // and the messages are cleared so that the count of one below belongs to this attempt
            // alone.
            h.prompter.messages.clear();
            h.prompter.answerOpen(pathToQString(input));
        },
        [&] { item->trigger(); },
        [&](const FailurePoint& p) {
            SCOPED_TRACE(test::describe(p));
            seen.insert(p.op);
            // An unused answer would mean that the command never reached its dialog, and it would
            // be left over for the next attempt.
            EXPECT_TRUE(h.prompter.allUsed());
            EXPECT_EQ(test::readFile(input), c.input);
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0], errorBox(c.failureText(p.op, input + ".net")));
        });
    // The output is created, written, synced and closed, each a failure point.
    EXPECT_EQ(seen, (std::set<fs::Op>{fs::Op::Open, fs::Op::Write, fs::Op::Sync, fs::Op::Close}));
    // Equal counts mean that each kind of operation happens exactly once. A second write, for
    // example, would give five points against four kinds.
    EXPECT_EQ(points, seen.size());

    // The same window and command run once more with no fault, which shows that the failures left
    // nothing behind to block the output. The output name is the input name plus ".net", hence
    // board.net.net.
    h.prompter.messages.clear();
    h.prompter.answerOpen(pathToQString(input));
    item->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], Message::info("File \"board.net.net\"\rwas created."));
    EXPECT_EQ(test::readFile(input + ".net"), c.output);
}

TEST_P(NetlistWriteFaults, OutputNameTakenByAFolder) {
    const Conversion& c = GetParam();
    GuiHarness h;
    std::string input = h.dir.write("board.net", c.input);
    std::filesystem::create_directory(input + ".net");
    h.start();
    h.prompter.answerOpen(pathToQString(input));
    (h.main().*c.item)->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0],
              errorBox("\"" + input + ".net\" is a folder, not a regular file."));
    EXPECT_TRUE(std::filesystem::is_directory(input + ".net"));
    EXPECT_EQ(test::readFile(input), c.input);
}

TEST_P(NetlistWriteFaults, InputGoneAfterTheDialog) {
    const Conversion& c = GetParam();
    GuiHarness h;
    std::string input = h.dir.write("board.net", c.input);
    h.start();
    h.prompter.answerOpen(pathToQString(input));
    // The answer is already queued, so the command receives a path that the dialog accepted but
    // that no longer exists when it is opened.
    std::filesystem::remove(input);
    (h.main().*c.item)->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    // The Wire List pass opens its input through the tokenizer, which names it.
    std::string text = std::string(c.name) == "Tango"
                           ? "Can't open file \"" + input + "\": File not found."
                           : "Cannot open file " + input + ".";
    EXPECT_EQ(h.prompter.messages[0], errorBox(text));
    EXPECT_FALSE(std::filesystem::exists(input + ".net"));
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores, so an entry's name must keep to these.
INSTANTIATE_TEST_SUITE_P(Conversions, NetlistWriteFaults, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"GND\"\r\n"
    "(net \"CLK\"\r\n";

TEST(EditWholeListWriteFaults, EveryFailurePointIsReportedAndNothingOpens) {
    GuiHarness h;
    std::string board = h.startWith("board.pcb", kBoard);
    Tmain& m = h.main();
    QString listFile = tempFolder() + QString::fromLatin1(kListFileName);

    std::set<fs::Op> seen;
    std::size_t points = test::forEachFailurePoint(
        [&] {
            // No answer is queued, as this command asks nothing. The shell's record is cleared as
            // well, so an editor opened on a half-written list would be noticed.
            h.prompter.messages.clear();
            h.shell.opened.clear();
        },
        [&] { m.Editwholelist1->trigger(); },
        [&](const FailurePoint& p) {
            SCOPED_TRACE(test::describe(p));
            seen.insert(p.op);
            ASSERT_EQ(h.prompter.messages.size(), 1u);
            EXPECT_EQ(h.prompter.messages[0], errorBox(std::string(test::faultText(p.op)) + "."));
            EXPECT_TRUE(h.shell.opened.empty());
            EXPECT_EQ(test::readFile(board), kBoard);
        });
    EXPECT_EQ(seen, (std::set<fs::Op>{fs::Op::Open, fs::Op::Write, fs::Op::Sync, fs::Op::Close}));
    EXPECT_EQ(points, seen.size());

    h.prompter.messages.clear();
    m.Editwholelist1->trigger();
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_EQ(h.shell.opened, std::vector<QString>{listFile});
    // The list file follows the order of the tab, not of the board: GND comes first in the file
    // but CLK is written first.
    EXPECT_EQ(test::readFile(pathFromQString(listFile)), "CLK\r\nGND\r\n");
}

TEST(EditWholeListWriteFaults, ListFileNameTakenByAFolder) {
    GuiHarness h;
    h.startWith("board.pcb", kBoard);
    std::string listFile = pathFromQString(tempFolder() + QString::fromLatin1(kListFileName));
    // The temporary folder is shared between tests, and a list file left by another one would stop
    // the folder from being created. Removing a name that does not exist is no error.
    std::filesystem::remove(listFile);
    std::filesystem::create_directory(listFile);
    h.main().Editwholelist1->trigger();
    // Removed before the assertions, because one that leaves the test early would otherwise keep
    // the folder in place and make later list exports fail.
    std::filesystem::remove(listFile);
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0],
              errorBox("\"" + listFile + "\" is a folder, not a regular file."));
    EXPECT_TRUE(h.shell.opened.empty());
}

}  // namespace
}  // namespace lorvane
