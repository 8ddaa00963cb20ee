// Selection and bulk renaming of the entries of a list.
#include "app/MainWindow.h"
#include "namelists/Editing.h"
#include "namelists/NameRules.h"
#include "namelists/Renaming.h"
#include "namelists/Selection.h"
#include "platform/QtText.h"
#include "ui/Prompter.h"

namespace lorvane {

// Works on the nets whichever tab is shown, hence no SelectActiveList here.
void Tmain::Autoselect1Click(QObject*) {
    autoSelect(lists()[ListKind::Nets]);
    lvn->showCoreSelection();
}

// Sender picks the mask: a non-null one renames with kFixedMask, null asks the user for a mask.
// Renameselectednetswithmask1Click relies on this by passing nullptr.
void Tmain::Rename1Click(QObject* Sender) {
    SelectActiveList();
    NameListView* list = m_activeList;
    // Checked ahead of the prompt, so nobody types a mask for a list that takes no new names.
    if (refusesEveryEdit(list->kind())) {
        explainListedOnly(list);
        return;
    }
    std::string mask(kFixedMask);
    if (!Sender) {
        auto typed = m_services.prompter.inputText(this, QStringLiteral("Enter mask"),
                                                   QStringLiteral("Mask: "), RenameMask, 255);
        if (!typed)
            return;
        // Kept before the checks below, so a mask that is then refused is offered again for
        // correction at the next prompt.
        RenameMask = *typed;
        CodepageBytes bytes = toCodepageBytes(RenameMask);
        if (bytes.unheld) {
            m_services.prompter.message(this, Message::error(unheldCharacterText(*bytes.unheld)));
            return;
        }
        mask = std::move(bytes.bytes);
    }
    try {
        // Changes the core entries only; the view shows the new names once showCoreNames runs.
        renameSelected(list->list(), mask);
    } catch (const ForbiddenNameError& e) {
        m_services.prompter.message(this, Message::error(e.what()));
        return;
    } catch (const RenamingError& e) {
        // What the run named until the failure is shown before the report,
        // which says what is wrong in the mask.
        list->showCoreNames();
        m_services.prompter.message(this,
                                    Message::error(std::string(e.what()) + "\r" + e.detail()));
        return;
    }
    list->showCoreNames();
}

void Tmain::Renameselectednetswithmask1Click(QObject*) {
    Rename1Click(nullptr);
}

void Tmain::Restorenativename1Click(QObject*) {
    SelectActiveList();
    // As with renaming, core changes first and the view must be refreshed afterwards.
    restoreNativeNames(m_activeList->list());
    m_activeList->showCoreNames();
}

}  // namespace lorvane
