// The name lists under real mouse and key input on the shown window: what
// the user typed is never dropped, a double click never renames, a header
// click keeps the user's place.
#include <gtest/gtest.h>
#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <tuple>
#include <vector>

#include "app/MainWindow.h"
#include "core/FileSystem.h"
#include "editor/EditorControl.h"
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
    "(compInst \"U1\"\r\n"
    "(compDef \"7400\"\r\n"
    "(patternDefExtended \"DIP14\"\r\n"
    "(pad (padStyleRef \"P2\") (netNameRef \"clk\"))\r\n";

// Loads kBoard unless a test brings its own text. newName reads the entry's stored string straight
// from the list, by zero-based row, and not the text the model displays.
struct ShownBoard : test::ShownBoard {
    explicit ShownBoard(const std::string& content = kBoard) : test::ShownBoard(content) {}
    std::string newName(NameListView* view, int row) {
        return view->list()[static_cast<std::size_t>(row)].newName;
    }
};

// Both keys arrive in the open editor, not in the list, so the save has to commit the typed text
// first. Row 1 is CLK: led_row10 is taken as LED_ROW10, and the written text must carry it both in
// the net's declaration and in the pad's reference, which the board spells clk.
TEST(ListInput, SaveKeysPressedWhileTypingSaveTheTypedName) {
    const struct {
        const char* name;
        QKeyCombination key;
        std::string written;  // the file that gets the name
        std::string report;
    } cases[] = {
        {"F2", Qt::Key_F2, "", "File \"board.pcb\"\rwas rewritten."},
        {"Ctrl+S", Qt::CTRL | Qt::Key_S, ".pcb", "File \"board.pcb.pcb\"\rwas created."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownBoard b;
        QLineEdit* editor = test::openEditorByClicks(b.m().lvn, 1);
        ASSERT_NE(editor, nullptr);
        test::typeText(editor, QStringLiteral("led_row10"));
        QTest::keyClick(editor, c.key.key(), c.key.keyboardModifiers());
        ASSERT_FALSE(b.h.prompter.messages.empty());
        EXPECT_EQ(b.h.prompter.messages.back(), Message::info(c.report));
        // written is a suffix on the board's path: empty for F2, which rewrites board.pcb itself,
        // and .pcb for Ctrl+S, which creates board.pcb.pcb beside it.
        const std::string text = test::readFile(b.path + c.written);
        EXPECT_NE(text.find("(net \"LED_ROW10\""), std::string::npos) << text;
        EXPECT_NE(text.find("(netNameRef \"LED_ROW10\")"), std::string::npos) << text;
        EXPECT_FALSE(b.m().lvn->isEditing());
    }
}

// The typed a1 becomes A1, which the first row already holds, so the commit is refused. The F2
// save, the tab click and the Tools command each end an edit this way, and each must then stop
// with CLK still in place.
TEST(ListInput, ARefusedEditStopsTheCommandThatEndedIt) {
    ShownBoard b;
    Tmain& m = b.m();
    QLineEdit* editor = test::openEditorByClicks(m.lvn, 1);
    ASSERT_NE(editor, nullptr);
    test::typeText(editor, QStringLiteral("a1"));  // row 1 holds A1
    QTest::keyClick(editor, Qt::Key_F2);
    ASSERT_EQ(b.h.prompter.messages.size(), 1u);
    EXPECT_EQ(b.h.prompter.messages[0], Message::error("This name present yet at line 1"));
    // Nothing was saved: the file, the lists and the commands are as they were.
    EXPECT_EQ(test::readFile(b.path), kBoard);
    EXPECT_EQ(b.newName(m.lvn, 1), "CLK");
    EXPECT_EQ(m.lvn->model()->rowCount(), 3);
    EXPECT_TRUE(m.Save1->isEnabled());

    // A tab switch and a Tools command stop the same way.
    editor = test::openEditorByClicks(m.lvn, 1);
    ASSERT_NE(editor, nullptr);
    test::typeText(editor, QStringLiteral("a1"));
    QTabBar* tabs = m.pc1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                      tabs->tabRect(static_cast<int>(ListKind::Comps)).center());
    // The count grows by one per attempt: the refusal is shown once, and the stopped command adds
    // no message of its own.
    EXPECT_EQ(b.h.prompter.messages.size(), 2u);
    EXPECT_EQ(m.pc1->currentIndex(), static_cast<int>(ListKind::Nets));

    editor = test::openEditorByClicks(m.lvn, 1);
    ASSERT_NE(editor, nullptr);
    test::typeText(editor, QStringLiteral("a1"));
    m.makeswapablem->trigger();  // would ask for a file if it ran
    EXPECT_EQ(b.h.prompter.messages.size(), 3u);
    EXPECT_TRUE(b.h.prompter.fileRequests.empty());
    EXPECT_EQ(b.newName(m.lvn, 1), "CLK");
}

