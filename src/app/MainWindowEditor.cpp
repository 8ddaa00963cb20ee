// The main window's side of the editor: showing the file at an entry.
#include "app/MainWindow.h"

namespace lorvane {

void Tmain::lvvDblClick(NameListView*) {}

void Tmain::LoadFile1Click(QObject*) {}

}  // namespace lorvane
