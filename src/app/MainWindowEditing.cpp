// In-place editing of new names and the rewrite of the file ("&Save",
// "Save a copy").
#include "app/MainWindow.h"

namespace lorvane {

// Not built yet: every edit keeps the entry's name.
std::string Tmain::lvnEdited(NameListView* list, int row, const std::string&) {
    return list->list()[static_cast<std::size_t>(row)].newName;
}

bool Tmain::lvpKeyPress(NameListView*, QKeyEvent*) {
    return false;
}

void Tmain::Save1Click(QObject*) {}

void Tmain::Saveas1Click(QObject*) {}

}  // namespace lorvane
