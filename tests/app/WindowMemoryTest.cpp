// What the windows keep between runs: their places and sizes, "Stay on top"
// and the boards loaded last; and File > Exit.
#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

#include "app/MainWindow.h"
#include "platform/QtText.h"
#include "support/GuiHarness.h"

namespace lorvane {
namespace {

using test::GuiHarness;

TEST(WindowMemory, WindowsOpenAsDesignedAndComeBackAsLeft) {
    GuiHarness h;
    h.start();
    Tmain& m = h.main();
    Teform& e = *h.windows->eform;
    // The designed sizes in logical pixels, which Qt scales to the screen;
    // the main window wider where its seven tabs need it.
    EXPECT_EQ(m.pos(), QPoint(2, 199));
    EXPECT_EQ(m.height(), 410);
    EXPECT_GE(m.width(), 223);
    m.show();
    QTabBar* tabs = m.pc1->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << i;
    EXPECT_EQ(e.size(), QSize(696, 480));
    EXPECT_TRUE(m.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(m.StayOnTop1->isChecked());

    m.show();
    m.StayOnTop1->trigger();
    EXPECT_FALSE(m.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(m.isVisible());
    m.setGeometry(40, 50, 300, 420);
    e.setGeometry(100, 90, 500, 400);
    ASSERT_TRUE(m.close());

    h.windows.reset();
    h.start();
    EXPECT_EQ(h.main().geometry(), QRect(40, 50, 300, 420));
    EXPECT_EQ(h.windows->eform->geometry(), QRect(100, 90, 500, 400));
    EXPECT_FALSE(h.main().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(h.main().StayOnTop1->isChecked());
}

QStringList recentTexts(Tmain& m) {
    QStringList out;
    for (QAction* a : m.recentFileActions())
        out << a->statusTip();
    return out;
}

TEST(WindowMemory, TheFileMenuListsTheLastEightBoards) {
    GuiHarness h;
    h.start();
    QStringList paths;
    for (int i = 1; i <= 9; ++i) {
        paths.prepend(
            pathToQString(h.dir.write("b" + std::to_string(i) + ".pcb",
                                      "ACCEL_ASCII\r\n(net \"N" + std::to_string(i) + "\"\r\n")));
        h.main().FormDropFiles({paths.first()});
    }
    h.main().FormDropFiles({pathToQString(h.dir.write("notes.txt", "hello\r\n"))});
    paths.removeLast();
    EXPECT_EQ(recentTexts(h.main()), paths);  // newest first; the text file is no board
    ASSERT_EQ(h.main().recentFileActions().size(), 8u);
    EXPECT_TRUE(h.main().recentFileActions()[0]->text().startsWith("&1 "));
    for (QAction* a : h.main().recentFileActions())
        EXPECT_TRUE(h.main().File1->actions().contains(a));

    // The third loads b7 and moves it to the top; the list outlives the run.
    h.main().recentFileActions()[2]->trigger();
    // It opens the stored path, which Qt wrote with slashes on Windows.
    EXPECT_EQ(QDir::toNativeSeparators(h.main().Mainfn()), paths[2]);
    EXPECT_EQ(h.main().lvn->list()[0].oldName, "N7");
    paths.move(2, 0);
    h.windows.reset();
    h.start();
    EXPECT_EQ(recentTexts(h.main()), paths);
}

TEST(WindowMemory, ExitClosesTheProgram) {
    GuiHarness h;
    h.start();
    Tmain& m = h.main();
    EXPECT_EQ(m.Exit1->shortcut(), QKeySequence("Ctrl+Q"));
    QSignalSpy closed(&m, &Tmain::closed);
    m.show();
    m.Exit1->trigger();
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace lorvane