TEST(ListInput, AnEditInProgressEndsBeforeLoadADropAndClose) {
    ShownBoard b;
    Tmain& m = b.m();
    QLineEdit* editor = test::openEditorByClicks(m.lvn, 1);
    ASSERT_NE(editor, nullptr);
    test::typeText(editor, QStringLiteral("clock"));
    // The typed name counts as a rename, so Load asks before it goes.
    b.h.prompter.answerMessage(Answer::No);
    QTest::keyClick(editor, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(b.newName(m.lvn, 1), "CLOCK");
    // No was the answer to the question about the unsaved renaming, so Load ended before it asked
    // for a file; allUsed shows that the question did come.
    EXPECT_TRUE(b.h.prompter.fileRequests.empty());
    EXPECT_TRUE(b.h.prompter.allUsed());

    // A file dropped onto the window: the edit ends, then the question comes.
    editor = test::openEditorByClicks(m.lvn, 0);
    ASSERT_NE(editor, nullptr);
    test::typeText(editor, QStringLiteral("a2"));
    b.h.prompter.answerMessage(Answer::No);
    // The other board really exists on disk, so the unchanged Mainfn below comes from the No
    // answer and not from a missing file.
    const std::string other = b.h.dir.write("other.pcb", "ACCEL_ASCII\r\n(net \"OTHER\"\r\n");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(pathToQString(other))});
    // The drop goes to the widget that took the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m, &drop);
    EXPECT_FALSE(m.lvn->isEditing());
    EXPECT_EQ(b.newName(m.lvn, 0), "A2");
    EXPECT_EQ(m.Mainfn(), pathToQString(b.path));
    EXPECT_TRUE(b.h.prompter.allUsed());

    editor = test::openEditorByClicks(m.lvn, 0);
    ASSERT_NE(editor, nullptr);
    test::typeText(editor, QStringLiteral("clock"));  // a duplicate now
    EXPECT_FALSE(m.close());
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(b.h.prompter.messages.back(), Message::error("This name present yet at line 2"));
}

TEST(ListInput, ADoubleClickOpensTheEditorAndRenamesNothing) {
    ShownBoard b;
    Tmain& m = b.m();
    NameListView* view = m.lvn;
    ASSERT_EQ(b.newName(view, 2), "NetC27_1");
    // This click selects the row, and a click on a selected row is what starts an edit. Waiting
    // out the double-click interval keeps it from counting as part of the double click that
    // follows.
    test::clickRow(view, 2);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    test::doubleClickRow(view, 2);
    Teform& eform = *b.h.windows->eform;
    EXPECT_TRUE(eform.isVisible());
    EXPECT_EQ(eform.se1->firstVisibleLine(), 0);  // line 2 declares the net
    // Long after a delayed edit would have started, none has.
    QTest::qWait(QApplication::doubleClickInterval() * 3);
    EXPECT_FALSE(view->isEditing());
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    test::clickRow(view, 0);
    EXPECT_EQ(b.newName(view, 2), "NetC27_1");
    EXPECT_TRUE(b.h.prompter.messages.empty());
    // With nothing renamed, Save must give back the loaded text byte for byte, so a rename that
    // slipped in unseen would show in the file.
    m.Save1->trigger();
    EXPECT_EQ(test::readFile(b.path), kBoard);
}

