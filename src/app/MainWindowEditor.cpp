// The main window's side of the editor: showing the file at an entry.
#include <QComboBox>

#include "app/MainWindow.h"
#include "editor/EditorWindow.h"
#include "editor/dlgReplaceText.h"
#include "editor/dlgSearchText.h"
#include "platform/QtText.h"

namespace lorvane {

void Tmain::lvvDblClick(NameListView* list) {
    if (!eform)
        return;
    if (eform->Editfn() != m_Mainfn && !m_Mainfn.isEmpty()) {
        if (!eform->CheckSaved())
            return;
        eform->loadLines(m_Mainfn);
        eform->SetEditfn(m_Mainfn);
    } else if (!m_Mainfn.isEmpty() && !eform->openAgain()) {
        return;  // a changed file was not read again: the user kept the edits
    }
    const int row = list ? list->focusedRow() : -1;
    if (row >= 0 && static_cast<std::size_t>(row) < list->list().size()) {
        const Entry& entry = list->list()[static_cast<std::size_t>(row)];
        // The line above the declaration comes first; the caret stays.
        eform->setTopLine(entry.line - 1);
        // The file on disk still declares the old name.
        const QString name = toQString(entry.oldName);
        fd1->cbSearchText->setEditText(name);
        rd1->cbSearchText->setEditText(name);
    }
    eform->show();
    eform->raise();
    eform->activateWindow();
}

void Tmain::LoadFile1Click(QObject*) {
    SelectActiveList();
    lvvDblClick(ActiveList());
}

}  // namespace lorvane
