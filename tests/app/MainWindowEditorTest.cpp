/*
 * Drives the main window and the text editor together: a double click or the LoadFile1 command on
 * a list entry opens the board in the editor, scrolled to the line above the entry's declaration,
 * and puts its old name into the search and replace dialogs. Answers to questions are queued in
 * the harness's prompter before the action that asks, and the messages shown are checked
 * afterwards. Closing the main window is covered too, since unsaved editor text can stop it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTabWidget>

#include "editor/EditorHarness.h"
#include "editor/EditorWindow.h"
#include "editor/dlgReplaceText.h"
#include "editor/dlgSearchText.h"
#include "platform/QtText.h"
#include "platform/Shell.h"

namespace lorvane {
namespace {

using test::EditorHarness;

// Nets declared at lines 3 and 57, a component at line 120, 200 lines in all.
std::string board() {
    std::string text = "ACCEL_ASCII \"b.pcb\"\r\n(netlist\r\n";
    for (int line = 3; line <= 200; ++line) {
        if (line == 3)
            text += "(net \"CLK\"\r\n";
        else if (line == 57)
            text += "(net \"NET57\"\r\n";
        else if (line == 120)
            text += "(compInst \"U7\"\r\n";
        else
            text += "(pt " + std::to_string(line) + ")\r\n";
    }
    return text;
}

// Loads the board into the main window and focuses the entry with the old name.
std::string loadBoard(EditorHarness& h, NameListView* view, const std::string& oldName) {
    std::string path = h.dir.write("b.pcb", board());
    h.prompter.answerOpen(pathToQString(path));
    h.main().Load1->trigger();
    NameList& list = view->list();
    // The list need not be in file order, so the entry is found by its old name, and its position
    // in the list serves as the model row.
    for (std::size_t row = 0; row < list.size(); ++row) {
        if (list[row].oldName == oldName)
            view->setCurrentIndex(view->model()->index(static_cast<int>(row), 0));
    }
    EXPECT_GE(view->focusedRow(), 0);
    return path;
}

std::pair<int, int> caret(EditorControl& se1) {
    int line = 0, column = 0;
    se1.getCursorPosition(&line, &column);
    return {line, column};
}

TEST(MainWindowEditor, DoubleClickShowsTheDeclarationWithTheOldName) {
    EditorHarness h;
    Tmain& m = h.main();
    std::string path = loadBoard(h, m.lvn, "NET57");
    // With a different new name in place, the dialogs can show NET57 only if they take the old
    // name, the one the file still holds.
    m.lvn->list()[static_cast<std::size_t>(m.lvn->focusedRow())].newName = "RENAMED";
    m.lvn->onDoubleClick(m.lvn);
    Teform& e = h.editor();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.Editfn(), pathToQString(path));
    EXPECT_EQ(e.windowTitle(), "Editor {b.pcb}");
    // The 200 lines, plus the empty one after the last line break.
    EXPECT_EQ(e.se1->lines(), 201);
    EXPECT_EQ(e.se1->firstVisibleLine(), 55);  // line 56 is the first one shown
    EXPECT_EQ(h.fd1().searchText(), "NET57");
    EXPECT_EQ(h.rd1().searchText(), "NET57");

    // Already showing the file: nothing is reloaded, not even unsaved changes.
    e.se1->insertAt("edit ", 0, 0);
    // Caret and scroll position are both moved: the second double click must scroll back to the
    // declaration but leave the caret where it is.
    e.se1->setCursorPosition(2, 3);
    e.se1->setFirstVisibleLine(0);
    h.fd1().setSearchHistory({"old"});
    m.lvn->onDoubleClick(m.lvn);
    EXPECT_EQ(e.se1->firstVisibleLine(), 55);
    EXPECT_EQ(caret(*e.se1), std::pair(2, 3));
    EXPECT_TRUE(e.se1->text(0).startsWith("edit "));
    EXPECT_EQ(h.fd1().searchHistory(), QStringList{"old"});
    EXPECT_TRUE(h.prompter.messages.empty());
    // F3 then searches from the caret for the old name.
    e.Findnext2->trigger();
    EXPECT_EQ(caret(*e.se1), std::pair(56, 11));
    EXPECT_EQ(e.se1->selectedText(), "NET57");
}

TEST(MainWindowEditor, ModifiedOtherFileAsksFirst) {
    EditorHarness h;
    Tmain& m = h.main();
    std::string path = loadBoard(h, m.lvn, "CLK");
    Teform& e = h.editor();
    std::string other = h.dir.write("other.txt", "other text");
    e.loadLines(pathToQString(other));
    e.SetEditfn(pathToQString(other));
    e.se1->append(" changed");
    // A marker text: Cancel must leave the search dialog alone too, while going on replaces it
    // with CLK.
    h.fd1().cbSearchText->setEditText("kept");

    h.prompter.answerMessage(Answer::Cancel);
    m.lvn->onDoubleClick(m.lvn);
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].title, "Question");
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.Editfn(), pathToQString(other));
    EXPECT_EQ(e.se1->text(), "other text changed");
    EXPECT_TRUE(e.isTextModified());
    EXPECT_EQ(h.fd1().searchText(), "kept");

    h.prompter.answerMessage(Answer::No);
    m.lvn->onDoubleClick(m.lvn);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.Editfn(), pathToQString(path));
    EXPECT_EQ(e.se1->firstVisibleLine(), 1);  // line 2 above the declaration at line 3
    EXPECT_EQ(h.fd1().searchText(), "CLK");
    EXPECT_EQ(test::readFile(other), "other text");
    EXPECT_TRUE(h.prompter.allUsed());
}

TEST(MainWindowEditor, UnreadableFileIsNeitherShownNorScrolled) {
    EditorHarness h;
    Tmain& m = h.main();
    std::string path = loadBoard(h, m.lvn, "NET57");
    // The list stays loaded, so the entry is still focused, but the editor has to read the file
    // from disk and fails.
    std::filesystem::remove(path);
    m.lvn->onDoubleClick(m.lvn);
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0],
              (Message{"Lorvane", "Cannot open file " + path + ".", Icon::Error, Buttons::Ok}));
    EXPECT_FALSE(h.editor().isVisible());
    EXPECT_TRUE(h.editor().Editfn().isEmpty());
    EXPECT_EQ(h.fd1().searchText(), "");
}

TEST(MainWindowEditor, ShowEditorUsesTheVisibleList) {
    EditorHarness h;
    Tmain& m = h.main();
    EXPECT_TRUE(m.LoadFile1->isEnabled());
    // Without a file only the window is shown.
    m.LoadFile1->trigger();
    EXPECT_TRUE(h.editor().isVisible());
    EXPECT_TRUE(h.editor().Editfn().isEmpty());
    EXPECT_EQ(h.editor().se1->length(), 0);
    h.editor().hide();

    loadBoard(h, m.lvc, "U7");
    // The command takes its entry from the list on the current tab, so the tab is switched to the
    // list in which loadBoard set the focus.
    m.pc1->setCurrentIndex(static_cast<int>(ListKind::Comps));
    m.LoadFile1->trigger();
    EXPECT_TRUE(h.editor().isVisible());
    EXPECT_EQ(h.editor().se1->firstVisibleLine(), 118);
    EXPECT_EQ(h.rd1().searchText(), "U7");
    EXPECT_TRUE(h.prompter.messages.empty());
}

TEST(MainWindowEditor, ClosingTheMainWindowAsksTheEditorFirst) {
    EditorHarness h;
    QString temp = tempFolder() + "lorvane_ncp_temp.txt";
    // Put there by hand, to see that a cancelled close keeps the temporary file and a completed
    // one deletes it.
    test::writeFile(pathFromQString(temp), "A\r\n");
    bool closed = false;
    QObject::connect(&h.main(), &Tmain::closed, [&] { closed = true; });
    h.editor().se1->setText("unsaved");
    h.prompter.answerMessage(Answer::Cancel);
    EXPECT_FALSE(h.main().close());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(QFile::exists(temp));
    EXPECT_EQ(h.editor().se1->text(), "unsaved");
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].title, "Question");

    h.prompter.answerMessage(Answer::No);
    EXPECT_TRUE(h.main().close());
    EXPECT_TRUE(closed);
    EXPECT_FALSE(QFile::exists(temp));
}

}  // namespace
}  // namespace lorvane
