// Write failures of the two library passes that rewrite a file in place,
// pin-swap and unique originalName: every write-side file operation fails
// in turn, and real conditions (the chosen file deleted or a folder, the
// file turned into a folder before the replace, a read-only file). Each time the chosen file stays
// byte for byte, the error box names the failure, no success message shows, the stored postfix is
// the one from before, the loaded board and its lists are left alone, and the pass then goes
// through.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <set>

#include "app/MainWindow.h"
#include "core/Error.h"
#include "platform/QtText.h"
#include "support/FaultPlan.h"
#include "support/GuiHarness.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;
using test::FailurePoint;
using test::GuiHarness;

const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"CLK\"\r\n";

const char* const kLibrary =
    "ACCEL_ASCII \"lib.lia\"\r\n"
    "  (compDef \"7400_1\"\r\n"
    "    (originalName \"7400\")\r\n"
    "    (compHeader (numParts 0))\r\n"
    "    (compPin \"1\" (pinName \"A\") (pinEq 0) (pinType Input) )\r\n";

Message errorBox(const std::string& text) {
    return Message{"Lorvane", errorBoxText(text), Icon::Error, Buttons::Ok};
}

struct Pass {
    const char* name;
    QAction* Tmain::*item;
    const char* output;  // the library once the pass ran, with postfix AC
    Message (*done)(const std::string& path);
    const char* postfixAfter;  // stored once the pass ran; it was AB
};

void PrintTo(const Pass& p, std::ostream* os) {
    *os << p.name;
}

const Pass kPasses[] = {
    {"PinSwap", &Tmain::makeswapablem,
     "ACCEL_ASCII \"lib.lia\"\r\n"
     "  (compDef \"7400_1\"\r\n"
     "    (originalName \"7400\")\r\n"
     "      (numParts 1)\r\n"
     "    (compPin \"1\" (pinName \"A\") (partNum 1) (symPinNum 1) (gateEq 1) (pinEq 1) "
     "(pinType Input) )\r\n",
     [](const std::string&) { return Message::info("File \"lib.lia\"\rwas rewritten."); }, "AB"},
    {"Unique", &Tmain::mMakeunique,
     "ACCEL_ASCII \"lib.lia\"\r\n"
     "  (compDef \"7400_1\"\r\n"
     "    (originalName \"7400AC\")\r\n"
     "    (compHeader (numParts 0))\r\n"
     "    (compPin \"1\" (pinName \"A\") (pinEq 0) (pinType Input) )\r\n",
     [](const std::string& path) {
         return Message{"Information", "File \"" + path + "\" was rewritten", Icon::Information,
                        Buttons::Ok};
     },
     "AC"},
};

// The window with a board loaded and renamed, the postfix AB stored, and a
// library beside the board.
struct LibraryWindow {
    GuiHarness h;
    std::string board;
    std::string lib;
    LibraryWindow() {
        lib = h.dir.write("lib.lia", kLibrary);
        h.settings.writeString("Postfix", "AB");
        board = h.startWith("board.pcb", kBoard);
        QAbstractItemModel* model = m().lvn->model();
        model->setData(model->index(0, 0), QStringLiteral("clock"), Qt::EditRole);
    }
    Tmain& m() { return h.main(); }
    void choose(const std::string& path) {
        h.prompter.messages.clear();
        h.prompter.answerOpen(pathToQString(path));
    }
    // Back to the library as it was and the postfix AB.
    void reset() {
        sfs::remove(lib + ".pcb");
        test::writeFile(lib, kLibrary);
        h.settings.writeString("Postfix", "AB");
        choose(lib);
    }
    // The board, its renaming and both save commands are untouched.
    void expectBoardAlone() {
        EXPECT_EQ(m().Mainfn(), pathToQString(board));
        EXPECT_EQ(test::shownTitle(m()), "Lorvane {board.pcb}*");  // the renaming is unsaved
        ASSERT_EQ(m().lvn->model()->rowCount(), 1);
        EXPECT_EQ(m().lvn->model()->index(0, 0).data().toString(), "CLOCK");
        EXPECT_TRUE(m().Save1->isEnabled());
        EXPECT_EQ(test::readFile(board), kBoard);
    }
    void expectRefused(const std::string& text) {
        EXPECT_TRUE(h.prompter.allUsed());
        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0], errorBox(text));
        EXPECT_EQ(h.settings.readString("Postfix"), "AB");
        expectBoardAlone();
    }
    void runAndExpectDone(const Pass& p) {
        choose(lib);
        (m().*p.item)->trigger();
        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0], p.done(lib));
        EXPECT_EQ(test::readFile(lib), p.output);
        EXPECT_FALSE(sfs::exists(lib + ".pcb"));
        EXPECT_EQ(h.settings.readString("Postfix"), p.postfixAfter);
        expectBoardAlone();
    }
};

// The files whose names start with the library's and go on: what a pass
// left beside it.
std::vector<std::string> leftBeside(const std::string& lib) {
    std::vector<std::string> found;
    for (const auto& e : sfs::directory_iterator(sfs::path(lib).parent_path())) {
        if (e.path().string().rfind(lib + ".", 0) == 0)
            found.push_back(e.path().string());
    }
    return found;
}