// Runs the same checks on both definition lists: clicks, Space and the mask rename must all leave
// the name alone, with the reason shown in the status bar.
TEST(ListInput, DefinitionsTakeNoNewNameAndSayWhy) {
    ShownBoard b;
    Tmain& m = b.m();
    for (ListKind kind : {ListKind::CompDef, ListKind::PatternDef}) {
        NameListView* view = m.listView(kind);
        SCOPED_TRACE(view->objectName().toStdString());
        QTabBar* tabs = m.pc1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                          tabs->tabRect(static_cast<int>(kind)).center());
        ASSERT_EQ(m.ActiveList(), view);
        const std::string name = b.newName(view, 0);
        const QString why = toQString(std::string(tabCaption(kind)) +
                                      " names are listed only; Save does not rewrite them");

        // An editor opens only some time after the second click, so three double-click intervals
        // are allowed before its absence counts.
        EXPECT_EQ(test::openEditorByClicks(view, 0, QApplication::doubleClickInterval() * 3),
                  nullptr);
        QTest::keyClick(view, Qt::Key_Space);
        EXPECT_FALSE(view->isEditing());
        EXPECT_EQ(m.statusBar()->currentMessage(), why);

        // Cleared so that the next check sees the text the rename command puts up, and not what
        // Space left there.
        m.statusBar()->clearMessage();
        m.Renameselectednetswithmask1->trigger();
        // The command stops before its prompt, so the user is not asked for a mask that could not
        // be used.
        EXPECT_TRUE(b.h.prompter.inputs.empty());
        EXPECT_EQ(m.statusBar()->currentMessage(), why);
        EXPECT_EQ(b.newName(view, 0), name);
        EXPECT_FALSE(m.Pastewholelistfromclipboard->isEnabled());
    }
    EXPECT_TRUE(b.h.prompter.messages.empty());
}

// Every entry of every list: names, line, selection.
std::vector<std::tuple<int, std::string, std::string, int, bool>> everyEntry(Tmain& m) {
    std::vector<std::tuple<int, std::string, std::string, int, bool>> out;
    // The list's kind leads each tuple, so an entry that moved to another list would make two
    // snapshots differ. Entries are taken in their current order, so a changed sort shows as well.
    for (ListKind k : kAllLists) {
        for (const Entry& e : m.listView(k)->list().entries())
            out.emplace_back(static_cast<int>(k), e.newName, e.oldName, e.line, e.selected);
    }
    return out;
}

