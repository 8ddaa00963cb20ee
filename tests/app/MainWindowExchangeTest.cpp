// Whole-list exchange through the clipboard and the temporary list file.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "app/MainWindow.h"
#include "core/FileSystem.h"
#include "namelists/Exchange.h"
#include "platform/QtText.h"
#include "platform/Shell.h"
#include "support/GuiHarness.h"

namespace lorvane {
namespace {

using test::GuiHarness;

// Nets in display order: CLK, GND, the name with bytes above 127, NET00012.
const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NET00012\"\r\n"
    "(net \"GND\"\r\n"
    "(net \"\xD0\xE8\x81\xFF\"\r\n"
    "(net \"CLK\"\r\n"
    "(padStyleDef \"P1\"\r\n"
    "(padStyleDef \"P2\"\r\n"
    "(padStyleDef \"P3\"\r\n";

// Expected copy of the net list: the display order, not the file's, so CLK comes first and the
// name with bytes above 127 last. Each name ends with a line break, the last one included.
const char* const kNetsText = "CLK\r\nGND\r\nNET00012\r\n\xD0\xE8\x81\xFF\r\n";

std::vector<std::string> names(NameListView* view) {
    std::vector<std::string> out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out.push_back(fromQString(view->model()->index(r, 0).data().toString()));
    return out;
}

struct Loaded : GuiHarness {
    Loaded() { startWith("board.pcb", kBoard); }
};

using V = std::vector<std::string>;

TEST(MainWindowExchange, CopyThenPasteKeepsEveryByte) {
    Loaded h;
    Tmain& m = h.main();
    ASSERT_EQ(names(m.lvn), (V{"CLK", "GND", "NET00012", "\xD0\xE8\x81\xFF"}));
    m.Copywholelisttoclipboard->trigger();
    ASSERT_TRUE(h.clipboard.content);
    EXPECT_EQ(fromQString(*h.clipboard.content), kNetsText);

    // Edited elsewhere: the new names come back, letter case as typed.
    QString edited = *h.clipboard.content;
    // The number of lines stays the same, so the paste is accepted. It keeps the lower case,
    // unlike an in-place edit, which turns clock into CLOCK.
    edited.replace(QStringLiteral("CLK"), QStringLiteral("clock"));
    h.clipboard.content = edited;
    m.Pastewholelistfromclipboard->trigger();
    EXPECT_EQ(names(m.lvn), (V{"clock", "GND", "NET00012", "\xD0\xE8\x81\xFF"}));
    EXPECT_TRUE(h.prompter.messages.empty());
    EXPECT_EQ(m.lvn->selectionModel()->selectedRows().size(), 1);
}

TEST(MainWindowExchange, PasteCountMismatchAndMissingTextChangeNothing) {
    Loaded h;
    Tmain& m = h.main();
    // First three lines for four rows, where the last line counts although no line break ends it,
    // then no clipboard text at all, which counts as 0 lines. The messages pile up over both
    // rounds and are compared once after the loop.
    for (std::optional<QString> text :
         {std::optional<QString>("A\nB\nC"), std::optional<QString>()}) {
        h.clipboard.content = text;
        m.Pastewholelistfromclipboard->trigger();
        EXPECT_EQ(names(m.lvn), (V{"CLK", "GND", "NET00012", "\xD0\xE8\x81\xFF"}));
    }
    EXPECT_EQ(h.prompter.messages, (std::vector<Message>{Message::error(lineCountMessage(4, 3)),
                                                         Message::error(lineCountMessage(4, 0))}));
}

TEST(MainWindowExchange, PadsDuplicateAnsweredNoSkipsOnlyThatLine) {
    Loaded h;
    Tmain& m = h.main();
    m.pc1->setCurrentIndex(static_cast<int>(ListKind::Pads));
    // x repeats X, as letter case is ignored when looking for duplicates. Answering No leaves row
    // 2 blank, showing neither x nor the former P2, and the paste goes on with Y.
    h.clipboard.content = QStringLiteral("X\r\nx\r\nY\r\n");
    h.prompter.answerMessage(Answer::No);
    m.Pastewholelistfromclipboard->trigger();
    EXPECT_EQ(names(m.lvp), (V{"X", "", "Y"}));
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(
        h.prompter.messages[0],
        (Message{"Error", "This name present yet at line 2\rx\rDo you want to insert it anyway?",
                 Icon::Warning, Buttons::YesNoCancel}));
    EXPECT_TRUE(h.prompter.allUsed());
}

// "&Paste whole list from clipboard" through the keyboard: Alt+E opens the
// "&Edit" menu, P picks the command.
void pasteByKeys(Tmain& m) {
    QTest::keyClick(&m, Qt::Key_E, Qt::AltModifier);
    QWidget* menu = nullptr;
    // The popup may appear only after events are processed, so it is waited for. The single =
    // stores the popup and tests it for null in one go. A failed ASSERT leaves only this helper,
    // not the calling test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = QApplication::activePopupWidget()); }));
    QTest::keyClick(menu, Qt::Key_P);
}

TEST(MainWindowExchange, PastedNamesThatCannotBeWrittenChangeNothing) {
    // Declared before the harness, so that code page 1251 applies while the board loads and until
    // the window is gone.
    test::CodepageScope cp(1251);
    Loaded h;
    Tmain& m = h.main();
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    const V shown = names(m.lvn);
    const std::string board = test::readFile(pathFromQString(m.Mainfn()));
    const struct {
        QString clipboard;
        std::string message;
    } cases[] = {
        {"A\r\nB\"C\r\nD\r\nE\r\n",
         "Error in line 2\rNames holding a double quote are not allowed"},
        {"A\nB\nC\x1A\nD", "Error in line 3\rNames holding Ctrl+Z (code 26) are not allowed"},
        {QString::fromUtf8("A\rB\r\nC\r\ncaf\u00e9\r\n"),
         "Error in line 4\rCode page 1251 has no character U+00E9"},
        {QString::fromUtf8("\u4e2d\r\nB\r\nC\r\nD\r\n"),
         "Error in line 1\rCode page 1251 has no character U+4E2D"},
        // The text ends at its NUL: what follows is not pasted, held or not.
        {QString::fromUtf8("A\r\nB\r\nC\r\nD\r\n") + QChar(0) + QString::fromUtf8("\u4e2d"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        h.clipboard.content = c.clipboard;
        h.prompter.messages.clear();
        pasteByKeys(m);
        // The accepted text replaces the list, so it has to be the last case: a refused one after
        // it would be compared with names no longer shown.
        if (c.message.empty()) {
            EXPECT_TRUE(h.prompter.messages.empty());
            EXPECT_EQ(names(m.lvn), (V{"A", "B", "C", "D"}));
            continue;
        }
        ASSERT_EQ(h.prompter.messages.size(), 1u);
        EXPECT_EQ(h.prompter.messages[0], Message::error(c.message));
        EXPECT_EQ(names(m.lvn), shown);
    }
    // Pasting the original names back and saving must give the board byte for byte, so neither the
    // refused pastes nor the accepted one may leave a trace.
    h.clipboard.content = toQString(kNetsText);
    pasteByKeys(m);
    EXPECT_EQ(names(m.lvn), shown);
    m.Save1->trigger();
    EXPECT_EQ(h.prompter.messages.back(), Message::info("File \"board.pcb\"\rwas rewritten."));
    EXPECT_EQ(test::readFile(pathFromQString(m.Mainfn())), board);
}

// The commands end an open in-place edit first, so they see the typed name
// (they once did nothing while an edit was open, which lost the typed name).
TEST(MainWindowExchange, AnOpenEditEndsBeforeCopyAndPaste) {
    Loaded h;
    Tmain& m = h.main();
    m.show();
    m.lvn->beginEdit(0);
    QWidget* editor = m.lvn->indexWidget(m.lvn->model()->index(0, 0));
    ASSERT_NE(editor, nullptr);
    // setText only fills the line edit and commits nothing; the copy command itself has to end the
    // edit, which stores the name as CLOCK before the list is copied.
    static_cast<QLineEdit*>(editor)->setText(QStringLiteral("clock"));
    m.Copywholelisttoclipboard->trigger();
    EXPECT_FALSE(m.lvn->isEditing());
    ASSERT_TRUE(h.clipboard.content);
    EXPECT_EQ(fromQString(*h.clipboard.content),
              "CLOCK\r\nGND\r\nNET00012\r\n\xD0\xE8\x81\xFF\r\n");

    m.lvn->beginEdit(1);
    editor = m.lvn->indexWidget(m.lvn->model()->index(1, 0));
    ASSERT_NE(editor, nullptr);
    static_cast<QLineEdit*>(editor)->setText(QStringLiteral("clock"));  // row 1 holds it: refused
    h.clipboard.content = QStringLiteral("A\nB\nC\nD");
    m.Pastewholelistfromclipboard->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], Message::error("This name present yet at line 1"));
    EXPECT_EQ(names(m.lvn), (V{"CLOCK", "GND", "NET00012", "\xD0\xE8\x81\xFF"}));
}

TEST(MainWindowExchange, EditWholeListWritesTheShownListAndOpensIt) {
    Loaded h;
    Tmain& m = h.main();
    QString path = tempFolder() + QStringLiteral("lorvane_ncp_temp.txt");
    h.shell.result = false;  // not examined
    m.Editwholelist1->trigger();
    EXPECT_EQ(test::readFile(pathFromQString(path)), kNetsText);
    // The second list is shorter, 12 bytes after 26, so anything left over from the first would
    // show up in the same file.
    m.pc1->setCurrentIndex(static_cast<int>(ListKind::Pads));
    m.Editwholelist1->trigger();
    EXPECT_EQ(test::readFile(pathFromQString(path)), "P1\r\nP2\r\nP3\r\n");
    EXPECT_EQ(h.shell.opened, (std::vector<QString>{path, path}));
    EXPECT_TRUE(h.prompter.messages.empty());
}

TEST(MainWindowExchange, EditWholeListWriteFailureIsReportedAndNothingOpens) {
    Loaded h;
    // Only the sync step fails, yet the file must count as not written and must not be opened. The
    // hook outlives the command, so it is cleared before the checks; otherwise later syncs would
    // fail as well.
    fs::setFaultHook([](fs::Op op) { return op == fs::Op::Sync; });
    h.main().Editwholelist1->trigger();
    fs::setFaultHook({});
    EXPECT_TRUE(h.shell.opened.empty());
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].title, "Lorvane");
    EXPECT_EQ(h.prompter.messages[0].icon, Icon::Error);
}

}  // namespace
}  // namespace lorvane
