/*
 * Starts each dialog from the last chosen path, which a cancelled dialog leaves as it was.
 */
#include "ui/FileDialogs.h"

namespace lorvane {

std::optional<QString> FileDialog::execute(Prompter& prompter, QWidget* owner) {
    FileDialogRequest request{m_filter, m_lastFile, m_forSave};
    auto chosen = m_forSave ? prompter.saveFile(owner, request) : prompter.openFile(owner, request);
    if (chosen)
        m_lastFile = *chosen;
    return chosen;
}

}  // namespace lorvane
