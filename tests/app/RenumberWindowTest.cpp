/*
 * These tests renumber a board's components by position through the real menu and dialog, then
 * carry the new names to a schematic by way of a saved map. The window has to be shown and active,
 * as the commands are picked by mouse and access keys. A queued callback receives each dialog,
 * fills it in and returns its result, so it must be queued before the menu is used. Results are
 * read both from the name lists and from the rows shown, so a change that never reaches the view
 * is caught.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <map>

#include "app/MainWindow.h"
#include "app/RenumberDialog.h"
#include "platform/QtText.h"
#include "support/GuiHarness.h"
#include "tools/RenumberNames.h"

namespace lorvane {
namespace {

using test::GuiHarness;
using Names = std::map<std::string, std::string>;  // old name to new name

// Read while the program's globals are set up, so the fixture must be in place before any test
// starts.
const std::string kBoard = test::readFile(test::fixture("renumber/board.pcb"));

// The renamings the fixture's renumbering with the default options makes,
// in the order of the Comps list (by old name).
const char* const kDefaultMap =
    "comps\tC1\tC2\ncomps\tC2\tC3\ncomps\tC3\tC1\ncomps\tR1\tR4\n"
    "comps\tR3\tR6\ncomps\tR4\tR5\ncomps\tR5\tR3\ncomps\tR7\tR1\n";

// Opens the window on a file and waits until it is active, since shortcuts and menus do not answer
// in an inactive window. The check is an EXPECT because a fatal assertion returns from its
// function, which a constructor does not allow.
struct Shown : GuiHarness {
    Shown(const std::string& file) {
        start({pathToQString(file)});
        main().show();
        main().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
    }
};

// A click on "&Tools" in the menu bar opens it, the access key picks the
// command.
void toolsByKeys(Tmain& m, Qt::Key key) {
    QMenuBar* bar = m.menuBar();
    QAction* tools = m.findChild<QMenu*>(QStringLiteral("Tools1"))->menuAction();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
    QWidget* menu = nullptr;
    // The popup may appear a little after the click, so it is polled for and kept in menu once it
    // is there. The assertion leaves only this helper; the callers notice a menu that never opened
    // by their unused answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = QApplication::activePopupWidget()); }));
    QTest::keyClick(menu, key);
}

// Reads the entries themselves, whereas shownName reads the view. Comparing both shows that the
// view was refreshed after the change.
Names compsOf(Tmain& m) {
    Names names;
    for (const Entry& e : m.lists()[ListKind::Comps].entries())
        names[e.oldName] = e.newName;
    return names;
}

// What the Comps tab shows in the row of an entry.
std::string shownName(Tmain& m, const std::string& oldName) {
    QAbstractItemModel* model = m.lvc->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (fromQString(model->index(r, 1).data().toString()) == oldName)
            return fromQString(model->index(r, 0).data().toString());
    }
    // Says plainly in a failure that the row is missing, where an empty string could pass for an
    // empty name.
    return "(no row)";
}

void replaceText(QWidget* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Hands back the dialog's own result instead of a fixed code, so the window sees what the click on
// OK really led to.
int clickOk(RenumberDialog* d) {
    QPushButton* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    return d->result();
}

TEST(RenumberWindow, TheDialogsValuesGiveTheCompsTheirNewNames) {
    GuiHarness unloaded;
    unloaded.start();
    EXPECT_FALSE(unloaded.main().Renumberbyposition->isEnabled());
    EXPECT_FALSE(unloaded.main().Saverenamemap->isEnabled());

    test::TempDir dir;
    Shown h(dir.write("board.pcb", kBoard));
    Tmain& m = h.main();
    const Names before = compsOf(m);
    h.prompter.answerExec([](QDialog* dialog) {
        auto* d = qobject_cast<RenumberDialog*>(dialog);
        d->show();
        QTest::keyClick(d->cbOrder, Qt::Key_Down);  // left-down
        replaceText(d->edGrid, "1.27mm");
        replaceText(d->seStart, "10");
        return clickOk(d);
    });
    toolsByKeys(m, Qt::Key_N);
    ASSERT_TRUE(h.prompter.allUsed());

    // The expected names come from calling the renumbering functions directly. No grid is set
    // here, so the typed 1.27mm, which is exactly 50 mil, has to number the parts as the options'
    // own grid does.
    RenumberOptions options;
    options.order = ReadingOrder::LeftDown;
    options.start = 10;
    const PlacedParts parts = readPlacedPartsFromFile(pathFromQString(m.Mainfn()));
    NameList comps = m.lists()[ListKind::Comps];
    // The list was copied after the command had renamed it. Setting each new name back to the old
    // one gives the functions the same start as the dialog had.
    for (Entry& e : comps.entries())
        e.newName = e.oldName;
    fillNewNames(comps, parts, renumber(parts, {&comps}, options));
    Names expected;
    for (const Entry& e : comps.entries())
        expected[e.oldName] = e.newName;
    EXPECT_EQ(compsOf(m), expected);
    // Read right to left along the top row: R2 first.
    EXPECT_EQ(expected["R2"], "R10");
    EXPECT_EQ(shownName(m, "R2"), "R10");
    EXPECT_EQ(expected["PWR/ACC"], "PWR/ACC");
    EXPECT_EQ(m.pc1->currentIndex(), static_cast<int>(ListKind::Comps));
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_NE(h.prompter.messages[0].text.find("\rPWR/ACC (line 82) left alone: no number at its "
                                               "end\rU1 (lines 102 107) left alone: placed more "
                                               "than once"),
              std::string::npos)
        << h.prompter.messages[0].text;

    // The dialog offers the values last used; Cancel changes nothing, and a
    // grid without its unit is refused before any name changes.
    const Names renumbered = compsOf(m);
    h.prompter.answerExec([](QDialog* dialog) {
        auto* d = qobject_cast<RenumberDialog*>(dialog);
        EXPECT_EQ(d->edGrid->text(), "1.27mm");
        EXPECT_EQ(d->seStart->value(), 10);
        return int(QDialog::Rejected);
    });
    m.Renumberbyposition->trigger();
    h.prompter.answerExec([](QDialog* dialog) {
        auto* d = qobject_cast<RenumberDialog*>(dialog);
        d->show();
        replaceText(d->edGrid, "50");
        return clickOk(d);
    });
    m.Renumberbyposition->trigger();
    EXPECT_EQ(compsOf(m), renumbered);
    ASSERT_EQ(h.prompter.messages.size(), 2u);
    EXPECT_EQ(h.prompter.messages[1].text,
              "grid \"50\" is not a length in mil or mm, such as 50mil or 1.27mm.");
    // Guards the comparisons above: had the first run changed nothing, the checks that the names
    // stayed the same would prove little.
    EXPECT_NE(before, renumbered);
}

TEST(RenumberWindow, ASavedMapBringsTheBoardsRenamesToTheSchematic) {
    test::TempDir dir;
    Shown h(dir.write("board.pcb", kBoard));
    Tmain& m = h.main();
    h.prompter.answerExec([](QDialog* dialog) {
        dialog->show();
        // Return accepts the dialog with its values untouched, so the map below is the one for the
        // default options.
        QTest::keyClick(dialog, Qt::Key_Return);
        return dialog->result();
    });
    toolsByKeys(m, Qt::Key_N);
    const std::string map = dir.file("board.map");
    h.prompter.answerSave(pathToQString(map));
    toolsByKeys(m, Qt::Key_M);
    ASSERT_TRUE(h.prompter.allUsed());
    // Only names that change are written. R2 is on the board but absent here, and so is PWR/ACC,
    // which cannot be numbered.
    EXPECT_EQ(test::readFile(map), kDefaultMap);
    EXPECT_EQ(h.prompter.fileRequests.back().initialPath,
              pathToQString(pathFromQString(m.Mainfn()) + ".map"));

    // The schematic holds some of the board's parts and one of its own.
    const std::string schematic = dir.write("board.sch",
                                            "ACCEL_ASCII \"board.sch\"\r\n"
                                            "(compInst \"R7\"\r\n"
                                            "(compInst \"C3\"\r\n"
                                            "(compInst \"R1\"\r\n"
                                            "(compInst \"X9\"\r\n"
                                            "(node \"R7\" \"1\")\r\n"
                                            "(node \"R1\" \"2\")\r\n");
    // The renumbered board is marked, and its new names go only on a Yes.
    EXPECT_EQ(test::shownTitle(m), "Lorvane {board.pcb}*");
    // The answers are queued in the order the load asks for them: first whether to discard the
    // unsaved names, then which file to open.
    h.prompter.answerMessage(Answer::Yes);
    h.prompter.answerOpen(pathToQString(schematic));
    m.Load1->trigger();
    EXPECT_EQ(h.prompter.messages.back().text,
              "The new names for \"board.pcb\" have not been saved\rDo you want to discard them?");
    h.prompter.answerOpen(pathToQString(map));
    toolsByKeys(m, Qt::Key_A);
    ASSERT_TRUE(h.prompter.allUsed());
    EXPECT_EQ(compsOf(m), (Names{{"C3", "C1"}, {"R1", "R4"}, {"R7", "R1"}, {"X9", "X9"}}));
    EXPECT_EQ(shownName(m, "R7"), "R1");
    ASSERT_FALSE(h.prompter.messages.empty());
    EXPECT_EQ(h.prompter.messages.back().text,
              "3 of 8 renamings of \"board.map\" were given.\r"
              "No entry of this file has the old name of map line 1 2 5 6 7.");

    // A map that is not one is refused by its file and line.
    const std::string bad = dir.write("bad.map", "comps\tR1\n");
    h.prompter.answerOpen(pathToQString(bad));
    m.Applyrenamemap->trigger();
    EXPECT_EQ(h.prompter.messages.back().text,
              "File \"bad.map\": map line 1 is not LIST<TAB>OLD<TAB>NEW: comps\tR1");
    // One that cannot be read is named by its file name alone.
    h.prompter.answerOpen(pathToQString(dir.file("gone.map")));
    m.Applyrenamemap->trigger();
    EXPECT_EQ(h.prompter.messages.back().text, "Cannot read map file gone.map: File not found.");
    // Neither refused map may touch the names given by the good one.
    EXPECT_EQ(compsOf(m), (Names{{"C3", "C1"}, {"R1", "R4"}, {"R7", "R1"}, {"X9", "X9"}}));

    QTest::keyClick(&m, Qt::Key_F2);
    // R7 becomes R1 while R1 becomes R4, so each name has to be replaced once from its old value.
    // Renaming in sequence could carry R7 on to R4. The node lines change along with the
    // components.
    EXPECT_EQ(test::readFile(schematic),
              "ACCEL_ASCII \"board.sch\"\r\n"
              "(compInst \"R1\"\r\n"
              "(compInst \"C1\"\r\n"
              "(compInst \"R4\"\r\n"
              "(compInst \"X9\"\r\n"
              "(node \"R1\" \"1\")\r\n"
              "(node \"R4\" \"2\")\r\n");
}

}  // namespace
}  // namespace lorvane
