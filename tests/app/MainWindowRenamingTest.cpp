// Selection and bulk renaming driven through the main window's menu.
#include <gtest/gtest.h>
#include <QAction>
#include <QTabWidget>

#include "app/MainWindow.h"
#include "namelists/MaskFormat.h"
#include "support/GuiHarness.h"

namespace lorvane {
namespace {

using test::GuiHarness;

// Nets in display order: CLK, n00, NET00012, NET00013 (the last two selected).
const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NET00013\"\r\n"
    "(net \"NET00012\"\r\n"
    "(net \"CLK\"\r\n"
    "(net \"n00\"\r\n"
    "(compInst \"U1\"\r\n"
    "(compInst \"R1\"\r\n"
    "(compInst \"C1\"\r\n";

// Reads column 0, the current name, from the model in display order, so tests see what the user
// sees after a rename or restore.
QStringList names(NameListView* view) {
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data().toString();
    return out;
}

// Qt does not promise an order for selected rows, so they are sorted before being compared with a
// fixed list.
QList<int> selectedRows(NameListView* view) {
    QList<int> rows;
    for (const QModelIndex& i : view->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Loads the board on construction, so a test begins with the nets listed and the two NET names
// already selected.
struct Loaded : GuiHarness {
    Loaded() { startWith("board.pcb", kBoard); }
};

TEST(MainWindowRenaming, AutoRenameNamesTheSelectedNetsAndKeepsFocusAndSelection) {
    Loaded h;
    Tmain& m = h.main();
    // The order ignores case: by character code n00 would come after both NET names.
    ASSERT_EQ(names(m.lvn), (QStringList{"CLK", "n00", "NET00012", "NET00013"}));
    m.lvn->setCurrentIndex(m.lvn->model()->index(0, 0));
    // setCurrentIndex selects the row; give core's selection back.
    m.Autoselect1->trigger();
    ASSERT_EQ(selectedRows(m.lvn), (QList<int>{2, 3}));
    m.Rename1->trigger();
    // The new names start at N01. N00 would differ from the unselected n00 just in case.
    EXPECT_EQ(names(m.lvn), (QStringList{"CLK", "n00", "N01", "N02"}));
    EXPECT_EQ(selectedRows(m.lvn), (QList<int>{2, 3}));
    // The focus stays on row 0, which is not among the renamed rows, so focus and selection are
    // kept separately.
    EXPECT_EQ(m.lvn->focusedRow(), 0);
    // This command asks for no mask, unlike the one used in the next tests.
    EXPECT_TRUE(h.prompter.inputs.empty());
    EXPECT_TRUE(h.prompter.messages.empty());
}

TEST(MainWindowRenaming, ALoadOnAnotherTabSelectsTheNets) {
    Loaded h;
    Tmain& m = h.main();
    // Another tab is in front and the net selection is cleared first, so the selection found
    // afterwards can come just from the load.
    m.pc1->setCurrentIndex(static_cast<int>(ListKind::Pads));
    m.lvn->clearSelection();
    m.FormDropFiles({m.Mainfn()});
    EXPECT_EQ(selectedRows(m.lvn), (QList<int>{2, 3}));
}

TEST(MainWindowRenaming, MaskPromptShowsTheMaskAcceptedLast) {
    Loaded h;
    Tmain& m = h.main();
    h.prompter.answerInput(QStringLiteral("NET%1:.3d"));
    m.Renameselectednetswithmask1->trigger();
    ASSERT_EQ(h.prompter.inputs.size(), 1u);
    EXPECT_EQ(h.prompter.inputs[0].title, "Enter mask");
    EXPECT_EQ(h.prompter.inputs[0].label, "Mask: ");
    // The first prompt offers the default mask; later prompts offer the mask accepted last.
    EXPECT_EQ(h.prompter.inputs[0].initial, "%0:s%1:.2d");
    EXPECT_EQ(h.prompter.inputs[0].maxLength, 255);
    // The counter starts at 0 and .3d pads it to three digits, giving NET000 and NET001 for the
    // two selected rows in display order.
    EXPECT_EQ(names(m.lvn), (QStringList{"CLK", "n00", "NET000", "NET001"}));

    // Cancel changes nothing, the mask included.
    h.prompter.answerInput(std::nullopt);
    m.Renameselectednetswithmask1->trigger();
    EXPECT_EQ(h.prompter.inputs[1].initial, "NET%1:.3d");
    EXPECT_EQ(m.RenameMask, "NET%1:.3d");
    EXPECT_EQ(names(m.lvn), (QStringList{"CLK", "n00", "NET000", "NET001"}));
    EXPECT_TRUE(h.prompter.messages.empty());

    // An empty mask is accepted too; its only name is taken by the emptied entries.
    h.prompter.answerInput(QString());
    m.Renameselectednetswithmask1->trigger();
    // The mask is remembered although the renaming ended with an error box, because it was
    // accepted in the prompt.
    EXPECT_EQ(m.RenameMask, "");
    EXPECT_EQ(names(m.lvn), (QStringList{"CLK", "n00", "", ""}));
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0],
              Message::error(std::string(kRenamingErrorText) +
                             "\rThe mask has given every name it can give: the next would be "
                             "\"\" again"));
}

TEST(MainWindowRenaming, AMaskGivingNamesThatCannotBeWrittenChangesNothing) {
    // Fixes the code page, so that U+0416 cannot be written whatever the machine's own setting is.
    test::CodepageScope cp(1252);
    Loaded h;
    Tmain& m = h.main();
    const QStringList shown = names(m.lvn);
    const std::pair<QString, std::string> cases[] = {
        {"N\"%1:.2d", "Error in line 3\rNames holding a double quote are not allowed"},
        {QString::fromUtf8("\u0416%1:.2d"), "Code page 1252 has no character U+0416"},
    };
    for (const auto& [mask, message] : cases) {
        h.prompter.answerInput(mask);
        m.Renameselectednetswithmask1->trigger();
        EXPECT_EQ(h.prompter.messages.back(), Message::error(message));
        // The names are compared with those shown before the loop, so a refused mask must leave
        // even the selected rows as they were, not emptied.
        EXPECT_EQ(names(m.lvn), shown);
        EXPECT_EQ(m.RenameMask, mask);  // offered again to be put right
    }
    EXPECT_EQ(h.prompter.messages.size(), std::size(cases));
    // Both queued masks were taken, so each round really reached the prompt.
    EXPECT_TRUE(h.prompter.allUsed());
}

TEST(MainWindowRenaming, ErrorBoxOnAnyListAndRestoreBringsNamesBack) {
    Loaded h;
    Tmain& m = h.main();
    m.pc1->setCurrentIndex(static_cast<int>(ListKind::Comps));
    ASSERT_EQ(names(m.lvc), (QStringList{"C1", "R1", "U1"}));
    // selectRow replaces the selection, and the Select flag then adds row 2 to it. R1 in between
    // stays unselected and shows whether the rename respects gaps.
    m.lvc->selectRow(0);
    m.lvc->selectionModel()->select(m.lvc->model()->index(2, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A bare %d takes argument 0, but the counter is argument 1, so the mask fails at its first
    // directive.
    h.prompter.answerInput(QStringLiteral("%d"));
    m.Renameselectednetswithmask1->trigger();
    ASSERT_EQ(h.prompter.messages.size(), 1u);
    EXPECT_EQ(h.prompter.messages[0],
              (Message{"Error",
                       "Error during renaming.\rRename process is not complete.\rDirective \"%d\" "
                       "at character 1 of the mask: type d takes the counter (argument 1), not "
                       "argument 0",
                       Icon::Error, Buttons::Ok}));
    // The selected names are emptied before the mask is applied, so a failure there leaves them
    // blank, while the unselected R1 keeps its name.
    EXPECT_EQ(names(m.lvc), (QStringList{"", "R1", ""}));
    // Two nets are selected as well, yet they keep their names: the rename works on the list whose
    // tab is in front.
    EXPECT_EQ(names(m.lvn), (QStringList{"CLK", "n00", "NET00012", "NET00013"}));

    m.Restorenativename1->trigger();
    EXPECT_EQ(names(m.lvc), (QStringList{"C1", "R1", "U1"}));
    // The selection outlives both the failed rename and the restore, so the user can try another
    // mask on the same rows at once.
    EXPECT_EQ(selectedRows(m.lvc), (QList<int>{0, 2}));
    EXPECT_EQ(h.prompter.messages.size(), 1u);
}

}  // namespace
}  // namespace lorvane
