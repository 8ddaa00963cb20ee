/*
 * Drives three menu actions of the main window that work on a file picked in a dialog: the pin
 * swap, the unique names and the repeat check. A typical test writes its input into the harness
 * folder, starts the window, queues a dialog answer, triggers the action and compares message
 * boxes, file contents, settings and lists. The answer has to be queued before the trigger,
 * because the dialog is asked while the action runs. The two rewriting passes change the picked
 * file on disk, while the repeat check makes the picked file the current one and refills the
 * lists.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QTabWidget>
#include <filesystem>

#include "app/MainWindow.h"
#include "platform/QtText.h"
#include "support/FaultPlan.h"
#include "support/GuiHarness.h"
#include "ui/Prompter.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;
using test::GuiHarness;

const char* const kPcadFilter = "Pcad ASCII files (*.pcb; *.lia)|*.pcb; *.lia|All files (*.*)|*.*";

// Holds both values that the pin swap replaces, numParts 0 and pinEq 0, and the originalName that
// the unique pass extends. The CRLF line ends matter, since results are compared byte for byte.
const char* const kLibrary =
    "ACCEL_ASCII \"lib.lia\"\r\n"
    "  (compDef \"7400_1\"\r\n"
    "    (originalName \"7400\")\r\n"
    "    (compHeader (numParts 0))\r\n"
    "    (compPin \"1\" (pinName \"A\") (pinEq 0) (pinType Input) )\r\n";

const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"GND\"\r\n"
    "(compInst \"R1\"\r\n"
    "(pattern (patternRef \"R_1\") (refDesRef \"R1\")\r\n"
    "(pattern (patternRef \"R_1\") (refDesRef \"r1\")\r\n"
    "(pattern (patternRef \"C_1\") (refDesRef \"C1\")\r\n"
    "(pattern (patternRef \"R_1\") (refDesRef \"R1\")\r\n";

Message errorBox(const std::string& text) {
    return Message{"Lorvane", text, Icon::Error, Buttons::Ok};
}

// Gives nullopt while nothing is stored, so a test can tell an absent postfix from a stored one.
std::optional<std::string> storedPostfix(GuiHarness& h) {
    return h.settings.readString("Postfix");
}

TEST(MainWindowLibrary, PinSwapRewritesTheChosenFileOnly) {
    GuiHarness h;
    std::string lib = h.dir.write("lib.lia", kLibrary);
    std::string board = h.startWith("board.pcb", kBoard);
    Tmain& m = h.main();
    EXPECT_TRUE(m.makeswapablem->isEnabled());
    EXPECT_TRUE(m.mMakeunique->isEnabled());
    EXPECT_TRUE(m.CheckforPCad2006repeateroors1->isEnabled());

    // The picked library differs from the loaded board, so a pass that touched the current file by
    // mistake would show in the checks below.
    h.prompter.answerOpen(pathToQString(lib));
    m.makeswapablem->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], Message::info("File \"lib.lia\"\rwas rewritten."));
    // The compHeader line becomes a bare numParts line counting 1 part, and pinEq 0 expands into
    // partNum, symPinNum, gateEq and pinEq, each 1. The other lines must come through unchanged.
    EXPECT_EQ(test::readFile(lib),
              "ACCEL_ASCII \"lib.lia\"\r\n"
              "  (compDef \"7400_1\"\r\n"
              "    (originalName \"7400\")\r\n"
              "      (numParts 1)\r\n"
              "    (compPin \"1\" (pinName \"A\") (partNum 1) (symPinNum 1) (gateEq 1) (pinEq 1) "
              "(pinType Input) )\r\n");
    EXPECT_EQ(h.prompter.fileRequests[0].filter, kPcadFilter);
    // The current file and its lists are not this pass's business.
    EXPECT_EQ(m.Mainfn(), pathToQString(board));
    EXPECT_EQ(m.lvn->model()->rowCount(), 1);
    EXPECT_TRUE(m.Save1->isEnabled());

    // Cancel: nothing happens; the dialog offers the file chosen last.
    std::string rewritten = test::readFile(lib);
    h.prompter.answerOpen(std::nullopt);
    m.makeswapablem->trigger();
    EXPECT_EQ(h.prompter.fileRequests[1].initialPath, pathToQString(lib));
    // Messages were not cleared after the first run, so a count still at 1 means the cancelled run
    // showed no box.
    EXPECT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(test::readFile(lib), rewritten);
}

TEST(MainWindowLibrary, PinSwapFailureShowsTheErrorBoxAndKeepsTheInput) {
    GuiHarness h;
    const std::string input = "ACCEL_ASCII\r\n(compPin \"\" (pinEq 0) )\r\n";
    std::string lib = h.dir.write("bad.lia", input);
    h.start();
    h.prompter.answerOpen(pathToQString(lib));
    h.main().makeswapablem->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], errorBox("Illegal CompPin name in line 2."));
    EXPECT_EQ(test::readFile(lib), input);
    // Counts the files in the folder: just the input may remain, so a partly written output would
    // raise the count to 2.
    EXPECT_EQ(test::filesIn(h.dir), 1u) << "the failed pass left a file behind";
}

TEST(MainWindowLibrary, UniqueTakesTheNextPostfixAndStoresItAfterARun) {
    GuiHarness h;
    std::string lib = h.dir.write("lib.lia", kLibrary);
    h.start();
    Tmain& m = h.main();
    // With no postfix stored, the first run below starts at AA.
    EXPECT_EQ(storedPostfix(h), std::nullopt);
    h.prompter.answerOpen(pathToQString(lib));
    m.mMakeunique->trigger();
    EXPECT_EQ(storedPostfix(h), "AA");
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    // This box has its own title and gives the full path, whereas the pin swap reports the bare
    // file name.
    EXPECT_EQ(h.prompter.messages[0], (Message{"Information", "File \"" + lib + "\" was rewritten",
                                               Icon::Information, Buttons::Ok}));

    h.prompter.answerOpen(pathToQString(lib));
    m.mMakeunique->trigger();
    EXPECT_EQ(storedPostfix(h), "AB");
    // A cancel keeps what is stored, so the next run goes on from it.
    h.prompter.answerOpen(std::nullopt);
    m.mMakeunique->trigger();
    EXPECT_EQ(storedPostfix(h), "AB");
    h.prompter.answerOpen(pathToQString(lib));
    m.mMakeunique->trigger();
    EXPECT_EQ(storedPostfix(h), "AC");
    // Every completed run appends its postfix to the name the previous one left: 7400, 7400AA,
    // 7400AAAB, 7400AAABAC. The cancelled run in between used up no postfix, or the last would be
    // AD.
    EXPECT_NE(test::readFile(lib).find("(originalName \"7400AAABAC\")"), std::string::npos);
    // Three completed runs give three boxes; the cancelled one adds none.
    EXPECT_EQ(h.prompter.messages.size(), 3u);
}

TEST(MainWindowLibrary, UniqueRefusalsStoreNothing) {
    GuiHarness h;
    // Stored before the window starts. A run that went through would move it on to AC, so finding
    // AB at the end shows that none of the three refusals stored anything.
    h.settings.writeString("Postfix", "AB");
    // Has a component to rename but lacks the ACCEL_ASCII first line, so the refusal comes from
    // the missing header.
    const std::string notPcad = "(compDef \"U\"\r\n(originalName \"U\")\r\n";
    std::string text = h.dir.write("notes.lia", notPcad);
    std::string lib = h.dir.write("lib.lia", kLibrary);
    h.start();
    Tmain& m = h.main();

    h.prompter.answerOpen(pathToQString(text));
    m.mMakeunique->trigger();
    EXPECT_EQ(h.prompter.messages.back(), errorBox("It's not PCad ASCII file."));
    EXPECT_EQ(test::readFile(text), notPcad);
    // The pass puts its new text in a file named after the input plus .pcb; a refused input must
    // not leave one.
    EXPECT_FALSE(sfs::exists(text + ".pcb"));

    // A file removed after it was chosen.
    h.prompter.answerOpen(pathToQString(h.dir.file("gone.lia")));
    m.mMakeunique->trigger();
    EXPECT_EQ(h.prompter.messages.back(),
              errorBox("Can't open file \"" + h.dir.file("gone.lia") + "\": File not found."));

    {
        // Fails just the replace step, after the new text has been written in full. The inner
        // block ends the fault before the checks that follow.
        test::ScopedFaultHook fault([](fs::Op op) { return op == fs::Op::Replace; });
        h.prompter.answerOpen(pathToQString(lib));
        m.mMakeunique->trigger();
    }
    // The user loses nothing when the replace fails: the original stays as it was and the finished
    // text remains beside it under the name the box gives.
    EXPECT_EQ(h.prompter.messages.back(),
              errorBox("File \"" + lib +
                       "\" could not be replaced: File access denied\rThe rewritten text is kept "
                       "in \"" +
                       lib + ".pcb\"\rFile \"" + lib + "\" is unchanged."));
    EXPECT_EQ(test::readFile(lib), kLibrary);
    EXPECT_EQ(h.prompter.messages.size(), 3u);
    EXPECT_EQ(storedPostfix(h), "AB");
}

TEST(MainWindowLibrary, UniqueRefusesAStoredValueOfTheWrongTypeBeforeTheDialog) {
    GuiHarness h;
    // The comma is not quoted, so the value does not read back as a single string. The file is
    // written before the window starts.
    test::writeFile(h.home.file("settings.ini"), "[General]\nPostfix=A, B\n");
    h.start();
    h.main().mMakeunique->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], errorBox("Invalid data type for 'Postfix'"));
    // No dialog answer is queued, and none is needed: the postfix is read before a file is asked
    // for.
    EXPECT_TRUE(h.prompter.fileRequests.empty());
}

TEST(MainWindowLibrary, RepeatCheckListsRepeatsInTheCompsTab) {
    GuiHarness h;
    std::string board = h.startWith("board.pcb", kBoard);
    Tmain& m = h.main();
    // Saving is possible and the nets list is filled at this point, which gives the later checks
    // for disabled commands and empty lists something to prove.
    ASSERT_TRUE(m.Save1->isEnabled());
    ASSERT_EQ(m.lvn->model()->rowCount(), 1);
    std::string other = h.dir.write("other.pcb", kBoard);

    h.prompter.answerOpen(pathToQString(other));
    m.CheckforPCad2006repeateroors1->trigger();
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_EQ(m.Mainfn(), pathToQString(other));
    EXPECT_EQ(test::shownTitle(m), "Lorvane {other.pcb}");
    EXPECT_FALSE(m.Save1->isEnabled());
    EXPECT_FALSE(m.Saveas1->isEnabled());
    EXPECT_EQ(m.pc1->currentIndex(), static_cast<int>(ListKind::Comps));
    const NameList& comps = m.lists()[ListKind::Comps];
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0].oldName, "R1");
    EXPECT_EQ(comps[0].line, 5);
    EXPECT_EQ(comps[1].newName, "R1");
    EXPECT_EQ(comps[1].line, 7);
    ASSERT_EQ(m.lvc->model()->rowCount(), 2);
    EXPECT_EQ(m.lvc->model()->index(1, 0).data().toString(), "R1");
    EXPECT_EQ(m.lvc->model()->index(1, 1).data().toString(), "R1");
    // The net row from the startup load must be gone too: the check empties the lists before it
    // fills the components list.
    for (ListKind k : kAllLists) {
        if (k != ListKind::Comps) {
            EXPECT_EQ(m.listView(k)->model()->rowCount(), 0);
        }
    }
}

TEST(MainWindowLibrary, RepeatCheckReportsNoRepetitionsAndRefusals) {
    GuiHarness h;
    std::string clean = h.dir.write(
        "clean.pcb", "ACCEL_ASCII\r\n(pattern (patternRef \"R\") (refDesRef \"R1\")\r\n");
    std::string notPcad =
        h.dir.write("notes.txt", "(pattern (patternRef \"R\") (refDesRef \"R1\")\r\n");
    std::string board = h.startWith("board.pcb", kBoard);
    Tmain& m = h.main();

    h.prompter.answerOpen(pathToQString(clean));
    m.CheckforPCad2006repeateroors1->trigger();
    // Comparing the whole vector also proves that no other box was shown. The list stays empty,
    // yet the components tab is still brought to the front.
    EXPECT_EQ(h.prompter.messages, (std::vector<Message>{Message::info("No repetitions")}));
    EXPECT_EQ(m.lvc->model()->rowCount(), 0);
    EXPECT_EQ(m.pc1->currentIndex(), static_cast<int>(ListKind::Comps));

    h.prompter.messages.clear();
    h.prompter.answerOpen(pathToQString(notPcad));
    m.CheckforPCad2006repeateroors1->trigger();
    // A file without the ACCEL_ASCII header gives two boxes in this order, and it still becomes
    // the current file.
    EXPECT_EQ(h.prompter.messages, (std::vector<Message>{Message::error("It's not PCad ASCII file"),
                                                         Message::info("No repetitions")}));
    EXPECT_EQ(m.Mainfn(), pathToQString(notPcad));

    // Cancel: nothing changes.
    h.prompter.messages.clear();
    // The checks above emptied the lists and changed the current file. Loading the board again
    // gives the cancel something it could destroy.
    m.SetMainfn(pathToQString(board));
    m.Load1Click(nullptr);
    ASSERT_TRUE(m.Save1->isEnabled());
    h.prompter.answerOpen(std::nullopt);
    m.CheckforPCad2006repeateroors1->trigger();
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_TRUE(m.Save1->isEnabled());
    EXPECT_EQ(m.Mainfn(), pathToQString(board));
    EXPECT_EQ(m.lvn->model()->rowCount(), 1);

    // A file removed after it was chosen: the lists are already emptied.
    const QString gone = pathToQString(h.dir.file("gone.pcb"));
    h.prompter.answerOpen(gone);
    m.CheckforPCad2006repeateroors1->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(displayText(h.prompter.messages[0]),
              QStringLiteral("File not found: \"") + gone + QStringLiteral("\""));
    // Unlike a cancel, a picked file that cannot be found still replaces the current one: the
    // board's net row is gone, saving is disabled and the title names the missing file.
    EXPECT_EQ(m.lvn->model()->rowCount(), 0);
    EXPECT_FALSE(m.Save1->isEnabled());
    EXPECT_EQ(test::shownTitle(m), "Lorvane {gone.pcb}");
}

}  // namespace
}  // namespace lorvane