// The rename is committed first and the file is changed on disk afterwards, so the save is refused
// with work pending. The snapshots around it must agree in names, lines, order and selection.
TEST(ListInput, ARefusedSaveLeavesEveryListAsItWas) {
    ShownBoard b;
    Tmain& m = b.m();
    QLineEdit* editor = test::openEditorByClicks(m.lvn, 1);
    ASSERT_NE(editor, nullptr);
    test::typeText(editor, QStringLiteral("clock"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits only once the key has been handled, so the event loop has to run until the
    // editor is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.lvn->isEditing(); }));
    ASSERT_EQ(b.newName(m.lvn, 1), "CLOCK");
    const auto before = everyEntry(m);
    const std::string changed = std::string(kBoard) + "(net \"LATER\"\r\n";
    test::writeFile(b.path, changed);

    QTest::keyClick(m.lvn, Qt::Key_F2);
    ASSERT_EQ(b.h.prompter.messages.size(), 1u);
    EXPECT_EQ(b.h.prompter.messages[0].text,
              "File \"board.pcb\" has changed since it was loaded\rNothing was written; load it "
              "again before saving.");
    EXPECT_EQ(everyEntry(m), before);
    EXPECT_EQ(test::readFile(b.path), changed);
    // The lists still take their own text back from the clipboard.
    m.Copywholelisttoclipboard->trigger();
    m.Pastewholelistfromclipboard->trigger();
    EXPECT_EQ(b.h.prompter.messages.size(), 1u);
    EXPECT_EQ(everyEntry(m), before);

    // The copy is made from the file as it is now, by names.
    QTest::keyClick(m.lvn, Qt::Key_S, Qt::ControlModifier);
    // The copy holds both changes: CLOCK from the renaming, in the net and in its reference, and
    // LATER, which is in the changed file but not in the lists.
    EXPECT_EQ(b.h.prompter.messages.back(), Message::info("File \"board.pcb.pcb\"\rwas created."));
    const std::string copy = test::readFile(b.path + ".pcb");
    EXPECT_NE(copy.find("(net \"CLOCK\""), std::string::npos);
    EXPECT_NE(copy.find("(netNameRef \"CLOCK\")"), std::string::npos);
    EXPECT_NE(copy.find("(net \"LATER\""), std::string::npos);
}

// 100 nets, NET001 to NET100, declared in that order.
std::string hundredNets() {
    std::string text = "ACCEL_ASCII\r\n";
    for (int i = 1; i <= 100; ++i) {
        // NET and three digits make six characters, seven with the closing null, so eight bytes
        // hold each name up to NET100. The leading zeros make text order match number order, which
        // puts NET001 at row 0 and NET100 at row 99.
        char name[8];
        std::snprintf(name, sizeof name, "NET%03d", i);
        text += std::string("(net \"") + name + "\"\r\n";
    }
    return text;
}

QStringList selectedOldNames(NameListView* view) {
    QStringList out;
    // Column 1 is the old name, which a renaming does not touch. Sorting the result makes it
    // independent of the order in which rows were clicked or now stand, so the same selection
    // compares equal before and after the header click.
    for (const QModelIndex& i : view->selectionModel()->selectedRows(1))
        out << i.data().toString();
    out.sort();
    return out;
}

TEST(ListInput, AHeaderClickKeepsTheFocusedEntryTheSelectionAndTheView) {
    ShownBoard b(hundredNets());
    Tmain& m = b.m();
    NameListView* view = m.lvn;
    // Rows count from 0 and names from 1, so rows 69, 71 and 68 are NET070, NET072 and NET069.
    // Ctrl keeps the earlier rows selected while the focus moves to the last one clicked.
    test::clickRow(view, 69);
    test::clickRow(view, 71, Qt::ControlModifier);
    test::clickRow(view, 68, Qt::ControlModifier);  // the focused entry: NET069
    ASSERT_EQ(m.statusText(), "Line: 69");
    ASSERT_EQ(selectedOldNames(view), (QStringList{"NET069", "NET070", "NET072"}));

    test::clickHeader(view, 1);  // Old Name, now descending
    ASSERT_EQ(view->list().tag, -2);
    ASSERT_EQ(view->currentIndex().row(), 31);
    EXPECT_EQ(view->currentIndex().siblingAtColumn(1).data().toString(), "NET069");
    EXPECT_EQ(selectedOldNames(view), (QStringList{"NET069", "NET070", "NET072"}));
    EXPECT_EQ(m.statusText(), "Line: 32");
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
    QTest::keyClick(view, Qt::Key_Down);
    // One row down is row 32, and 99 - 32 = 67 is the ascending row of NET068. The key moves on
    // from the kept entry, not from the row number it had before.
    EXPECT_EQ(view->currentIndex().siblingAtColumn(1).data().toString(), "NET068");
    EXPECT_EQ(m.statusText(), "Line: 33");
}

}  // namespace
}  // namespace lorvane
