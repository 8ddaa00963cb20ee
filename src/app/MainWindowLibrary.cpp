// The library passes and the repeat check of the Tools menu.
#include <QAction>

#include "app/MainWindow.h"
#include "core/ValueStore.h"
#include "namelists/Scan.h"
#include "platform/QtText.h"
#include "tools/PinSwap.h"
#include "tools/RepeatCheck.h"
#include "tools/UniqueNames.h"
#include "ui/ErrorGuard.h"
#include "ui/Prompter.h"

namespace lorvane {

void Tmain::makeswapablemClick(QObject*) {
    auto chosen = od1.execute(m_services.prompter, this);
    if (!chosen)
        return;
    makeSwapableFile(pathFromQString(*chosen));
    // The file name for the screen goes through the names' code page.
    m_services.prompter.message(this, pinSwapDoneMessage(fromQString(*chosen)));
}

void Tmain::mMakeuniqueClick(QObject*) {
    // A stored value of the wrong type is refused before the dialog.
    std::string postfix = nextPostfix(m_services.settings);
    auto chosen = od1.execute(m_services.prompter, this);
    if (!chosen)
        return;
    makeUniqueFile(pathFromQString(*chosen), postfix, &m_services.settings);
    m_services.prompter.message(this, uniqueDoneMessage(fromQString(*chosen)));
}

void Tmain::CheckforPCad2006repeateroors1Click(QObject*) {
    // The repeats take the place of the lists, as a load would.
    if (!discardRenamesAsked())
        return;
    auto chosen = od1.execute(m_services.prompter, this);
    if (!chosen)
        return;
    ClearAllLists();
    SetMainfn(*chosen);
    Save1->setEnabled(false);
    Saveas1->setEnabled(false);
    RepeatOutcome outcome;
    try {
        namingFile(*chosen, [&] {
            outcome = findRepeatsInFile(pathFromQString(*chosen), lists()[ListKind::Comps]);
        });
    } catch (...) {
        lvc->reloadFromCore();  // the repeats found before a read failure stay listed
        throw;
    }
    lvc->reloadFromCore();
    if (!outcome.markerFound)
        m_services.prompter.message(this, Message::error(kNotPcadAscii));
    if (lists()[ListKind::Comps].empty())
        m_services.prompter.message(this, Message::info(kNoRepetitions));
    showTab(ListKind::Comps);
}

}  // namespace lorvane
