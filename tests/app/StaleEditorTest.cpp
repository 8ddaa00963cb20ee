// The editor never shows, nor saves back, a text older than its file: after
// the main window's Save rewrote the board, the editor reads it again, and
// edits made meanwhile overwrite the newer file only after a Yes.
#include <gtest/gtest.h>
#include <QAction>

#include "app/MainWindow.h"
#include "editor/EditorControl.h"
#include "editor/EditorWindow.h"
#include "support/ClockBoard.h"
#include "support/GuiHarness.h"
#include "support/ListInput.h"

namespace lorvane {
namespace {

using test::kClockBoard;
using test::kClockRenamed;

// The board in the main window and, after a double click on CLK, in the
// editor; then CLK renamed and saved with F2 in the main window.
struct SavedUnderTheEditor {
    test::ShortDoubleClick quick;
    test::GuiHarness h;
    std::string path;
    SavedUnderTheEditor(bool editFirst) {
        path = h.startWith("board.pcb", kClockBoard);
        activate(m());
        test::doubleClickRow(m().lvn, 0);
        EXPECT_TRUE(e().isVisible());
        EXPECT_EQ(e().se1->text(1), "(net \"CLK\"\r\n");
        if (editFirst) {
            activate(e());
            e().se1->setCursorPosition(0, 0);
            QTest::keyClicks(e().se1, "x");
            EXPECT_TRUE(e().isTextModified());
        }
        activate(m());
        QAbstractItemModel* model = m().lvn->model();
        model->setData(model->index(0, 0), QStringLiteral("clock"), Qt::EditRole);
        QTest::keyClick(m().lvn, Qt::Key_F2);
        EXPECT_EQ(test::readFile(path), kClockRenamed);
        h.prompter.messages.clear();
    }
    ~SavedUnderTheEditor() {
        e().hide();
        m().hide();
    }
    Tmain& m() { return h.main(); }
    Teform& e() { return *h.windows->eform; }
    static void activate(QWidget& w) {
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

TEST(StaleEditor, WithoutEditsItReadsTheNewFileWhenComeBackTo) {
    SavedUnderTheEditor s(false);
    s.e().se1->setCursorPosition(2, 3);
    SavedUnderTheEditor::activate(s.e());
    EXPECT_EQ(s.e().se1->text(1), "(net \"CLOCK\"\r\n");
    EXPECT_FALSE(s.e().isTextModified());
    int line = 0, column = 0;
    s.e().se1->getCursorPosition(&line, &column);
    EXPECT_EQ(std::pair(line, column), std::pair(2, 3));  // the user's place stays
    // F2 in the editor writes what the file holds now, not the old names.
    QTest::keyClick(s.e().se1, Qt::Key_F2);
    EXPECT_EQ(test::readFile(s.path), kClockRenamed);
    EXPECT_TRUE(s.h.prompter.messages.empty());
}

TEST(StaleEditor, WithEditsItAsksBeforeOverwritingTheNewerFile) {
    SavedUnderTheEditor s(true);
    SavedUnderTheEditor::activate(s.e());
    EXPECT_EQ(s.e().se1->text(1), "(net \"CLK\"\r\n");  // the edits stay
    const Message question{"Question",
                           "File \"board.pcb\" has changed on disk since the editor read "
                           "it\rDo you want to overwrite it with the editor's text?",
                           Icon::Question, Buttons::YesNo};
    s.h.prompter.answerMessage(Answer::No);
    QTest::keyClick(s.e().se1, Qt::Key_F2);
    EXPECT_EQ(s.h.prompter.messages, std::vector<Message>{question});
    EXPECT_EQ(test::readFile(s.path), kClockRenamed);
    EXPECT_TRUE(s.e().isTextModified());

    s.h.prompter.answerMessage(Answer::Yes);
    QTest::keyClick(s.e().se1, Qt::Key_F2);
    EXPECT_EQ(s.h.prompter.messages.back(), question);
    EXPECT_EQ(test::readFile(s.path), "x" + std::string(kClockBoard));
    EXPECT_FALSE(s.e().isTextModified());
    // Its own save is no change on disk: the next save asks nothing.
    QTest::keyClicks(s.e().se1, "y");
    QTest::keyClick(s.e().se1, Qt::Key_F2);
    EXPECT_EQ(s.h.prompter.messages.size(), 2u);
}

TEST(StaleEditor, OpeningTheSameFileAgainReadsItAgain) {
    SavedUnderTheEditor s(false);
    s.m().Load1Click(nullptr);  // the board, loaded again with its new names
    SavedUnderTheEditor::activate(s.m());
    test::doubleClickRow(s.m().lvn, 0);
    EXPECT_EQ(s.e().se1->text(1), "(net \"CLOCK\"\r\n");
    EXPECT_FALSE(s.e().isTextModified());

    // A file whose bytes were only written again is not read again.
    s.e().se1->setCursorPosition(0, 0);
    QTest::keyClicks(s.e().se1, "z");
    test::writeFile(s.path, kClockRenamed);
    SavedUnderTheEditor::activate(s.m());
    test::doubleClickRow(s.m().lvn, 0);
    EXPECT_TRUE(s.e().se1->text(0).startsWith("z"));
    EXPECT_TRUE(s.h.prompter.messages.empty());
}

}  // namespace
}  // namespace lorvane
