/*
 * Drives renaming and saving in the main window, mostly by writing to the list models directly,
 * with real clicks and keys where the editor itself matters. A typical test loads a small board
 * through the harness, renames entries, runs a save command, and then compares the recorded
 * prompts, the bytes on disk and the state of the lists. Answers to questions are queued before
 * the action that asks them. kRewritten and expectSavedState together describe a save that went
 * through.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTabWidget>
#include <QTest>

#include "app/MainWindow.h"
#include "core/Error.h"
#include "core/FileSystem.h"
#include "platform/QtText.h"
#include "support/GuiHarness.h"
#include "support/ListInput.h"

namespace lorvane {
namespace {

using test::GuiHarness;

// Sorted by old name the lists read: nets A1, CLK, NET00012 (auto-selected);
// comps U1, U2; pads P1, P2, P3; one CompDef.
const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NET00012\"\r\n"
    "(net \"CLK\"\r\n"
    "(net \"A1\"\r\n"
    "(compInst \"U2\"\r\n"
    "(compInst \"U1\"\r\n"
    "(padStyleDef \"P1\"\r\n"
    "(padStyleDef \"P2\"\r\n"
    "(padStyleDef \"P3\"\r\n"
    "(compDef \"7400\"\r\n"
    "(pad (padStyleRef \"P2\") (netNameRef \"clk\"))\r\n";

// Loads content as board.pcb through the harness and shows the window. path is the loaded file;
// Save a copy writes to the same path with .pcb added.
struct Board {
    GuiHarness h;
    std::string path;
    explicit Board(const std::string& content = kBoard) {
        path = h.startWith("board.pcb", content);
        h.main().show();
    }
    Tmain& m() { return h.main(); }
    // Ends an in-place edit with a text, as the list view's editor does.
    void edit(NameListView* view, int row, const QString& text) {
        // Column 0 is the new name. setData commits directly, with no editor and no event loop, so
        // the list's checks and questions are over when edit returns, and an answer has to be
        // queued beforehand.
        view->model()->setData(view->model()->index(row, 0), text, Qt::EditRole);
    }
    QString name(NameListView* view, int row, int column = 0) {
        return view->model()->index(row, column).data().toString();
    }
};

// Callers leave off the final full stop, which errorBoxText adds: a text passed as ending in
// "before saving" is shown as "before saving."
Message errorBox(const std::string& text) {
    return Message{"Lorvane", errorBoxText(text), Icon::Error, Buttons::Ok};
}

// A duplicate is treated differently by list: for a net it is refused outright, for a pad the user
// is asked, and Yes lets it in.
TEST(MainWindowEditing, EditsGoThroughTheListsPolicy) {
    Board b;
    Tmain& m = b.m();
    b.edit(m.lvn, 0, "net_a1");
    EXPECT_EQ(b.name(m.lvn, 0), "NET_A1");
    EXPECT_EQ(b.name(m.lvn, 0, 1), "A1");

    b.edit(m.lvn, 0, "clk");  // CLK is row 2
    ASSERT_EQ(b.h.prompter.messages.size(), 1u);
    EXPECT_EQ(b.h.prompter.messages[0], Message::error("This name present yet at line 2"));
    EXPECT_EQ(b.name(m.lvn, 0), "NET_A1");

    b.h.prompter.answerMessage(Answer::Yes);
    b.edit(m.lvp, 0, "p3");
    EXPECT_EQ(b.name(m.lvp, 0), "P3");
    EXPECT_EQ(m.ActiveList(), m.lvp);  // the edited list, whatever tab is shown
    b.h.prompter.answerMessage(Answer::Cancel);
    b.edit(m.lvp, 1, "p3");
    EXPECT_EQ(b.name(m.lvp, 1), "P2");
    EXPECT_EQ(b.h.prompter.messages.back().text,
              "This name present yet at line 1\rDo you want to insert it anyway?");

    // An edit of a CompDef is dropped without a message, so the count stays at three: one refusal
    // and two questions.
    b.edit(m.lvcd, 0, "new");
    EXPECT_EQ(b.name(m.lvcd, 0), "7400");
    EXPECT_EQ(b.h.prompter.messages.size(), 3u);
    EXPECT_TRUE(b.h.prompter.allUsed());
    // The edit changes neither order nor selection.
    auto rows = m.lvn->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].row(), 2);
}

TEST(MainWindowEditing, SpaceStartsAnEditOfTheFocusedEntry) {
    Board b;
    Tmain& m = b.m();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));

    // No focused entry: nothing happens.
    EXPECT_FALSE(m.lvpKeyPress(m.lvc, &space));
    EXPECT_FALSE(m.lvc->isEditing());

    // NoUpdate moves the focus and leaves the selection alone, so the auto-selected NET00012 stays
    // selected. The focus is put on column 1, the old name, yet the edit must change the new name
    // in column 0, as the last name check shows.
    m.lvn->selectionModel()->setCurrentIndex(m.lvn->model()->index(1, 1),
                                             QItemSelectionModel::NoUpdate);
    // False is the answer wherever no edit starts: here for a key other than Space, above for a
    // list with no focused entry, and below for a list already being edited.
    EXPECT_FALSE(m.lvpKeyPress(m.lvn, &letter));
    EXPECT_FALSE(m.lvn->isEditing());
    QApplication::sendEvent(m.lvn, &space);
    ASSERT_TRUE(m.lvn->isEditing());
    EXPECT_FALSE(m.lvpKeyPress(m.lvn, &space));  // one edit at a time
    // The auto-selection survives the start of the edit.
    auto rows = m.lvn->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].row(), 2);

    // The edit box commits through the edit policy.
    auto* editor = m.lvn->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "CLK");
    editor->setText(QStringLiteral("clock"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // The commit on Return is queued until the editor has handled the key, so pending events have
    // to run before the result is read.
    QApplication::processEvents();
    EXPECT_FALSE(m.lvn->isEditing());
    EXPECT_EQ(b.name(m.lvn, 1), "CLOCK");
    EXPECT_TRUE(b.h.prompter.messages.empty());
}

using test::openEditorByClicks;
using test::typeText;

TEST(MainWindowEditing, TypedOrPastedNamesThatCannotBeWrittenAreRefused) {
    // Code page 1251 holds for the whole test: it has bytes for Cyrillic, but none for the
    // accented Latin letter, the Chinese character or the emoji among the cases.
    test::CodepageScope cp(1251);
    // The editor opens a double-click interval after the second click.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(100);
    // The interval belongs to the whole application, so the guard puts it back even when an ASSERT
    // leaves the test early.
    auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
    Board b;
    Tmain& m = b.m();
    const struct {
        QString typed;  // typed, or pasted with Ctrl+V when it starts with "paste:"
        std::string message;
    } cases[] = {
        {"a\"b", "Error in line 2\rNames holding a double quote are not allowed"},
        {"paste:X\x1AY", "Error in line 2\rNames holding Ctrl+Z (code 26) are not allowed"},
        // Letters of other code pages: never written as "?".
        {QString::fromUtf8("caf\u00e9"), "Error in line 2\rCode page 1251 has no character U+00E9"},
        {QString::fromUtf8("paste:\u4e2d"),
         "Error in line 2\rCode page 1251 has no character U+4E2D"},
        {QString::fromUtf8("\U0001F600"),
         "Error in line 2\rCode page 1251 has no character U+1F600"},
    };
    // A refusal throws the typed text away, so row 1 reads CLK again and the next case can use it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QLineEdit* editor = openEditorByClicks(m.lvn, 1);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->selectedText(), "CLK");  // typing replaces the whole name
        if (c.typed.startsWith("paste:")) {
            // mid(6) drops the six characters of the "paste:" mark, so only the text after it
            // reaches the clipboard.
            QGuiApplication::clipboard()->setText(c.typed.mid(6));
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(editor, c.typed);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits what the editor holds once the key is handled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m.lvn->isEditing(); }));
        ASSERT_FALSE(b.h.prompter.messages.empty());
        EXPECT_EQ(b.h.prompter.messages.back(), Message::error(c.message));
        EXPECT_EQ(b.name(m.lvn, 1), "CLK");
    }
    // Five cases give five messages, so no refusal is shown twice. The emoji takes two UTF-16
    // units in a QString and is still reported once, by its full code point U+1F600.
    EXPECT_EQ(b.h.prompter.messages.size(), std::size(cases));

    // Cyrillic is the code page's own: taken, upper-cased a to z only.
    QLineEdit* editor = openEditorByClicks(m.lvn, 1);
    ASSERT_NE(editor, nullptr);
    typeText(editor, QString::fromUtf8("clk_\u0436"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m.lvn->isEditing(); }));
    // The list keeps code page bytes: U+0436 is the single byte E6 in 1251. It stays lower case
    // while clk becomes CLK.
    EXPECT_EQ(m.lvn->list()[1].newName, "CLK_\xE6");

    // Nothing refused reaches the file.
    b.edit(m.lvn, 1, "CLK");
    m.Save1->trigger();
    EXPECT_EQ(b.h.prompter.messages.back(), Message::info("File \"board.pcb\"\rwas rewritten."));
    EXPECT_EQ(test::readFile(b.path), kBoard);
}

TEST(MainWindowEditing, KeyAndMouseReleasesShowTheFocusedRow) {
    Board b;
    Tmain& m = b.m();
    m.lvp->selectionModel()->setCurrentIndex(m.lvp->model()->index(1, 0),
                                             QItemSelectionModel::NoUpdate);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(m.lvp, &up);
    EXPECT_EQ(m.statusText(), "Line: 2");
    m.lvp->selectionModel()->setCurrentIndex(m.lvp->model()->index(2, 0),
                                             QItemSelectionModel::NoUpdate);
    QPointF at(5, 5);
    // An item view gets its mouse events through its viewport, so the release is sent there and
    // not to the list itself.
    QMouseEvent release(QEvent::MouseButtonRelease, at, m.lvp->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m.lvp->viewport(), &release);
    EXPECT_EQ(m.statusText(), "Line: 3");
    QApplication::sendEvent(m.lvc, &up);  // no focused entry there
    EXPECT_EQ(m.statusText(), "");
}

// F2 is also Qt's usual edit key, so with EditKeyPressed a focused list would open an editor where
// the user meant to save. AnyKeyPressed would start edits from ordinary typing. A click on a
// selected row remains as the way in by mouse.
TEST(MainWindowEditing, F2StaysTheSaveShortcut) {
    Board b;
    for (ListKind k : kAllLists) {
        auto triggers = b.m().listView(k)->editTriggers();
        EXPECT_TRUE(triggers & QAbstractItemView::SelectedClicked);
        EXPECT_FALSE(triggers &
                     (QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed));
    }
    EXPECT_EQ(b.m().Save1->shortcut(), QKeySequence(Qt::Key_F2));
}

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again: CLK to CLK2 changes each match once. from must not be empty, since an empty
// string matches at each position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t p = text.find(from); p != std::string::npos;
         p = text.find(from, p + to.size())) {
        text.replace(p, from.size(), to);
    }
    return text;
}

// This is kBoard with CLK renamed to CLOCK and P2 to PAD2. The pad line changes as well, although
// it spells the net clk, so references are matched without regard to letter case. The order of
// lines and the line ends stay as loaded.
const std::string kRewritten =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NET00012\"\r\n"
    "(net \"CLOCK\"\r\n"
    "(net \"A1\"\r\n"
    "(compInst \"U2\"\r\n"
    "(compInst \"U1\"\r\n"
    "(padStyleDef \"P1\"\r\n"
    "(padStyleDef \"PAD2\"\r\n"
    "(padStyleDef \"P3\"\r\n"
    "(compDef \"7400\"\r\n"
    "(pad (padStyleRef \"PAD2\") (netNameRef \"CLOCK\"))\r\n";

// A save that went through empties the lists and turns both save commands off, so the same
// renamings cannot be saved a second time. The file's name leaves the title, but Mainfn keeps its
// path.
void expectSavedState(Board& b) {
    Tmain& m = b.m();
    for (ListKind k : kAllLists)
        EXPECT_EQ(m.listView(k)->model()->rowCount(), 0);
    EXPECT_FALSE(m.Save1->isEnabled());
    EXPECT_FALSE(m.Saveas1->isEnabled());
    EXPECT_EQ(test::shownTitle(m), "Lorvane ");
    EXPECT_EQ(m.Mainfn(), pathToQString(b.path));
}

TEST(MainWindowEditing, SaveRewritesTheFileAndEmptiesTheLists) {
    Board b;
    b.edit(b.m().lvn, 1, "clock");
    b.edit(b.m().lvp, 1, "pad2");
    // The definition list drops this edit, which is why kRewritten still reads 7400.
    b.edit(b.m().lvcd, 0, "7401");
    b.m().Save1->trigger();
    ASSERT_EQ(b.h.prompter.messages.size(), 1u);
    EXPECT_EQ(b.h.prompter.messages[0], Message::info("File \"board.pcb\"\rwas rewritten."));
    EXPECT_EQ(test::readFile(b.path), kRewritten);
    // A plain save leaves its text in board.pcb.pcb when the replace fails; after one that
    // succeeds no such file may remain.
    EXPECT_FALSE(fs::exists(b.path + ".pcb"));
    expectSavedState(b);
}

TEST(MainWindowEditing, SaveACopyLeavesTheFileAndEmptiesTheLists) {
    Board b;
    b.edit(b.m().lvn, 1, "clock");
    b.edit(b.m().lvp, 1, "pad2");
    b.m().Saveas1->trigger();
    ASSERT_EQ(b.h.prompter.messages.size(), 1u);
    EXPECT_EQ(b.h.prompter.messages[0], Message::info("File \"board.pcb.pcb\"\rwas created."));
    // The copy gets the text Save would have written, and the lists are emptied here too, although
    // board.pcb itself is untouched.
    EXPECT_EQ(test::readFile(b.path), kBoard);
    EXPECT_EQ(test::readFile(b.path + ".pcb"), kRewritten);
    expectSavedState(b);
}

TEST(MainWindowEditing, EmptyNameShowsItsTabAndStopsTheSave) {
    Board b;
    Tmain& m = b.m();
    b.edit(m.lvn, 1, "clock");
    // The edit accepts an empty name; the save is what refuses it, and its check reaches lists
    // whose tab is not shown.
    b.edit(m.lvp, 2, "");
    m.lvp->selectionModel()->setCurrentIndex(m.lvp->model()->index(2, 0),
                                             QItemSelectionModel::NoUpdate);
    // Pins the starting tab, so the Pads tab seen after the save was brought up by the save
    // itself.
    ASSERT_EQ(m.pc1->currentIndex(), static_cast<int>(ListKind::Nets));
    m.Save1->trigger();
    ASSERT_EQ(b.h.prompter.messages.size(), 1u);
    EXPECT_EQ(b.h.prompter.messages[0],
              Message::error("Error in line 3\rEmpty names are not allowed"));
    EXPECT_EQ(m.pc1->currentIndex(), static_cast<int>(ListKind::Pads));
    // One empty name stops the whole save: the valid renaming to CLOCK does not reach the file
    // either.
    EXPECT_EQ(test::readFile(b.path), kBoard);
    EXPECT_FALSE(fs::exists(b.path + ".pcb"));
    // Every list is as it was, the definitions too (they were once emptied).
    EXPECT_EQ(m.lvcd->model()->rowCount(), 1);
    EXPECT_EQ(m.lvn->model()->rowCount(), 3);
    EXPECT_EQ(b.name(m.lvn, 1), "CLOCK");
    EXPECT_EQ(m.lvp->model()->rowCount(), 3);
    // The commands follow the shown tab; both save commands stay.
    EXPECT_EQ(m.ActiveList(), m.lvp);
    EXPECT_FALSE(m.Autoselect1->isEnabled());
    EXPECT_FALSE(m.Rename1->isEnabled());
    EXPECT_TRUE(m.Save1->isEnabled());
    EXPECT_TRUE(m.Saveas1->isEnabled());
    EXPECT_EQ(test::shownTitle(m), "Lorvane {board.pcb}*");  // renamings unsaved
    EXPECT_EQ(m.statusText(), "Line: 3");  // the focused row is still there to edit

    // Filling the name in lets the save go through.
    b.edit(m.lvp, 2, "p3");
    m.Save1->trigger();
    EXPECT_EQ(b.h.prompter.messages.back(), Message::info("File \"board.pcb\"\rwas rewritten."));
}

TEST(MainWindowEditing, AFailedReplaceReportsAndKeepsEverything) {
    Board b;
    Tmain& m = b.m();
    b.edit(m.lvn, 1, "clock");
    b.edit(m.lvp, 1, "pad2");
    // The hook returns true for the operation that is to fail. Only Replace does, so the rewritten
    // text is already complete in board.pcb.pcb when the last step goes wrong.
    fs::setFaultHook([](fs::Op op) { return op == fs::Op::Replace; });
    m.Save1->trigger();
    // Cleared straight after the save, so that the second save below can replace the file.
    fs::setFaultHook({});
    ASSERT_EQ(b.h.prompter.messages.size(), 1u);
    EXPECT_EQ(b.h.prompter.messages[0],
              errorBox("File \"board.pcb\" could not be replaced: File access denied\rThe "
                       "rewritten text is kept in \"board.pcb.pcb\"\rFile \"board.pcb\" is "
                       "unchanged"));
    EXPECT_EQ(test::readFile(b.path), kBoard);
    EXPECT_EQ(test::readFile(b.path + ".pcb"), kRewritten);
    // The lists are as they were, to save again (they were once cut down to
    // the renamings).
    EXPECT_EQ(m.lvn->model()->rowCount(), 3);
    EXPECT_EQ(b.name(m.lvn, 1), "CLOCK");
    EXPECT_EQ(m.lvcd->model()->rowCount(), 1);
    EXPECT_TRUE(m.Save1->isEnabled());
    EXPECT_EQ(test::shownTitle(m), "Lorvane {board.pcb}*");  // renamings unsaved

    // The second save needs no new typing: the kept renamings give the same text as before, this
    // time in board.pcb itself.
    m.Save1->trigger();
    EXPECT_EQ(b.h.prompter.messages.back(), Message::info("File \"board.pcb\"\rwas rewritten."));
    EXPECT_EQ(test::readFile(b.path), kRewritten);
    expectSavedState(b);
}

// "&Save" refuses a file that changed since the load; "Save a copy" makes
// the copy from the file as it is now, by names (it was once refused too).
TEST(MainWindowEditing, AFileChangedSinceTheLoadIsNotOverwrittenButCopied) {
    Board b;
    b.edit(b.m().lvn, 1, "clock");
    // LATER is in the file but not in the lists, so its presence in the copy shows that the copy
    // was made from the file's current text.
    const std::string changed = std::string(kBoard) + "(net \"LATER\"\r\n";
    test::writeFile(b.path, changed);
    b.m().Save1->trigger();
    ASSERT_EQ(b.h.prompter.messages.size(), 1u);
    EXPECT_EQ(b.h.prompter.messages[0],
              errorBox("File \"board.pcb\" has changed since it was loaded\rNothing was "
                       "written; load it again before saving"));
    EXPECT_EQ(test::readFile(b.path), changed);
    EXPECT_FALSE(fs::exists(b.path + ".pcb"));
    EXPECT_TRUE(b.m().Save1->isEnabled());

    b.m().Saveas1->trigger();
    EXPECT_EQ(b.h.prompter.messages.back(), Message::info("File \"board.pcb.pcb\"\rwas created."));
    EXPECT_EQ(test::readFile(b.path), changed);
    // Two replacements are needed because the board spells the net CLK in its declaration and clk
    // in the pad's reference. The quotes limit the match to whole names.
    std::string copied = replaceAll(changed, "\"CLK\"", "\"CLOCK\"");
    EXPECT_EQ(test::readFile(b.path + ".pcb"), replaceAll(copied, "\"clk\"", "\"CLOCK\""));
}

// A position in the result equals the row number, so an index found in it can be passed to edit.
QStringList column(NameListView* view, int c) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, c).data().toString();
    return out;
}

TEST(MainWindowEditing, CorpusBoardRenamedSavedAndLoadedAgain) {
    if (test::corpusDir().empty())
        GTEST_SKIP() << "no corpus on this machine";
    const std::string source = test::corpusDir() + "/pcad/microbit-MB_004.pcb";
    if (!fs::exists(source))
        GTEST_SKIP() << "corpus file missing";
    const std::string original = test::readFile(source);
    Board b(original);  // a writable copy; the corpus is never touched
    Tmain& m = b.m();
    int nets = m.lvn->model()->rowCount();
    int comps = m.lvc->model()->rowCount();
    int net = column(m.lvn, 1).indexOf("I2C.SDA");
    int comp = column(m.lvc, 1).indexOf("R1");
    // indexOf gives -1 for a missing name, and these two checks stop the test before that could be
    // used as a row.
    ASSERT_GE(net, 0);
    ASSERT_GE(comp, 0);
    b.edit(m.lvn, net, "i2c_data");
    b.edit(m.lvc, comp, "r_one");
    m.Save1->trigger();
    ASSERT_EQ(b.h.prompter.messages.size(), 1u);
    EXPECT_EQ(b.h.prompter.messages[0], Message::info("File \"board.pcb\"\rwas rewritten."));

    m.Load1Click(nullptr);
    EXPECT_EQ(m.lvn->model()->rowCount(), nets);
    EXPECT_EQ(m.lvc->model()->rowCount(), comps);
    // After the reload the saved names stand in column 1 as old names, since they are now what the
    // file itself holds.
    EXPECT_TRUE(column(m.lvn, 1).contains("I2C_DATA"));
    EXPECT_FALSE(column(m.lvn, 1).contains("I2C.SDA"));
    EXPECT_TRUE(column(m.lvc, 1).contains("R_ONE"));
    EXPECT_FALSE(column(m.lvc, 1).contains("R1"));
    // Nothing but the two names changed anywhere in the file.
    std::string back = replaceAll(test::readFile(b.path), "\"I2C_DATA\"", "\"I2C.SDA\"");
    back = replaceAll(back, "\"R_ONE\"", "\"R1\"");
    // Undoing both renamings must give the original byte for byte. The quotes matter here, as "R1"
    // in quotes does not match inside "R10", and the comparison holds only if the original has no
    // I2C_DATA or R_ONE of its own.
    EXPECT_TRUE(back == original);
}

}  // namespace
}  // namespace lorvane
