// Whole-list exchange through the clipboard and an external editor.
#include "app/MainWindow.h"

namespace lorvane {

void Tmain::CopywholelisttoclipboardClick(QObject*) {}

void Tmain::Editwholelist1Click(QObject*) {}

void Tmain::PastewholelistfromclipboardClick(QObject*) {}

}  // namespace lorvane
