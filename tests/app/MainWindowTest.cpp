/*
 * These tests drive the main window through its own actions and handlers and check what a user
 * would see: titles, rows, menu states and message boxes. The harness puts scripted prompts, a
 * recording shell and a temporary folder behind the window, so no real dialog opens. A test writes
 * its files and queues the answers first, then triggers a command, then reads the window and the
 * recorded requests. An answer has to be queued before the trigger, because the command asks for
 * it while it runs. One test builds the window from the separate services instead, to control when
 * the first setting is read.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "core/FileSystem.h"
#include "core/ValueStore.h"
#include "platform/QtText.h"
#include "support/GuiHarness.h"
#include "ui/Prompter.h"

namespace lorvane {
namespace {

using test::GuiHarness;

// The names stand out of order on purpose, so that a sorted list differs from file order: the nets
// NET00012, CLK, A1 have to show as A1, CLK, NET00012. The first line matters too, since text
// without it is refused as not PCad ASCII. The brackets stay open; the loader takes the names all
// the same.
const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NET00012\"\r\n"
    "(net \"CLK\"\r\n"
    "(net \"A1\"\r\n"
    "(compInst \"U2\"\r\n"
    "(compInst \"U1\"\r\n"
    "(padStyleDef \"P1\"\r\n";

// Reads through the view's model from the top row down, so the result also carries the sort order.
// Column 0 holds the new names and column 1 the old ones; an empty list gives an empty result.
QStringList names(NameListView* view, int column) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, column).data().toString();
    return out;
}

QString header(NameListView* view, int column) {
    return view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

TEST(MainWindow, StartState) {
    GuiHarness h;
    h.start();
    Tmain& m = h.main();
    // With no file held the title keeps its trailing space and has no braces; a loaded file adds
    // its bare name, as in "Lorvane {board.pcb}".
    EXPECT_EQ(test::shownTitle(m), "Lorvane ");
    EXPECT_TRUE(m.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(m.pc1->currentIndex(), 0);
    EXPECT_EQ(m.ActiveList(), m.lvn);
    for (ListKind k : kAllLists) {
        EXPECT_EQ(header(m.listView(k), 0), "New Name");
        EXPECT_EQ(header(m.listView(k), 1), "Old Name [+]");
        EXPECT_EQ(m.listView(k)->list().tag, 2);
    }
    EXPECT_FALSE(m.Save1->isEnabled());
    EXPECT_FALSE(m.Saveas1->isEnabled());
    EXPECT_TRUE(m.Autoselect1->isEnabled());
    EXPECT_TRUE(m.Pastewholelistfromclipboard->isEnabled());
    EXPECT_EQ(m.statusText(), "");
    QStringList tabs;
    for (int i = 0; i < m.pc1->count(); ++i)
        tabs << m.pc1->tabText(i);
    EXPECT_EQ(tabs,
              (QStringList{"&Nets", "&Comps", "CompDef", "PatternDef", "&Pads", "&Vias", "Te&xt"}));
    // The menu as designed: captions, shortcuts, bold defaults.
    EXPECT_EQ(m.Load1->text(), "&Load...");
    EXPECT_EQ(m.Load1->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_TRUE(m.Load1->font().bold());
    EXPECT_EQ(m.Save1->shortcut(), QKeySequence("F2"));
    EXPECT_EQ(m.Saveas1->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(m.mMakeunique->shortcut(), QKeySequence("Ctrl+1"));
    EXPECT_TRUE(m.LoadFile1->font().bold());
    EXPECT_TRUE(m.ConvertnetlistfromOrCADTangotoPCadTangoformat1->font().bold());
    EXPECT_EQ(m.Help1->shortcut(), QKeySequence("F1"));
    EXPECT_TRUE(h.prompter.messages.empty());
}

TEST(MainWindow, LoadThroughTheDialogFillsSortsAndSelects) {
    GuiHarness h;
    std::string path = h.dir.write("board.pcb", kBoard);
    h.start();
    Tmain& m = h.main();
    h.prompter.answerOpen(pathToQString(path));
    m.Load1->trigger();
    EXPECT_EQ(test::shownTitle(m), "Lorvane {board.pcb}");
    EXPECT_EQ(m.Mainfn(), pathToQString(path));
    EXPECT_EQ(names(m.lvn, 1), (QStringList{"A1", "CLK", "NET00012"}));
    // Column 0 can be checked for names from the file because a fresh load gives each entry its
    // old name as its new one.
    EXPECT_EQ(names(m.lvc, 0), (QStringList{"U1", "U2"}));
    EXPECT_EQ(names(m.lvp, 0), (QStringList{"P1"}));
    // The automatic selection: only the generated net name.
    auto rows = m.lvn->selectionModel()->selectedRows();
    // The assertion stops the test here when nothing is selected, as first() must not be called on
    // an empty list.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().row(), 2);
    EXPECT_TRUE(m.Save1->isEnabled());
    EXPECT_TRUE(m.Saveas1->isEnabled());
    ASSERT_EQ(h.prompter.fileRequests.size(), 1u);
    EXPECT_EQ(h.prompter.fileRequests[0].filter,
              "Pcad ASCII files (*.pcb; *.lia)|*.pcb; *.lia|All files (*.*)|*.*");

    // The dialog offers the last file; a cancel empties the lists and the file.
    h.prompter.answerOpen(std::nullopt);
    m.Load1->trigger();
    EXPECT_EQ(h.prompter.fileRequests[1].initialPath, pathToQString(path));
    EXPECT_EQ(test::shownTitle(m), "Lorvane ");
    EXPECT_TRUE(m.Mainfn().isEmpty());
    EXPECT_EQ(m.lvn->model()->rowCount(), 0);
    EXPECT_FALSE(m.Save1->isEnabled());
}

TEST(MainWindow, NotPcadFileGivesTheErrorAndEnablesSave) {
    GuiHarness h;
    std::string path = h.dir.write("x.txt", "hello\r\n(net \"A\"\r\n");
    h.start();
    h.prompter.answerOpen(pathToQString(path));
    h.main().Load1->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0], Message::error("It's not PCad ASCII file"));
    EXPECT_EQ(h.main().lvn->model()->rowCount(), 0);
    // Save follows the file, not the entries: it is enabled here with an empty list, while a
    // cancelled dialog or a file that is not found leaves it disabled.
    EXPECT_TRUE(h.main().Save1->isEnabled());
}

TEST(MainWindow, CommandLineFileIsScannedBeforeTheWindowOpens) {
    GuiHarness h;
    std::string path = h.dir.write("cmd.pcb", kBoard);
    // Only the first argument is loaded. The second names a file that was never written, so an
    // attempt to open it would show up as a message box below.
    h.start({pathToQString(path), "ignored.pcb"});
    EXPECT_EQ(test::shownTitle(h.main()), "Lorvane {cmd.pcb}");
    EXPECT_EQ(h.main().lvn->model()->rowCount(), 3);
    EXPECT_TRUE(h.prompter.messages.empty());
}

// The file given at start is read while the window is built; should it
// change before the window loads it, the window shows what it holds then.
TEST(MainWindow, AFileChangedWhileTheWindowIsBuiltIsShownAsItIsThen) {
    // A store that rewrites the file at the window's first look at a
    // setting, once the read ahead has met the end of the file.
    class RewritingStore : public ValueStore {
      public:
        // Runs once. readString swaps it for null before the call, so later settings reads cannot
        // rewrite the file again, and an empty value afterwards proves that it ran.
        std::function<void()> first;
        std::optional<std::string> readString(const std::string&) override {
            if (first)
                std::exchange(first, nullptr)();
            return std::nullopt;
        }
        void writeString(const std::string&, const std::string&) override {}
        void remove(const std::string&) override {}
    };
    test::TempDir dir;
    test::ScriptedPrompter prompter;
    test::RecordingShell shell;
    test::MemoryClipboard clipboard;
    RewritingStore store;
    AppServices services{prompter, shell, clipboard, store};
    const std::string path = dir.write("cmd.pcb", kBoard);
    const auto size = static_cast<long long>(std::strlen(kBoard));
    // Atomic because the wait in store.first blocks its own thread, so the read that ends the wait
    // may be running on another one.
    std::atomic<bool> readToTheEnd{false};
    // The hook only watches. It returns false for every read, so none is made to fail, and a read
    // starting at or past the file's length means that the whole text has been consumed.
    fs::setReadFaultHook([&](const std::string& p, long long offset) {
        if (p == path && offset >= size)
            readToTheEnd = true;
        return false;
    });
    store.first = [&] {
        // The wait is bounded at 10000 sleeps of at least 1 ms, about ten seconds. If the end is
        // never met, the file is rewritten anyway and the assertion on readToTheEnd fails, rather
        // than the test hanging.
        for (int ms = 0; !readToTheEnd && ms < 10000; ++ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        test::writeFile(path, "ACCEL_ASCII\r\n(net \"NEW\"\r\n");
    };
    Windows windows(services, {pathToQString(path)});
    // The hook is global and refers to locals of this test, so it has to go before the first
    // assertion that could leave the function; otherwise a later test would call it with dead
    // references.
    fs::setReadFaultHook({});
    ASSERT_FALSE(store.first);  // the file was rewritten
    ASSERT_TRUE(readToTheEnd);  // after the read ahead
    EXPECT_EQ(names(windows.main->lvn, 1), QStringList{"NEW"});
    EXPECT_TRUE(prompter.messages.empty());
}

// The box names the file, whatever the names' code page (cp1252 has no
// Cyrillic letter).
TEST(MainWindow, MissingCommandLineFileShowsTheErrorBox) {
    test::CodepageScope cp(1252);
    GuiHarness h;
    // file() only forms the path and writes nothing, which is what makes the file missing. The
    // name is given as UTF-8 bytes here and as code points in the title check below: D0 BF is
    // U+043F.
    const QString path = pathToQString(h.dir.file("\xD0\xBF\xD0\xBB\xD0\xB0\xD1\x82\xD0\xB0.pcb"));
    h.start({path});
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0].title, "Lorvane");
    EXPECT_EQ(displayText(h.prompter.messages[0]),
              QStringLiteral("File not found: \"") + path + QStringLiteral("\""));
    EXPECT_EQ(test::shownTitle(h.main()),
              QString::fromUtf8("Lorvane {\u043F\u043B\u0430\u0442\u0430.pcb}"));
    EXPECT_EQ(h.main().lvn->model()->rowCount(), 0);
    EXPECT_FALSE(h.main().Save1->isEnabled());
}

TEST(MainWindow, DropLoadsOnlyTheFirstFile) {
    GuiHarness h;
    std::string first = h.dir.write("first.pcb", kBoard);
    std::string second = h.dir.write("second.pcb", "ACCEL_ASCII\r\n(net \"ZZZ\"\r\n");
    h.start();
    h.main().FormDropFiles({pathToQString(first), pathToQString(second), pathToQString(second)});
    EXPECT_EQ(test::shownTitle(h.main()), "Lorvane {first.pcb}");
    EXPECT_EQ(names(h.main().lvn, 1), (QStringList{"A1", "CLK", "NET00012"}));
    // A drop without files must leave the loaded file and its title as they were, not count as a
    // cancelled load.
    h.main().FormDropFiles({});
    EXPECT_EQ(test::shownTitle(h.main()), "Lorvane {first.pcb}");
}

TEST(MainWindow, TabChangesSetMenuStatesAndStatusLine) {
    GuiHarness h;
    h.startWith("b.pcb", kBoard);
    Tmain& m = h.main();
    // The row is made current while the Nets tab is still in front, so the status line has to pick
    // it up when the tab changes. Row 1 counts from zero and shows as "Line: 2".
    m.lvc->setCurrentIndex(m.lvc->model()->index(1, 0));
    m.pc1->setCurrentIndex(static_cast<int>(ListKind::Comps));
    EXPECT_FALSE(m.Autoselect1->isEnabled());
    EXPECT_FALSE(m.Rename1->isEnabled());
    EXPECT_TRUE(m.Renameselectednetswithmask1->isEnabled());
    EXPECT_TRUE(m.Pastewholelistfromclipboard->isEnabled());
    EXPECT_EQ(m.ActiveList(), m.lvc);
    EXPECT_EQ(m.statusText(), "Line: 2");
    m.pc1->setCurrentIndex(static_cast<int>(ListKind::PatternDef));
    EXPECT_FALSE(m.Pastewholelistfromclipboard->isEnabled());
    // The board has no pattern definitions, so this list has no current row and the status line
    // goes blank instead of keeping "Line: 2".
    EXPECT_EQ(m.statusText(), "");
    m.pc1->setCurrentIndex(static_cast<int>(ListKind::CompDef));
    EXPECT_FALSE(m.Pastewholelistfromclipboard->isEnabled());
    m.pc1->setCurrentIndex(static_cast<int>(ListKind::Nets));
    EXPECT_TRUE(m.Autoselect1->isEnabled());
    EXPECT_TRUE(m.Rename1->isEnabled());
    EXPECT_TRUE(m.Pastewholelistfromclipboard->isEnabled());
}

TEST(MainWindow, ColumnClicksAndASecondLoadKeepTheOrder) {
    GuiHarness h;
    std::string path = h.startWith("b.pcb", kBoard);
    Tmain& m = h.main();
    // The list starts sorted by old name. The first click moves the sort to column 0, and the
    // second turns it round to descending, the "[-]" checked next. The load that follows must keep
    // both the column and the direction.
    m.lvnColumnClick(m.lvn, 0);
    m.lvnColumnClick(m.lvn, 0);
    EXPECT_EQ(header(m.lvn, 0), "New Name [-]");
    EXPECT_EQ(header(m.lvn, 1), "Old Name");
    h.prompter.answerOpen(pathToQString(path));
    m.Load1->trigger();
    EXPECT_EQ(names(m.lvn, 0), (QStringList{"NET00012", "CLK", "A1"}));
    EXPECT_EQ(header(m.lvn, 0), "New Name [-]");
}

TEST(MainWindow, ColumnFit) {
    // Two columns of 135 take 270 of 300 pixels and leave 30, more than the scroll bar's 17. One
    // pixel more gives 136 each, and a width below the scroll bar's own gives 0, not a negative
    // number.
    EXPECT_EQ(Tmain::fittedColumnWidth(300, 17), 135);
    EXPECT_EQ(Tmain::fittedColumnWidth(301, 17), 136);
    EXPECT_EQ(Tmain::fittedColumnWidth(10, 17), 0);
    GuiHarness h;
    h.start();
    Tmain& m = h.main();
    m.resize(400, 300);
    // Called directly because Qt holds back the resize event of a window that has not been shown
    // yet. The expected width comes from the real tab area and style, as both vary by platform.
    m.FormResize(nullptr);
    int expected = Tmain::fittedColumnWidth(m.pc1->contentsRect().width(),
                                            m.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    EXPECT_EQ(m.lvn->columnWidth(0), expected);
    EXPECT_EQ(m.lvn->columnWidth(1), expected);
}

TEST(MainWindow, HelpWithoutAViewerShowsTheError) {
    GuiHarness h;
    h.start();
    // The shell still records the request when it reports failure, so the test can check both the
    // path that was tried and the error box.
    h.shell.result = false;
    h.main().Help1->trigger();
    ASSERT_EQ(h.shell.opened.size(), 1u);
#ifdef Q_OS_WIN  // the build puts the CHM beside the test program
    EXPECT_TRUE(h.shell.opened[0].endsWith("/lorvane.chm"));
#else
    EXPECT_TRUE(h.shell.opened[0].endsWith("/index.html"));
#endif
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0],
              (Message{"Lorvane", "Can't open help file.", Icon::Error, Buttons::Ok}));
}

TEST(MainWindow, CloseRemovesTheTemporaryListFile) {
    GuiHarness h;
    h.start();
    QString temp = tempFolder() + "lorvane_ncp_temp.txt";
    test::writeFile(pathFromQString(temp), "A\r\n");
    bool closed = false;
    QObject::connect(&h.main(), &Tmain::closed, [&] { closed = true; });
    EXPECT_TRUE(h.main().close());
    EXPECT_TRUE(closed);
    EXPECT_FALSE(QFile::exists(temp));
}

}  // namespace
}  // namespace lorvane
