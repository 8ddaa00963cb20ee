// Faults a user met in the main window under real input: work that went to
// the wrong entry, or a dialog whose Cancel still counted.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <chrono>
#include <future>
#include <tuple>
#include <utility>
#include <vector>

#include "app/MainWindow.h"
#include "app/RenumberDialog.h"
#include "platform/QtText.h"
#include "support/GuiHarness.h"
#include "support/ListInput.h"

namespace lorvane {
namespace {

using test::GuiHarness;

// Sorted by old name the nets read A1, CLK, NetC27_1.
const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NetC27_1\"\r\n"
    "(net \"CLK\"\r\n"
    "(net \"A1\"\r\n"
    "(compInst \"U1\"\r\n";

struct ShownBoard : test::ShownBoard {
    explicit ShownBoard(const std::string& content = kBoard) : test::ShownBoard(content) {}
};

TEST(WindowFaults, ASecondClickFollowedByATabSwitchOpensNoEditorOnTheHiddenList) {
    ShownBoard b;
    Tmain& m = b.m();
    // A second click on a selected row queues an edit for when no double
    // click can come any more; the user goes to another tab before that.
    const QPoint at = test::rowPoint(m.lvn, 2);  // NetC27_1
    QTest::mouseClick(m.lvn->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(m.lvn->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTabBar* tabs = m.pc1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                      tabs->tabRect(static_cast<int>(ListKind::Comps)).center());
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_FALSE(m.lvn->isEditing());
    // An editor nobody saw would commit its text, upper-cased, on the save.
    QTest::keyClick(m.lvc, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::readFile(b.path + ".pcb"), kBoard);
}

TEST(WindowFaults, AShiftClickThatShrinksTheSelectionOpensNoEditor) {
    const char* const board =
        "ACCEL_ASCII \"board.pcb\"\r\n(net \"A1\"\r\n(net \"NetB\"\r\n(net \"Z9\"\r\n";
    ShownBoard b(board);
    Tmain& m = b.m();
    test::clickRow(m.lvn, 0);
    test::clickRow(m.lvn, 2, Qt::ShiftModifier);
    test::clickRow(m.lvn, 1, Qt::ShiftModifier);  // NetB, selected already
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_FALSE(m.lvn->isEditing());
    EXPECT_EQ(m.lvn->selectionModel()->selectedRows().size(), 2);
    // An editor opened there would commit NETB on the save.
    QTest::keyClick(m.lvn, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::readFile(b.path + ".pcb"), board);
}

int clickButton(RenumberDialog* d, QDialogButtonBox::StandardButton which) {
    QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
    return d->result();
}

TEST(WindowFaults, CancelInTheRenumberDialogForgetsWhatWasTypedThere) {
    ShownBoard b;
    b.h.prompter.answerExec([](QDialog* dialog) {
        auto* d = qobject_cast<RenumberDialog*>(dialog);
        d->show();
        QTest::keyClick(d->cbOrder, Qt::Key_Down);
        QTest::keyClick(d->edGrid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->edGrid, "1.27mm");
        QTest::keyClick(d->seStart, Qt::Key_Up);
        return clickButton(d, QDialogButtonBox::Cancel);
    });
    b.m().Renumberbyposition->trigger();
    std::tuple<int, QString, int> offered;
    b.h.prompter.answerExec([&](QDialog* dialog) {
        auto* d = qobject_cast<RenumberDialog*>(dialog);
        offered = {d->cbOrder->currentIndex(), d->edGrid->text(), d->seStart->value()};
        return int(QDialog::Rejected);
    });
    b.m().Renumberbyposition->trigger();
    EXPECT_TRUE(b.h.prompter.allUsed());
    EXPECT_EQ(offered, std::make_tuple(0, QStringLiteral("50mil"), 1));
}

TEST(WindowFaults, TheCompsTabThatRenumberShowsHasTheCompsTabsCommands) {
    ShownBoard b(test::readFile(test::fixture("renumber/board.pcb")));
    Tmain& m = b.m();
    b.h.prompter.answerExec([](QDialog* dialog) {
        dialog->show();
        QTest::keyClick(dialog, Qt::Key_Return);
        return dialog->result();
    });
    m.Renumberbyposition->trigger();
    ASSERT_TRUE(b.h.prompter.allUsed());
    ASSERT_EQ(m.pc1->currentIndex(), static_cast<int>(ListKind::Comps));
    EXPECT_FALSE(m.Autoselect1->isEnabled());
    EXPECT_FALSE(m.Rename1->isEnabled());

    // "Auto rename selected nets" must not give the comps net names.
    std::vector<std::string> renumbered;
    for (const Entry& e : m.lvc->list().entries())
        renumbered.push_back(e.newName);
    test::clickRow(m.lvc, 0);
    QTest::keyClick(m.lvc, Qt::Key_R, Qt::ControlModifier);
    std::vector<std::string> after;
    for (const Entry& e : m.lvc->list().entries())
        after.push_back(e.newName);
    EXPECT_EQ(after, renumbered);
}

// Shows a real modal box while the window waits for the answer, as the
// system's boxes do, and runs `meanwhile` in its event loop.
class ModalPrompter : public test::ScriptedPrompter {
  public:
    Answer message(QWidget* owner, const Message& m) override {
        if (std::function<void()> run = std::exchange(meanwhile, nullptr)) {
            QMessageBox box(owner);
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            run();
        }
        return ScriptedPrompter::message(owner, m);
    }
    std::function<void()> meanwhile;
};

// Shows a real modal prompt that the user takes a while to answer.
class SlowInputPrompter : public test::ScriptedPrompter {
  public:
    std::optional<QString> inputText(QWidget* owner, const QString& title, const QString& label,
                                     const QString& initial, int maxLength) override {
        QDialog prompt(owner);
        prompt.setWindowModality(Qt::ApplicationModal);
        prompt.show();
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        return ScriptedPrompter::inputText(owner, title, label, initial, maxLength);
    }
};

// The board shown in a window whose boxes come from a prompter of the
// test's own.
template <class Prompter>
struct BoardWith {
    test::ShortDoubleClick quick;
    test::TempDir dir, home;
    Prompter prompter;
    test::RecordingShell shell;
    test::MemoryClipboard clipboard;
    Settings settings{home.file("settings.ini")};
    AppServices services{prompter, shell, clipboard, settings};
    std::string path = dir.write("board.pcb", kBoard);
    Windows windows{services, {pathToQString(path)}};
    Tmain& m = *windows.main;
    BoardWith() {
        m.show();
        m.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m));
    }
    ~BoardWith() { m.hide(); }
};

TEST(WindowFaults, AQueuedEditOpensNoEditorBehindAPrompt) {
    BoardWith<SlowInputPrompter> b;
    Tmain& m = b.m;
    auto& prompter = b.prompter;
    // A second click on NetC27_1, then at once the mask command.
    const QPoint at = test::rowPoint(m.lvn, 2);
    QTest::mouseClick(m.lvn->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(m.lvn->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    prompter.answerInput(QStringLiteral("net_%1:.2d"));
    m.Renameselectednetswithmask1->trigger();
    EXPECT_FALSE(m.lvn->isEditing());
    // The masked name goes to the file as the mask made it; an editor
    // opened behind the prompt would commit it upper-cased.
    m.Saveas1->trigger();
    const std::string text = test::readFile(b.path + ".pcb");
    EXPECT_NE(text.find("(net \"net_00\""), std::string::npos) << text;
}

TEST(WindowFaults, AFileHandedOverWhileABoxIsUpWaitsForTheBox) {
    BoardWith<ModalPrompter> b;
    Tmain& m = b.m;
    auto& prompter = b.prompter;
    const std::string other =
        b.dir.write("other.pcb", "ACCEL_ASCII\r\n(net \"X1\"\r\n(net \"X2\"\r\n(net \"X3\"\r\n");
    const QString name = pathToQString(b.dir.file("channel"));
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(name));
    QObject::connect(&channel, &InstanceChannel::fileGiven, &m, &Tmain::openFromSecondStart);

    QLineEdit* editor = test::openEditorByClicks(m.lvn, 1);  // CLK
    ASSERT_NE(editor, nullptr);
    test::typeText(editor, QStringLiteral("a1"));  // row 1 holds A1: refused
    prompter.meanwhile = [&] {
        std::future<bool> handed = test::handOverMeanwhile(name, pathToQString(other));
        // The box's own loop serves the channel meanwhile (a pipe on Windows
        // holds the writer until the reader has read).
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_TRUE(handed.get());
        QTest::qWait(300);
    };
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.Mainfn() == pathToQString(other); }));
    EXPECT_EQ(prompter.messages.size(), 1u);
    ASSERT_EQ(m.lvn->list().size(), 3u);
    for (const Entry& e : m.lvn->list().entries())
        EXPECT_EQ(e.newName, e.oldName);
    EXPECT_FALSE(m.isWindowModified());
}

}  // namespace
}  // namespace lorvane
