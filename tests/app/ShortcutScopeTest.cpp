// The main window's menu keys act only while it has the focus: pressed in the
// editor window they never reach its menu.
#include <gtest/gtest.h>
#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include "support/GuiHarness.h"

namespace lorvane {
namespace {

TEST(ShortcutScope, MainMenuKeysDoNotActFromTheEditor) {
    test::GuiHarness h;
    h.start();
    Tmain& m = h.main();
    m.Save1->setEnabled(true);
    QSignalSpy saves(m.Save1, &QAction::triggered);
    QSignalSpy loads(m.Load1, &QAction::triggered);

    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    h.prompter.answerOpen(std::nullopt);
    QTest::keyClick(&m, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(loads.count(), 1);  // the key works where it belongs

    Teform& editor = *h.windows->eform;
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QWidget* target = editor.focusWidget() ? editor.focusWidget() : &editor;
    // The editor's own F2 and Ctrl+O answer: its save dialog (the text has no
    // file yet) and its open dialog, both cancelled here.
    std::size_t asked = h.prompter.fileRequests.size();
    h.prompter.answerSave(std::nullopt);
    h.prompter.answerOpen(std::nullopt);
    QTest::keyClick(target, Qt::Key_F2);
    QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(loads.count(), 1);
    ASSERT_EQ(h.prompter.fileRequests.size(), asked + 2);
    EXPECT_TRUE(h.prompter.fileRequests[asked].forSave);
    EXPECT_TRUE(h.prompter.allUsed());
    editor.hide();
    m.hide();
}

}  // namespace
}  // namespace lorvane

namespace lorvane {
namespace {

// Ctrl+A in a list is "Auto&select nets", not the list's own select-all.
TEST(ShortcutScope, CtrlAInTheNetsListSelectsAutomatically) {
    test::GuiHarness h;
    std::string path = h.dir.write("b.pcb",
                                   "ACCEL_ASCII\r\n(net \"NET00012\"\r\n(net \"CLK\"\r\n"
                                   "(net \"A1\"\r\n");
    h.start({QString::fromStdString(path)});
    Tmain& m = h.main();
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    m.lvn->setFocus();
    m.lvn->selectAll();
    ASSERT_EQ(m.lvn->selectionModel()->selectedRows().size(), 3);
    QTest::keyClick(m.lvn, Qt::Key_A, Qt::ControlModifier);
    auto rows = m.lvn->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().row(), 2);  // NET00012, after A1 and CLK
    m.hide();
}

}  // namespace
}  // namespace lorvane
