// Write failures of "&Save" and "Save a copy": every write-side file
// operation of a save is made to fail in turn, and real conditions (the
// loaded file deleted or turned into a folder after the load, the copy's
// name taken by a folder, a read-only file). Each time the loaded file stays
// byte for byte, the error box names the failure, no success message shows,
// nothing is stored in the settings, the renamings stay listed with both
// save commands enabled, and saving again then goes through.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <set>

#include "app/MainWindow.h"
#include "core/Error.h"
#include "platform/QtText.h"
#include "support/ClockBoard.h"
#include "support/FaultPlan.h"
#include "support/GuiHarness.h"

namespace lorvane {
namespace {

namespace sfs = std::filesystem;
using test::FailurePoint;
using test::GuiHarness;
using test::kClockBoard;
using test::kClockRenamed;

Message errorBox(const std::string& text) {
    return Message{"Lorvane", errorBoxText(text), Icon::Error, Buttons::Ok};
}

// The error box's text; the save in place names the loaded file, the copy
// its own file.
std::string failureText(fs::Op op, bool replaces) {
    const std::string target = replaces ? "\"board.pcb\"" : "\"board.pcb.pcb\"";
    const std::string unchanged = "\rFile \"board.pcb\" is unchanged";
    switch (op) {
        case fs::Op::Open:
            return "Cannot create a new file beside " + target + ": File access denied" + unchanged;
        case fs::Op::Metadata:
            return "The new text of " + target +
                   " could not take over its permissions and attributes: File access denied" +
                   unchanged;
        case fs::Op::Replace:
            return "File " + target + " could not be replaced: File access denied" +
                   (replaces ? "\rThe rewritten text is kept in \"board.pcb.pcb\"" : "") +
                   unchanged;
        default:
            return "The new text of " + target + " could not be written: " + test::faultText(op) +
                   unchanged;
    }
}

struct SaveCommand {
    const char* name;
    QAction* Tmain::*item;
    bool replaces;  // "&Save"; "Save a copy" leaves the loaded file
    const char* done;
};

void PrintTo(const SaveCommand& c, std::ostream* os) {
    *os << c.name;
}

const SaveCommand kCommands[] = {
    {"Save", &Tmain::Save1, true, "File \"board.pcb\"\rwas rewritten."},
    {"SaveACopy", &Tmain::Saveas1, false, "File \"board.pcb.pcb\"\rwas created."},
};

// A board loaded in the window with one net renamed, CLK to CLOCK.
struct LoadedBoard {
    GuiHarness h;
    std::string path;
    std::string output;
    LoadedBoard() {
        path = h.startWith("board.pcb", kClockBoard);
        output = path + ".pcb";
        rename();
    }
    Tmain& m() { return h.main(); }
    void rename() {
        QAbstractItemModel* model = m().lvn->model();
        ASSERT_EQ(model->index(0, 1).data().toString(), "CLK");
        model->setData(model->index(0, 0), QStringLiteral("clock"), Qt::EditRole);
    }
    // The file as it was, loaded again and renamed again.
    void reload() {
        sfs::remove(output);
        test::writeFile(path, kClockBoard);
        load();
        h.prompter.messages.clear();
    }
    // "&Load..." of the board, then the renaming.
    void load() {
        // The renaming left over from before is given up.
        if (m().lists().hasRenames())
            h.prompter.answerMessage(Answer::Yes);
        h.prompter.answerOpen(pathToQString(path));
        m().Load1->trigger();
        rename();
    }
    // What the settings hold on disk; a stored value would show here.
    std::string settings() {
        std::string ini = h.home.file("settings.ini");
        return sfs::exists(ini) ? test::readFile(ini) : std::string();
    }
    // A failed save leaves the lists as they were and both commands ready.
    void expectReadyToSaveAgain() {
        EXPECT_TRUE(m().Save1->isEnabled());
        EXPECT_TRUE(m().Saveas1->isEnabled());
        EXPECT_EQ(test::shownTitle(m()), "Lorvane {board.pcb}*");
        ASSERT_EQ(m().lvn->model()->rowCount(), 2);
        EXPECT_EQ(m().lvn->model()->index(0, 0).data().toString(), "CLOCK");
        EXPECT_EQ(m().lvn->model()->index(1, 0).data().toString(), "GND");
    }
    // A completed save: the report, the new text where it belongs, the lists
    // emptied and the commands disabled.
    // A folder that stands at the copy's name stays where a save in place
    // goes through.
    void expectSaved(const SaveCommand& c, bool outputIsFolder = false) {
        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0], Message::info(c.done));
        EXPECT_EQ(test::filesIn(h.dir), c.replaces && !outputIsFolder ? 1u : 2u);
        if (c.replaces) {
            EXPECT_EQ(test::readFile(path), kClockRenamed);
            EXPECT_EQ(sfs::is_directory(output), outputIsFolder);
        } else {
            EXPECT_EQ(test::readFile(path), kClockBoard);
            EXPECT_EQ(test::readFile(output), kClockRenamed);
        }
        for (ListKind k : kAllLists)
            EXPECT_EQ(m().listView(k)->model()->rowCount(), 0);
        EXPECT_FALSE(m().Save1->isEnabled());
        EXPECT_EQ(test::shownTitle(m()), "Lorvane ");
    }
};

