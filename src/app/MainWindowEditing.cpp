// In-place editing of new names and the rewrite of the file ("&Save",
// "Save a copy").
#include <QAction>
#include <QKeyEvent>
#include <QTabWidget>

#include "app/MainWindow.h"
#include "namelists/Editing.h"
#include "namelists/NameRules.h"
#include "platform/QtText.h"
#include "ui/Prompter.h"

namespace lorvane {

std::string Tmain::lvnEdited(NameListView* list, int row, const QString& text) {
    m_activeList = list;
    std::string kept = list->list()[static_cast<std::size_t>(row)].newName;
    guarded([&] {
        CodepageBytes typed = toCodepageBytes(text);
        if (typed.unheld) {
            if (refusesEveryEdit(list->kind()))
                return;  // refused without a word, whatever was typed
            m_services.prompter.message(this, Message::error(unheldCharacterMessage(
                                                  static_cast<std::size_t>(row), *typed.unheld)));
            return;
        }
        kept = commitEdit(list->list(), static_cast<std::size_t>(row), typed.bytes,
                          m_services.prompter.askFor(this));
    });
    return kept;
}

bool Tmain::lvpKeyPress(NameListView* list, QKeyEvent* event) {
    if (event->text() != QStringLiteral(" ") || list->isEditing())
        return false;
    int row = list->focusedRow();
    if (row < 0)
        return false;
    // edit() leaves the selection as it is; moving the current row would not.
    list->edit(list->nameModel().index(row, 0));
    return true;
}

void Tmain::Save1Click(QObject* Sender) {
    SaveOutcome outcome;
    try {
        outcome = m_design.save(Sender ? SaveMode::Replace : SaveMode::Copy);
    } catch (...) {
        // The lists keep what the save did to them, and the commands stay
        // enabled, so the user can try again.
        reloadAllViews();
        throw;
    }
    if (!outcome.saved()) {
        // Only the definitions went; the other lists keep their focused rows.
        lvcd->reloadFromCore();
        lvpd->reloadFromCore();
        showTab(outcome.emptyName->list);
        // The commands follow the tab that is shown, as after a switch by the user.
        pc1Change(pc1);
        m_services.prompter.message(this, outcome.message);
        return;
    }
    reloadAllViews();
    m_services.prompter.message(this, outcome.message);
    ClearAllLists();
    Save1->setEnabled(false);
    Saveas1->setEnabled(false);
    setWindowTitle(QStringLiteral("Lorvane "));
}

void Tmain::Saveas1Click(QObject*) {
    Save1Click(nullptr);
}

}  // namespace lorvane
