// In-place editing of new names and the rewrite of the file ("&Save",
// "Save a copy").
#include <QAction>
#include <QKeyEvent>
#include <QStatusBar>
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
    m_editRefused = true;  // until the list takes the text
    guarded([&] {
        CodepageBytes typed = toCodepageBytes(text);
        if (typed.unheld) {
            m_services.prompter.message(this, Message::error(unheldCharacterMessage(
                                                  static_cast<std::size_t>(row), *typed.unheld)));
            return;
        }
        if (std::optional<std::string> accepted =
                acceptEdit(list->list(), static_cast<std::size_t>(row), typed.bytes,
                           m_services.prompter.askFor(this))) {
            kept = std::move(*accepted);
            m_editRefused = false;
        }
    });
    return kept;
}

bool Tmain::endInPlaceEdit() {
    m_editRefused = false;
    for (NameListView* view : m_views)
        view->endEdit();
    return !m_editRefused;
}

bool Tmain::lvpKeyPress(NameListView* list, QKeyEvent* event) {
    if (event->text() != QStringLiteral(" ") || list->isEditing())
        return false;
    int row = list->focusedRow();
    if (row < 0)
        return false;
    if (refusesEveryEdit(list->kind())) {
        explainListedOnly(list);
        return true;
    }
    // edit() leaves the selection as it is; moving the current row would not.
    list->edit(list->nameModel().index(row, 0));
    return true;
}

void Tmain::explainListedOnly(NameListView* list) {
    // A message of its own: the row the key release shows must not hide it.
    statusBar()->showMessage(toQString(listedOnlyText(list->kind())), 10000);
}

void Tmain::Save1Click(QObject* Sender) {
    // A save that is refused or fails changes no list and leaves both
    // commands enabled, so the user can put things right and save again.
    SaveOutcome outcome = m_design.save(Sender ? SaveMode::Replace : SaveMode::Copy);
    if (!outcome.saved()) {
        showTab(outcome.emptyName->list);
        // The commands follow the tab that is shown, as after a switch by the user.
        pc1Change(pc1);
        m_services.prompter.message(this, outcome.message);
        return;
    }
    m_services.prompter.message(this, outcome.message);
    ClearAllLists();
    Save1->setEnabled(false);
    Saveas1->setEnabled(false);
    setCaption(QStringLiteral("Lorvane "));
}

void Tmain::Saveas1Click(QObject*) {
    Save1Click(nullptr);
}

}  // namespace lorvane