std::string failureText(fs::Op op, const std::string& lib) {
    const std::string file = "\"" + lib + "\"";
    const std::string unchanged = "\rFile " + file + " is unchanged";
    switch (op) {
        case fs::Op::Open:
            return "Cannot create a new file beside " + file + ": File access denied" + unchanged;
        case fs::Op::Metadata:
            return "The new text of " + file +
                   " could not take over its permissions and attributes: File access denied" +
                   unchanged;
        case fs::Op::Replace:
            return "File " + file +
                   " could not be replaced: File access denied\rThe rewritten text is kept in \"" +
                   lib + ".pcb\"" + unchanged;
        default:
            return "The new text of " + file + " could not be written: " + test::faultText(op) +
                   unchanged;
    }
}

class LibraryWriteFaults : public ::testing::TestWithParam<Pass> {};

TEST_P(LibraryWriteFaults, EveryFailurePointIsReportedAndThePassCanBeRepeated) {
    const Pass& p = GetParam();
    LibraryWindow s;
    QAction* item = s.m().*p.item;

    std::set<fs::Op> seen;
    std::size_t points =
        test::forEachFailurePoint([&] { s.reset(); }, [&] { item->trigger(); },
                                  [&](const FailurePoint& point) {
                                      SCOPED_TRACE(test::describe(point));
                                      seen.insert(point.op);
                                      EXPECT_EQ(test::readFile(s.lib), kLibrary);
                                      s.expectRefused(failureText(point.op, s.lib));
                                      if (point.op == fs::Op::Replace) {
                                          EXPECT_EQ(test::readFile(s.lib + ".pcb"), p.output);
                                          sfs::remove(s.lib + ".pcb");
                                      }
                                      EXPECT_TRUE(leftBeside(s.lib).empty());
                                      s.runAndExpectDone(p);
                                  });
    EXPECT_EQ(seen, (std::set<fs::Op>{fs::Op::Open, fs::Op::Write, fs::Op::Metadata, fs::Op::Sync,
                                      fs::Op::Close, fs::Op::Replace}));
    EXPECT_EQ(points, seen.size());
}

struct Condition {
    const char* name;
    void (*make)(const std::string& lib);
    void (*undo)(const std::string& lib);
    std::string (*error)(const std::string& lib);
};

void makeLibrary(const std::string& lib) {
    sfs::remove_all(lib);
    test::writeFile(lib, kLibrary);
}

const Condition kConditions[] = {
    {"chosen file deleted", [](const std::string& lib) { sfs::remove(lib); }, makeLibrary,
     [](const std::string& lib) { return "Can't open file \"" + lib + "\": File not found"; }},
    {"chosen path is a folder",
     [](const std::string& lib) {
         sfs::remove(lib);
         sfs::create_directory(lib);
     },
     makeLibrary,
     [](const std::string& lib) { return "\"" + lib + "\" is a folder, not a regular file"; }},
    {"read-only file",
     [](const std::string& lib) {
         sfs::permissions(lib, sfs::perms::owner_read | sfs::perms::group_read);
     },
     [](const std::string& lib) { sfs::permissions(lib, sfs::perms::owner_all); },
     [](const std::string& lib) { return "Can't rewrite file \"" + lib + "\": it is read-only"; }},
};

TEST_P(LibraryWriteFaults, RealConditionsAreReportedAndCanBePutRight) {
    const Pass& p = GetParam();
    for (const Condition& c : kConditions) {
        SCOPED_TRACE(c.name);
        LibraryWindow s;
        c.make(s.lib);
        const bool wasFile = sfs::is_regular_file(s.lib);
        s.choose(s.lib);
        (s.m().*p.item)->trigger();
        s.expectRefused(c.error(s.lib));
        if (wasFile) {
            EXPECT_EQ(test::readFile(s.lib), kLibrary);
        }
        EXPECT_TRUE(leftBeside(s.lib).empty()) << "nothing was written";
        c.undo(s.lib);
        s.runAndExpectDone(p);
    }
}

// The file turns into a folder while the new text is written: the replace
// is refused and the new text is kept beside it, as FILE.pcb where that name
// is free and under its own name where an unrelated FILE.pcb stands, which
// stays as it was.
TEST_P(LibraryWriteFaults, FileTurnedIntoAFolderBeforeTheReplace) {
    const Pass& p = GetParam();
    for (bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "FILE.pcb taken" : "FILE.pcb free");
        LibraryWindow s;
        if (taken)
            test::writeFile(s.lib + ".pcb", "unrelated");
        s.choose(s.lib);
        {
            test::ScopedFaultHook swap([&](fs::Op op) {
                if (op == fs::Op::Replace)
                    test::putFolderInPlaceOf(s.lib);
                return false;
            });
            (s.m().*p.item)->trigger();
        }
        EXPECT_TRUE(sfs::is_directory(s.lib));
        std::string kept = s.lib + ".pcb";
        if (taken) {
            EXPECT_EQ(test::readFile(s.lib + ".pcb"), "unrelated");
            std::vector<std::string> left = leftBeside(s.lib);
            ASSERT_EQ(left.size(), 2u);
            kept = left[0] == s.lib + ".pcb" ? left[1] : left[0];
            s.expectRefused("File \"" + s.lib +
                            "\" could not be replaced: File access denied\rThe rewritten text is "
                            "kept in \"" +
                            kept + "\", as \"" + s.lib + ".pcb\" already exists\rFile \"" + s.lib +
                            "\" is unchanged");
        } else {
            s.expectRefused(failureText(fs::Op::Replace, s.lib));
        }
        EXPECT_EQ(test::readFile(kept), p.output);
        sfs::remove(kept);
        sfs::remove(s.lib + ".pcb");
        makeLibrary(s.lib);
        s.runAndExpectDone(p);
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, LibraryWriteFaults, ::testing::ValuesIn(kPasses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane
