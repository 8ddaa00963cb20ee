// Selection and bulk renaming of the entries of a list.
#include "app/MainWindow.h"
#include "namelists/Selection.h"

namespace lorvane {

void Tmain::Autoselect1Click(QObject*) {
    autoSelect(m_lists[ListKind::Nets]);
    lvn->showCoreSelection();
}

void Tmain::Rename1Click(QObject*) {}

void Tmain::Renameselectednetswithmask1Click(QObject*) {
    Rename1Click(nullptr);
}

void Tmain::Restorenativename1Click(QObject*) {}

}  // namespace lorvane
