// The Tools menu's two netlist conversions, driven through their menu items.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>

#include "app/MainWindow.h"
#include "platform/QtText.h"
#include "support/GuiHarness.h"

namespace lorvane {
namespace {

using test::GuiHarness;

// Has a line before the first bracket, a lower-case package name and three blank lines before the
// closing bracket, so the conversion has something to drop, to change to upper case and to
// shorten.
const char* const kTango = "head\r\n[\r\nu1\r\ndip14\r\n74HC00\r\n\r\n\r\n\r\n]\r\n";
// One component row with value, reference and type, then one net with a single pin row. The
// lower-case res and a show up in upper case in the output.
const char* const kWireList =
    "Wire List\r\n<<< Component List >>>\r\n1k R1 res\r\n\r\n<<< Wire List >>>\r\n\r\n"
    "heading\r\n\r\n[1] a\r\n R1 1 A B C\r\n";

TEST(MainWindowNetlists, BothItemsAreEnabledAndCancelDoesNothing) {
    GuiHarness h;
    std::string input = h.dir.write("board.net", kTango);
    h.start();
    Tmain& m = h.main();
    for (QAction* item :
         {m.ConvertnetlistfromOrCADTangotoPCadTangoformat1, m.mConvWireListToTango}) {
        EXPECT_TRUE(item->isEnabled());
        h.prompter.answerOpen(std::nullopt);
        item->trigger();
    }
    EXPECT_TRUE(h.prompter.messages.empty());
    // The output name is the input name plus .net, even where the input already ends so; a cancel
    // must not create board.net.net.
    EXPECT_FALSE(std::filesystem::exists(input + ".net"));
    // Two requests prove that both items asked for a file, and the assertion guards the indexing
    // below.
    ASSERT_EQ(h.prompter.fileRequests.size(), 2u);
    EXPECT_EQ(h.prompter.fileRequests[0].filter, "Netlist files (*.net)|*.net|All files (*.*)|*.*");
    EXPECT_FALSE(h.prompter.fileRequests[0].forSave);
}

TEST(MainWindowNetlists, TangoWritesTheOutputAndReports) {
    GuiHarness h;
    std::string input = h.dir.write("board.net", kTango);
    h.start();
    Tmain& m = h.main();
    h.prompter.answerOpen(pathToQString(input));
    m.ConvertnetlistfromOrCADTangotoPCadTangoformat1->trigger();
    // The head line is gone, dip14 appears twice as DIP14, u1 keeps its case, and two of the three
    // blank lines remain.
    EXPECT_EQ(test::readFile(input + ".net"),
              "[\r\nu1\r\nDIP14\r\nDIP14\r\n74HC00\r\n\r\n\r\n]\r\n");
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], Message::info("File \"board.net.net\"\rwas created."));

    // The dialog is shared by both conversions and offers the last file.
    h.prompter.answerOpen(std::nullopt);
    m.mConvWireListToTango->trigger();
    EXPECT_EQ(h.prompter.fileRequests.back().initialPath, pathToQString(input));
    EXPECT_EQ(test::shownTitle(m), "Lorvane ");  // the current file is not touched
}

TEST(MainWindowNetlists, TangoIoErrorGoesToTheErrorBox) {
    GuiHarness h;
    std::string input = h.dir.write("board.net", kTango);
    // A folder already standing at the output name makes creating the output fail without any
    // fault hook.
    std::filesystem::create_directory(input + ".net");
    h.start();
    h.prompter.answerOpen(pathToQString(input));
    h.main().ConvertnetlistfromOrCADTangotoPCadTangoformat1->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0],
              (Message{"Lorvane", "\"" + input + ".net\" is a folder, not a regular file.",
                       Icon::Error, Buttons::Ok}));
}

TEST(MainWindowNetlists, WireListWritesTheOutputAndReports) {
    GuiHarness h;
    // The input has no extension here, so the output is design.net.
    std::string input = h.dir.write("design", kWireList);
    h.start();
    h.prompter.answerOpen(pathToQString(input));
    h.main().mConvWireListToTango->trigger();
    // The row 1k R1 res turns into reference R1, type RES twice, then value 1k. Net a becomes A,
    // and of its pin row just the reference and pin number are kept, as R1,1.
    EXPECT_EQ(test::readFile(input + ".net"),
              "[\r\nR1\r\nRES\r\nRES\r\n1k\r\n\r\n\r\n]\r\n(\r\nA\r\nR1,1\r\n)\r\n");
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], Message::info("File \"design.net\"\rwas created."));
}

TEST(MainWindowNetlists, FailedWireListCheckShowsTheReport) {
    GuiHarness h;
    // The component row has two fields where kWireList has three, and the text ends before a wire
    // list section.
    std::string input = h.dir.write("bad.net", "Wire List\r\n<<< Component List >>>\r\n1k R1\r\n");
    h.start();
    h.prompter.answerOpen(pathToQString(input));
    h.main().mConvWireListToTango->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0],
              (Message{"Lorvane",
                       "Assertion failure (Unit1, line 1074)\rError in line 4\r"
                       "Error in Component section.",
                       Icon::Error, Buttons::Ok}));
    // The output file is there even though the check failed, so its presence alone does not show
    // that a conversion went through.
    EXPECT_TRUE(std::filesystem::exists(input + ".net"));
}

}  // namespace
}  // namespace lorvane
