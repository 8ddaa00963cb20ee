// Whole-list exchange through the clipboard and an external editor.
#include "app/MainWindow.h"
#include "namelists/Exchange.h"
#include "namelists/NameRules.h"
#include "platform/QtText.h"
#include "platform/Shell.h"
#include "ui/Prompter.h"

namespace lorvane {

void Tmain::CopywholelisttoclipboardClick(QObject*) {
    SelectActiveList();
    // Text still being typed reaches the list only when its edit ends, so a copy made now would
    // miss it.
    if (m_activeList->isEditing())
        return;
    m_services.clipboard.setText(toQString(listText(m_activeList->list())));
}

// Nothing here waits for the external program or reads the file back, so the list itself stays
// unchanged.
void Tmain::Editwholelist1Click(QObject*) {
    QString path = tempFolder() + QString::fromLatin1(kListFileName);
    SelectActiveList();
    writeListFile(m_activeList->list(), pathFromQString(path));
    // Whether a program could be started for the file is not examined.
    m_services.shell.open(path);
}

void Tmain::PastewholelistfromclipboardClick(QObject*) {
    SelectActiveList();
    NameListView* list = m_activeList;
    if (list->isEditing())
        return;
    std::optional<QString> text = m_services.clipboard.text();
    // A clipboard without text counts as empty input and still goes on to pasteLines.
    CodepageBytes pasted = text ? toCodepageBytes(*text) : CodepageBytes{};
    if (pasted.unheld) {
        // The paste is refused, before any entry changes, only if pastedLineAfter yields a line
        // for the message; otherwise it goes on with the converted bytes.
        if (std::optional<std::size_t> line = pastedLineAfter(pasted.bytes)) {
            m_services.prompter.message(
                this, Message::error(unheldCharacterMessage(*line, *pasted.unheld)));
            return;
        }
    }
    if (pasteLines(list->list(), splitPastedLines(pasted.bytes), m_services.prompter.askFor(this)))
        list->showCoreNames();
}

}  // namespace lorvane