class SaveWriteFaults : public ::testing::TestWithParam<SaveCommand> {};

TEST_P(SaveWriteFaults, EveryFailurePointIsReportedAndTheSaveCanBeRepeated) {
    const SaveCommand& c = GetParam();
    LoadedBoard b;
    QAction* item = b.m().*c.item;
    const std::string settings = b.settings();

    std::set<fs::Op> seen;
    std::size_t points = test::forEachFailurePoint(
        [&] { b.reload(); }, [&] { item->trigger(); },
        [&](const FailurePoint& p) {
            SCOPED_TRACE(test::describe(p));
            seen.insert(p.op);
            EXPECT_EQ(test::readFile(b.path), kClockBoard);
            ASSERT_EQ(b.h.prompter.messages.size(), 1u);
            EXPECT_EQ(b.h.prompter.messages[0], errorBox(failureText(p.op, c.replaces)));
            // Only a complete output is left behind, and only when the
            // replace in place itself failed.
            const bool kept = p.op == fs::Op::Replace && c.replaces;
            EXPECT_EQ(sfs::exists(b.output), kept);
            EXPECT_EQ(test::filesIn(b.h.dir), kept ? 2u : 1u);
            if (kept) {
                EXPECT_EQ(test::readFile(b.output), kClockRenamed);
                sfs::remove(b.output);  // never replaced by a later save: the user's to remove
            }
            EXPECT_EQ(b.settings(), settings);
            b.expectReadyToSaveAgain();

            b.h.prompter.messages.clear();
            item->trigger();
            b.expectSaved(c);
        });
    // A new copy has no metadata to take over.
    std::set<fs::Op> expected = {fs::Op::Open, fs::Op::Write, fs::Op::Sync, fs::Op::Close,
                                 fs::Op::Replace};
    if (c.replaces)
        expected.insert(fs::Op::Metadata);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(points, expected.size());
}

// What happens to the files between the load and the save, and how the user
// puts it right again.
struct Condition {
    const char* name;
    void (*make)(const std::string& path);
    void (*undo)(const std::string& path);
    // "{path}" stands for the loaded file's full path; nullptr: the save
    // goes through.
    const char* replaceError;
    const char* copyError;
    bool loadAgain;  // the loaded file changed: the user loads it again
};

const Condition kConditions[] = {
    {"loaded file deleted", [](const std::string& p) { sfs::remove(p); },
     [](const std::string& p) { test::writeFile(p, kClockBoard); },
     "File \"board.pcb\" is no longer there\rIt was moved or deleted after it was loaded; "
     "nothing was written",
     "File \"board.pcb\" is no longer there\rIt was moved or deleted after it was loaded; "
     "nothing was written",
     true},
    {"loaded file turned into a folder",
     [](const std::string& p) {
         sfs::remove(p);
         sfs::create_directory(p);
     },
     [](const std::string& p) {
         sfs::remove(p);
         test::writeFile(p, kClockBoard);
     },
     "\"{path}\" is a folder, not a regular file", "\"{path}\" is a folder, not a regular file",
     true},
    {"output name taken by a folder",
     [](const std::string& p) { sfs::create_directory(p + ".pcb"); },
     [](const std::string& p) { sfs::remove(p + ".pcb"); }, nullptr,
     "\"{path}.pcb\" is a folder, not a regular file", false},
    {"read-only file",
     [](const std::string& p) {
         sfs::permissions(p, sfs::perms::owner_read | sfs::perms::group_read);
     },
     [](const std::string& p) { sfs::permissions(p, sfs::perms::owner_all); },
     "File \"board.pcb\" is read-only\rIt is unchanged; \"Save a copy\" writes the new text "
     "beside it",
     nullptr, false},
};

TEST_P(SaveWriteFaults, RealConditionsAreReportedAndCanBePutRight) {
    const SaveCommand& c = GetParam();
    for (const Condition& cond : kConditions) {
        SCOPED_TRACE(cond.name);
        LoadedBoard b;
        QAction* item = b.m().*c.item;
        const std::string settings = b.settings();
        cond.make(b.path);
        const bool wasFolder = sfs::is_directory(b.path);
        const bool outputWasFolder = sfs::is_directory(b.output);
        item->trigger();
        const char* error = c.replaces ? cond.replaceError : cond.copyError;
        if (!error) {
            b.expectSaved(c, outputWasFolder);
            cond.undo(b.path);
            continue;
        }
        std::string text = error;
        if (std::size_t at = text.find("{path}"); at != std::string::npos)
            text.replace(at, 6, b.path);
        ASSERT_EQ(b.h.prompter.messages.size(), 1u);
        EXPECT_EQ(b.h.prompter.messages[0], errorBox(text));
        if (sfs::is_regular_file(b.path)) {
            EXPECT_EQ(test::readFile(b.path), kClockBoard);
        }
        EXPECT_EQ(sfs::is_directory(b.path), wasFolder);
        EXPECT_EQ(sfs::exists(b.output), outputWasFolder);
        EXPECT_EQ(b.settings(), settings);
        b.expectReadyToSaveAgain();

        cond.undo(b.path);
        b.h.prompter.messages.clear();
        if (cond.loadAgain) {
            b.load();
            b.h.prompter.messages.clear();  // the question about the old renaming
        }
        item->trigger();
        b.expectSaved(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveWriteFaults, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lorvane
