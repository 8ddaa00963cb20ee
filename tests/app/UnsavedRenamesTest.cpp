// New names that were not saved: the title marks them, and nothing throws
// them away without the user's Yes.
#include <gtest/gtest.h>
#include <QAction>
#include <QCloseEvent>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "app/InstanceChannel.h"
#include "app/MainWindow.h"
#include "platform/QtText.h"
#include "support/GuiHarness.h"

namespace lorvane {
namespace {

using test::GuiHarness;

// The net list is in old-name order, so CLK is row 0 and NET00012 row 1, the reverse of the file;
// the checks on list()[1] rely on this.
const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NET00012\"\r\n"
    "(net \"CLK\"\r\n"
    "(compInst \"U1\"\r\n";
const char* const kOther = "ACCEL_ASCII\r\n(net \"OTHER\"\r\n";

// Starts the window with board.pcb loaded and puts a second board in the same directory for the
// commands that replace the first. Each pass builds a new one, so recorded messages start from
// none.
struct Loaded {
    GuiHarness h;
    std::string path;
    std::string other;
    Loaded() {
        path = h.startWith("board.pcb", kBoard);
        other = h.dir.write("other.pcb", kOther);
    }
    Tmain& m() { return h.main(); }
    // "Auto &rename selected nets": NET00012 becomes N00.
    void autoRename() {
        m().Rename1->trigger();
        ASSERT_EQ(m().lvn->list()[1].newName, "N00");
    }
};

Message question() {
    return Message{"Question",
                   "The new names for \"board.pcb\" have not been saved\rDo you want to discard "
                   "them?",
                   Icon::Question, Buttons::YesNo};
}

TEST(UnsavedRenames, TheTitleIsMarkedWhileANewNameDiffers) {
    Loaded b;
    Tmain& m = b.m();
    EXPECT_EQ(test::shownTitle(m), "Lorvane {board.pcb}");
    b.autoRename();
    EXPECT_EQ(test::shownTitle(m), "Lorvane {board.pcb}*");
    m.Restorenativename1->trigger();  // N00 back to NET00012
    EXPECT_EQ(test::shownTitle(m), "Lorvane {board.pcb}");
    // Editing U1 through the comps model marks the title too, so the mark is not tied to the nets
    // alone.
    QAbstractItemModel* comps = m.lvc->model();
    comps->setData(comps->index(0, 0), QStringLiteral("u2"), Qt::EditRole);
    EXPECT_EQ(test::shownTitle(m), "Lorvane {board.pcb}*");
    m.Save1->trigger();
    // Saving removes the file name from the title along with the mark.
    EXPECT_EQ(test::shownTitle(m), "Lorvane ");
}

// Each way in which a file takes the place of the lists.
struct Discarding {
    const char* name;
    // Must be repeatable on one Loaded: the No/Yes test runs it twice, first refused and then
    // allowed.
    std::function<void(Loaded&)> run;
    // Dialogs the command shows once it may go on.
    std::function<void(Loaded&)> script;
};

const Discarding kWays[] = {
    {"Load", [](Loaded& b) { b.m().Load1->trigger(); },
     [](Loaded& b) { b.h.prompter.answerOpen(pathToQString(b.other)); }},
    {"drop", [](Loaded& b) { b.m().FormDropFiles({pathToQString(b.other)}); }, [](Loaded&) {}},
    {"repeat check", [](Loaded& b) { b.m().CheckforPCad2006repeateroors1->trigger(); },
     [](Loaded& b) { b.h.prompter.answerOpen(pathToQString(b.other)); }},
    {"close", [](Loaded& b) { b.m().close(); }, [](Loaded&) {}},
    {"second start",
     [](Loaded& b) {
         const QString name = pathToQString(b.h.dir.file("channel"));
         InstanceChannel channel;
         ASSERT_TRUE(channel.listen(name));
         QObject::connect(&channel, &InstanceChannel::fileGiven, &b.m(),
                          &Tmain::openFromSecondStart);
         // On the Yes pass one question is already recorded, so the wait looks for growth, from 1
         // to 2, and not for any message at all. When nothing is asked, the changed Mainfn ends
         // the wait instead.
         const std::size_t asked = b.h.prompter.messages.size();
         std::future<bool> handed = test::handOverMeanwhile(name, pathToQString(b.other));
         EXPECT_TRUE(QTest::qWaitFor([&] {
             return b.h.prompter.messages.size() > asked ||
                    b.m().Mainfn() == pathToQString(b.other);
         }));
         EXPECT_TRUE(handed.get());
     },
     [](Loaded&) {}},
};

TEST(UnsavedRenames, NoKeepsThemYesDiscardsThem) {
    for (const Discarding& way : kWays) {
        SCOPED_TRACE(way.name);
        Loaded b;
        Tmain& m = b.m();
        m.show();
        b.autoRename();
        // Only the answer is queued here, not the way's script: after a No the command must stop
        // before it shows a file dialog, which the empty fileRequests below confirms.
        b.h.prompter.answerMessage(Answer::No);
        way.run(b);
        ASSERT_EQ(b.h.prompter.messages.size(), 1u);
        EXPECT_EQ(b.h.prompter.messages[0], question());
        EXPECT_TRUE(b.h.prompter.fileRequests.empty());
        EXPECT_TRUE(m.isVisible());
        EXPECT_EQ(m.Mainfn(), pathToQString(b.path));
        EXPECT_EQ(m.lvn->list()[1].newName, "N00");
        EXPECT_EQ(test::shownTitle(m), "Lorvane {board.pcb}*");

        b.h.prompter.answerMessage(Answer::Yes);
        way.script(b);
        way.run(b);
        EXPECT_TRUE(b.h.prompter.allUsed());
        // At least two, not exactly two, since a command that goes on may show messages of its own
        // after the question.
        ASSERT_GE(b.h.prompter.messages.size(), 2u);
        EXPECT_EQ(b.h.prompter.messages[1], question());
        // The command went on: the other file took the place of the lists,
        // or the window closed.
        if (m.isVisible()) {
            EXPECT_EQ(m.Mainfn(), pathToQString(b.other));
        }
        // Works as an exclusive or: for "close" the window must be hidden, for the other ways it
        // must still be visible.
        EXPECT_NE(m.isVisible(), std::string(way.name) == "close");
        // Discarding must not save: after both the No and the Yes the board has its first bytes.
        EXPECT_EQ(test::readFile(b.path), kBoard);
    }
}

TEST(UnsavedRenames, WithoutThemNothingIsAsked) {
    for (const Discarding& way : kWays) {
        SCOPED_TRACE(way.name);
        Loaded b;
        b.m().show();
        way.script(b);
        way.run(b);
        EXPECT_TRUE(b.h.prompter.allUsed());
        // Other messages are allowed, so the titles are checked and not the count; allUsed above
        // shows that the scripted dialogs really came up.
        for (const Message& m : b.h.prompter.messages)
            EXPECT_NE(m.title, "Question");
    }
}

}  // namespace
}  // namespace lorvane
