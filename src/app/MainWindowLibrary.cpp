// The library passes and the repeat check of the Tools menu.
#include "app/MainWindow.h"

namespace lorvane {

void Tmain::makeswapablemClick(QObject*) {}

void Tmain::mMakeuniqueClick(QObject*) {}

void Tmain::CheckforPCad2006repeateroors1Click(QObject*) {}

}  // namespace lorvane
