// The renumbering by position and the rename maps of the Tools menu: new
// names for the loaded lists, which the user sees and may edit before Save.
#include <QAction>
#include <QMenu>

#include "app/MainWindow.h"
#include "app/RenumberDialog.h"
#include "core/FileSystem.h"
#include "core/Text.h"
#include "namelists/RenameMap.h"
#include "platform/QtText.h"
#include "tools/RenumberNames.h"
#include "ui/Prompter.h"

namespace lorvane {

namespace {

const QString kMapFilter = QStringLiteral("Rename maps (*.map)|*.map|All files (*.*)|*.*");

// A box shows lines broken at CR.
std::string boxLines(std::string text) {
    // Trailing newlines go first, so that the box does not end in blank lines: "a\nb\n\n" becomes
    // "a\rb". The check for empty text ends the loop when the text holds newlines only.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (char& c : text) {
        if (c == '\n')
            c = '\r';
    }
    return text;
}

}  // namespace

void Tmain::createRenumberCommands(QMenu* tools) {
    tools->addSeparator()->setObjectName(QStringLiteral("N6"));
    Renumberbyposition =
        addCommand(tools, "Renumberbyposition", QStringLiteral("Re&number by position\u2026"), {},
                   &Tmain::RenumberbypositionClick);
    Saverenamemap = addCommand(tools, "Saverenamemap", QStringLiteral("Save rename &map\u2026"), {},
                               &Tmain::SaverenamemapClick);
    Applyrenamemap = addCommand(tools, "Applyrenamemap", QStringLiteral("&Apply rename map\u2026"),
                                {}, &Tmain::ApplyrenamemapClick);
    // They work on the loaded file's lists, which is what Save needs too.
    for (QAction* action : {Renumberbyposition, Saverenamemap, Applyrenamemap}) {
        // enabledChanged reports later changes only, so the present state is copied first; the
        // connection then keeps the action in step with Save1.
        action->setEnabled(Save1->isEnabled());
        connect(Save1, &QAction::enabledChanged, action, &QAction::setEnabled);
    }
}

void Tmain::RenumberbypositionClick(QObject*) {
    // One dialog for the window's life, so that it offers the values last used.
    auto* dialog = findChild<RenumberDialog*>();
    // The first run makes the dialog a child of the window, which owns it and lets findChild
    // return the same one on later runs.
    if (!dialog)
        dialog = new RenumberDialog(this);
    if (m_services.prompter.exec(dialog) != QDialog::Accepted)
        return;
    // The options are read before the lists are touched: a grid that is no length throws here, and
    // the names stay as they were.
    const RenumberOptions options = dialog->options();
    // The placements come from the file on disk, while the new names go into the list in memory.
    const PlacedParts parts = readPlacedPartsFromFile(m_design.path());
    NameList& comps = lists()[ListKind::Comps];
    const Renumbering renumbering = renumber(parts, {&comps}, options);
    // A returned value is a refusal: the handler shows the reason and leaves the views and the tab
    // alone.
    if (std::optional<std::string> undeclared = fillNewNames(comps, parts, renumbering)) {
        const std::string name = fileNamePart(m_design.path());
        m_services.prompter.message(this,
                                    Message::error(undeclaredPartText(name, parts, *undeclared)));
        return;
    }
    lvc->showCoreNames();
    showTab(ListKind::Comps);
    // The commands follow the tab that is shown, as after a switch by the user.
    pc1Change(pc1);
    m_services.prompter.message(this, Message::info(boxLines(renumberReport(renumbering, 20))));
}

void Tmain::SaverenamemapClick(QObject*) {
    const std::vector<RenameByOldName> renames = renamesOfLists(lists());
    // The suffix is appended, not exchanged: "board.pcb" proposes "board.pcb.map". Apply proposes
    // the same path, so a map saved under the proposed name is offered again there.
    FileDialogRequest request{kMapFilter, pathToQString(m_design.path() + ".map"), true};
    std::optional<QString> chosen = m_services.prompter.saveFile(this, request);
    if (!chosen)
        return;
    const std::string path = pathFromQString(*chosen);
    writeRenameMapFile(path, renameMapText(renames));
    m_services.prompter.message(this,
                                Message::info("File \"" + fileNamePart(path) + "\"\rholds " +
                                              std::to_string(renames.size()) + " renamings."));
}

void Tmain::ApplyrenamemapClick(QObject*) {
    FileDialogRequest request{kMapFilter, pathToQString(m_design.path() + ".map"), false};
    std::optional<QString> chosen = m_services.prompter.openFile(this, request);
    if (!chosen)
        return;
    const std::string path = pathFromQString(*chosen);
    RenameMap map;
    // A returned value is the parser's refusal. Leaving before applyRenameMap keeps a refused map
    // from changing any list.
    if (std::optional<std::string> refusal =
            parseRenameMap(readRenameMapFile(path, fileNamePart(path)), map)) {
        m_services.prompter.message(
            this, Message::error("File \"" + fileNamePart(path) + "\": " + *refusal));
        return;
    }
    const MapApplied applied = applyRenameMap(lists(), map);
    // applyRenameMap gets all the lists, so every view is refreshed. showCoreNames announces
    // changed names without a model reset, which keeps the selection.
    for (NameListView* view : m_views)
        view->showCoreNames();
    std::string text = std::to_string(applied.renamed) + " of " + std::to_string(map.items.size()) +
                       " renamings of \"" + fileNamePart(path) + "\" were given.";
    if (!applied.notHeld.empty()) {
        text += "\rNo entry of this file has the old name of map line";
        // At most 20 line numbers are listed: 23 unmatched lines give 20 numbers and then " ...",
        // while exactly 20 give no dots.
        for (std::size_t i = 0; i < applied.notHeld.size() && i < 20; ++i)
            text += " " + std::to_string(applied.notHeld[i]);
        if (applied.notHeld.size() > 20)
            text += " ...";
        text += ".";
    }
    m_services.prompter.message(this, Message::info(text));
}

}  // namespace lorvane
